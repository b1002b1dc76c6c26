; The test cartridge for tests/emulators/tst_emulators.sh: a LoROM image of
; 256 KiB with 2 KiB of battery SRAM, like the game's cartridge, but nothing
; of the game. It fills the console's work RAM (WRAM) with a fixed pattern,
; sets the five counter bytes to known values, and then never writes WRAM
; again, so a save state holds exactly these bytes wherever it is taken.
;
; Its loop copies the five counter bytes to the first five bytes of SRAM,
; for ever. An emulator writes SRAM to its .srm file when it closes the
; cartridge, so that file shows what the console's CPU read from WRAM last:
; after a state is loaded, the values of the state. That is how the test sees
; the values where the emulator offers no way to read memory.
;
; The internal header's checksum and its complement are left as 0 and $FFFF
; here; the test fills them in after linking, once the whole image is known.

.p816
.smart -

WMDATA  = $2180           ; WRAM data port: each byte written goes to the
WMADDL  = $2181           ; address held in WMADDL/M/H, which then counts up
WMADDM  = $2182
WMADDH  = $2183
INIDISP = $2100
NMITIMEN = $4200

SRAM    = $700000         ; LoROM: SRAM from bank $70

LIVES   = $7E0DBE
COINS   = $7E0DBF
STARS   = $7E0F48
DRAGON1 = $7E1420
DRAGON2 = $7E1422

.segment "CODE"
reset:
        sei
        clc
        xce                     ; native mode
        rep #$10
        sep #$20
        .a8
        .i16
        lda #$80
        sta INIDISP             ; forced blank: nothing to show
        stz NMITIMEN            ; no NMI, no IRQ: nothing is ever pushed

        ; WRAM from address 0 through the data port, from a 16-bit Galois
        ; LFSR stepped once for each of the 131072 bytes: its low byte for
        ; the first 64 KiB, its high byte for the second. The LFSR comes
        ; round again after 65535 steps, so one byte alone would repeat the
        ; first half in the second; this way no 16 bytes in a row occur
        ; twice, and any part of WRAM is found in a state file by its bytes.
        stz WMADDL
        stz WMADDM
        stz WMADDH
        rep #$20
        .a16
        lda #$ACE1
        ldy #2                  ; rounds of 65536 bytes left
        ldx #0
fill:
        lsr a
        bcc :+
        eor #$B400
:       sep #$20
        .a8
        cpy #2
        beq low
        xba
        sta WMDATA
        xba
        bra next
low:
        sta WMDATA
next:
        rep #$20
        .a16
        inx
        bne fill
        dey
        bne fill
        sep #$20
        .a8

        lda #2
        sta f:LIVES
        lda #7
        sta f:COINS
        lda #15
        sta f:STARS
        lda #1
        sta f:DRAGON1
        sta f:DRAGON2

        ; Beside the copies, a mark that says SRAM was written by this
        ; cartridge.
        lda #'O'
        sta f:SRAM + 5
        lda #'K'
        sta f:SRAM + 6

copy:
        lda f:LIVES
        sta f:SRAM + 0
        lda f:COINS
        sta f:SRAM + 1
        lda f:STARS
        sta f:SRAM + 2
        lda f:DRAGON1
        sta f:SRAM + 3
        lda f:DRAGON2
        sta f:SRAM + 4
        bra copy

; Never enabled; there only so that every vector points somewhere.
unused:
        rti

; The internal header, at $00:FFC0 (file offset $7FC0).
.segment "HEADER"
        .byte "ORBANDEL TEST CART   "   ; title, 21 characters
        .byte $20               ; LoROM, slow ROM
        .byte $02               ; ROM, RAM and battery
        .byte $08               ; ROM: 2^8 KiB = 256 KiB
        .byte $01               ; SRAM: 2^1 KiB = 2 KiB
        .byte $01               ; North America
        .byte $00               ; no maker
        .byte $00               ; version 1.0
        .word $FFFF             ; checksum complement, filled in after linking
        .word $0000             ; checksum, filled in after linking

.segment "VECTORS"
        ; native mode, from $FFE4: COP, BRK, ABORT, NMI, (unused), IRQ
        .word unused, unused, unused, unused, unused, unused
        .word 0, 0
        ; emulation mode, from $FFF4: COP, (unused), ABORT, NMI, RESET, IRQ/BRK
        .word unused, unused, unused, unused, reset, unused
