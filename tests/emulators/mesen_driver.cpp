// Mesen 2 without a window, for tests/emulators/tst_emulators.sh: loads the
// emulator's core library (MesenCore.so) and drives it through the
// functions its own interface calls.
//
//   mesen_driver CORE HOME CARTRIDGE make STATE B1 B2 B3 B4 B5
//   mesen_driver CORE HOME CARTRIDGE load STATE B1 B2 B3 B4 B5
//
// Both run the cartridge and wait until the five counter bytes in WRAM are
// B1..B5 (hex) and the cartridge's CPU has copied them to SRAM: `make` first,
// then saves a state to STATE; `load` after loading STATE. Each prints what
// it last read, as "WRAM b1 b2 b3 b4 b5" and "SRAM b1 b2 b3 b4 b5 m1 m2" (the
// copies and the cartridge's mark), and exits 0 when the bytes came, 1 when
// they did not within its time, 2 on a wrong call or a library that does not
// load. The library keeps global state, so each run is a process of its own.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Its MemoryType: the SNES's work RAM and the cartridge's battery RAM.
enum { SnesWorkRam = 15, SnesSaveRam = 16 };

static const uint32_t Counters[5] = {0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422};

static void (*InitDll)(void);
static void (*InitializeEmu)(const char *, void *, void *, bool, bool, bool, bool);
static bool (*LoadRom)(const char *, const char *);
static bool (*IsRunning)(void);
static void (*SaveStateFile)(const char *);
// What it returns is not to be relied on (a load that worked has answered
// false), so a load shows only in the bytes read after it.
static void (*LoadStateFile)(const char *);
static uint8_t (*GetMemoryValue)(int, uint32_t);
static void (*Stop)(void);

template<typename Function>
static void bind(void *library, const char *name, Function *&function)
{
    void *found = dlsym(library, name);
    if (!found) {
        fprintf(stderr, "mesen_driver: the core library has no %s\n", name);
        exit(2);
    }
    function = reinterpret_cast<Function *>(found);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause_ms(int ms)
{
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static uint8_t wram[5], sram[7];

static void read_bytes(void)
{
    for (int i = 0; i < 5; ++i)
        wram[i] = GetMemoryValue(SnesWorkRam, Counters[i]);
    for (int i = 0; i < 7; ++i)
        sram[i] = GetMemoryValue(SnesSaveRam, (uint32_t)i);
}

static void print_bytes(void)
{
    printf("WRAM");
    for (int i = 0; i < 5; ++i)
        printf(" %02X", wram[i]);
    printf("\nSRAM");
    for (int i = 0; i < 7; ++i)
        printf(" %02X", sram[i]);
    printf("\n");
    fflush(stdout);
}

// Whether WRAM holds the wanted bytes and SRAM their copies, twice in a row
// 50 ms apart, within `seconds`.
static bool wait_for(const uint8_t wanted[5], double seconds)
{
    const double end = now() + seconds;
    int seen = 0;
    while (now() < end) {
        read_bytes();
        if (memcmp(wram, wanted, 5) == 0 && memcmp(sram, wanted, 5) == 0 && sram[5] == 'O' && sram[6] == 'K') {
            if (++seen == 2)
                return true;
        } else {
            seen = 0;
        }
        pause_ms(50);
    }
    return false;
}

int main(int argc, char **argv)
{
    if (argc != 11 || (strcmp(argv[4], "make") != 0 && strcmp(argv[4], "load") != 0)) {
        fprintf(stderr, "usage: %s CORE HOME CARTRIDGE make|load STATE B1 B2 B3 B4 B5\n", argv[0]);
        return 2;
    }
    uint8_t wanted[5];
    for (int i = 0; i < 5; ++i)
        wanted[i] = (uint8_t)strtoul(argv[6 + i], NULL, 16);
    const bool make = strcmp(argv[4], "make") == 0;

    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "mesen_driver: %s\n", dlerror());
        return 2;
    }
    bind(library, "InitDll", InitDll);
    bind(library, "InitializeEmu", InitializeEmu);
    bind(library, "LoadRom", LoadRom);
    bind(library, "IsRunning", IsRunning);
    bind(library, "SaveStateFile", SaveStateFile);
    bind(library, "LoadStateFile", LoadStateFile);
    bind(library, "GetMemoryValue", GetMemoryValue);
    bind(library, "Stop", Stop);

    InitDll();
    // Software renderer, no audio, no video, no input.
    InitializeEmu(argv[2], NULL, NULL, true, true, true, true);
    if (!LoadRom(argv[3], NULL)) {
        fprintf(stderr, "mesen_driver: the core did not load the cartridge %s\n", argv[3]);
        return 2;
    }
    const double started = now();
    while (!IsRunning() && now() < started + 10)
        pause_ms(20);
    if (!IsRunning()) {
        fprintf(stderr, "mesen_driver: the emulation did not start\n");
        return 2;
    }

    int status = 0;
    if (make) {
        // The cartridge's set-up takes about 1.3 s of the console's time.
        if (!wait_for(wanted, 30)) {
            fprintf(stderr, "mesen_driver: the cartridge did not reach its loop\n");
            status = 1;
        } else {
            SaveStateFile(argv[5]);
            if (access(argv[5], R_OK) != 0) {
                fprintf(stderr, "mesen_driver: SaveStateFile wrote no %s\n", argv[5]);
                status = 1;
            }
        }
    } else {
        // Loaded at once: the cartridge's own set-up, still running, would
        // show its own values; the state's come only from the load.
        LoadStateFile(argv[5]);
        if (!wait_for(wanted, 10))
            status = 1;
    }
    read_bytes();
    print_bytes();
    Stop();
    // Release() is left out: the process ends here, and with it the library.
    fflush(NULL);
    _exit(status);
}
