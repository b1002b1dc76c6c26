/* A libretro frontend of the tests' own, for the cores no RetroArch here can
 * run: those built for another processor, which run with this program under
 * qemu-user (tests/emulators/tst_emulators.sh builds it for their processor).
 *
 *   libretro_driver CORE CARTRIDGE make STATE plain|rzip B1 B2 B3 B4 B5
 *   libretro_driver CORE CARTRIDGE load STATE B1 B2 B3 B4 B5
 *
 * Both load CORE, hand it the cartridge's bytes and run frames. `make` runs
 * until the five counter bytes in WRAM are B1..B5 (hex) and the cartridge's
 * CPU has copied them to SRAM, then writes the core's state to STATE wrapped
 * as RetroArch wraps it: RASTATE with a MEM block, or that inside RZIP.
 * `load` runs a few frames, hands the core STATE's content (plain or RZIP),
 * and runs until WRAM and the SRAM copy hold B1..B5. Each prints what it
 * last read, as "WRAM b1 b2 b3 b4 b5" and "SRAM b1 b2 b3 b4 b5 m1 m2" (the
 * copies and the cartridge's mark), and "STATE n" with the core's state
 * size; exits 0 when the bytes came, 1 when they did not within its frames
 * or the core refused the state, 2 on a wrong call, a core that does not
 * load or a file it cannot read or write.
 *
 * C, not C++, so that it links against nothing but the C library and zlib
 * of the processor it is built for. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zlib.h>

/* The few parts of the libretro interface this frontend uses. */
struct retro_game_info {
    const char *path;
    const void *data;
    size_t size;
    const char *meta;
};

typedef bool (*retro_environment_t)(unsigned command, void *data);
typedef void (*retro_video_refresh_t)(const void *data, unsigned width, unsigned height, size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
typedef size_t (*retro_audio_sample_batch_t)(const int16_t *data, size_t frames);
typedef void (*retro_input_poll_t)(void);
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

enum {
    EnvironmentGetSystemDirectory = 9,
    EnvironmentSetPixelFormat = 10,
    EnvironmentGetSaveDirectory = 31,
    MemorySaveRam = 0,
    MemorySystemRam = 2,
};

static const uint32_t Counters[5] = {0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422};

static void (*retro_set_environment)(retro_environment_t);
static void (*retro_set_video_refresh)(retro_video_refresh_t);
static void (*retro_set_audio_sample)(retro_audio_sample_t);
static void (*retro_set_audio_sample_batch)(retro_audio_sample_batch_t);
static void (*retro_set_input_poll)(retro_input_poll_t);
static void (*retro_set_input_state)(retro_input_state_t);
static void (*retro_init)(void);
static bool (*retro_load_game)(const struct retro_game_info *);
static void (*retro_run)(void);
static size_t (*retro_serialize_size)(void);
static bool (*retro_serialize)(void *, size_t);
static bool (*retro_unserialize)(const void *, size_t);
static void *(*retro_get_memory_data)(unsigned);
static size_t (*retro_get_memory_size)(unsigned);

static const char *folder = ".";

static void fail(int status, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    fputs("libretro_driver: ", stderr);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
    va_end(arguments);
    exit(status);
}

static void *bind(void *library, const char *name)
{
    void *found = dlsym(library, name);
    if (!found)
        fail(2, "the core has no %s", name);
    return found;
}

static bool environment(unsigned command, void *data)
{
    switch (command) {
    case EnvironmentSetPixelFormat:
        return true;
    case EnvironmentGetSystemDirectory:
    case EnvironmentGetSaveDirectory:
        *(const char **)data = folder;
        return true;
    default:
        return false;
    }
}

static void video(const void *data, unsigned width, unsigned height, size_t pitch)
{
    (void)data, (void)width, (void)height, (void)pitch;
}

static void audio(int16_t left, int16_t right)
{
    (void)left, (void)right;
}

static size_t audio_batch(const int16_t *data, size_t frames)
{
    (void)data;
    return frames;
}

static void input_poll(void)
{
}

static int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id)
{
    (void)port, (void)device, (void)index, (void)id;
    return 0;
}

static unsigned char *read_file(const char *path, size_t *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        fail(2, "cannot open %s", path);
    size_t room = 1 << 20, used = 0;
    unsigned char *bytes = malloc(room);
    for (;;) {
        if (!bytes)
            fail(2, "no memory for %s", path);
        used += fread(bytes + used, 1, room - used, file);
        if (used < room)
            break;
        room *= 2;
        bytes = realloc(bytes, room);
    }
    if (ferror(file))
        fail(2, "cannot read %s", path);
    fclose(file);
    *size = used;
    return bytes;
}

static void put_le(unsigned char *to, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to[i] = (unsigned char)(value >> (8 * i));
}

static uint64_t get_le(const unsigned char *from, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | from[i];
    return value;
}

/* RetroArch's state file: "RASTATE", its version (1), then blocks of a
 * four-letter name, a 32-bit size and the data padded to 8 bytes; the core's
 * state is the MEM block, and END closes the list. */
static unsigned char *rastate(const unsigned char *state, size_t size, size_t *file_size)
{
    const size_t padded = (size + 7) / 8 * 8;
    *file_size = 8 + 8 + padded + 8;
    unsigned char *file = calloc(1, *file_size);
    if (!file)
        fail(2, "no memory for the state");
    memcpy(file, "RASTATE\x01", 8);
    memcpy(file + 8, "MEM ", 4);
    put_le(file + 12, size, 4);
    memcpy(file + 16, state, size);
    memcpy(file + 16 + padded, "END ", 4);
    return file;
}

/* RZIP as RetroArch writes it: "#RZIPv", its version (1), "#", the chunk
 * size (128 KiB) and the whole size, then each chunk as its compressed size
 * and a zlib stream of it at zlib's default level. */
enum { RzipChunk = 128 * 1024 };

static unsigned char *rzip(const unsigned char *content, size_t size, size_t *file_size)
{
    const size_t chunks = (size + RzipChunk - 1) / RzipChunk;
    const size_t room = 20 + chunks * (4 + compressBound(RzipChunk));
    unsigned char *file = malloc(room);
    if (!file)
        fail(2, "no memory for the state");
    memcpy(file, "#RZIPv\x01#", 8);
    put_le(file + 8, RzipChunk, 4);
    put_le(file + 12, size, 8);
    size_t at = 20;
    for (size_t done = 0; done < size; done += RzipChunk) {
        const size_t length = size - done < RzipChunk ? size - done : RzipChunk;
        uLongf packed = (uLongf)(room - at - 4);
        if (compress2(file + at + 4, &packed, content + done, (uLong)length, Z_DEFAULT_COMPRESSION) != Z_OK)
            fail(2, "zlib could not compress the state");
        put_le(file + at, packed, 4);
        at += 4 + packed;
    }
    *file_size = at;
    return file;
}

static unsigned char *unrzip(const unsigned char *file, size_t file_size, size_t *size)
{
    if (file_size < 20)
        fail(2, "the RZIP header is cut off");
    const size_t chunk = (size_t)get_le(file + 8, 4);
    *size = (size_t)get_le(file + 12, 8);
    unsigned char *content = malloc(*size ? *size : 1);
    if (!content || chunk == 0)
        fail(2, "an RZIP header the driver cannot take");
    size_t at = 20, done = 0;
    while (done < *size) {
        if (file_size - at < 4)
            fail(2, "the RZIP data is cut off");
        const size_t packed = (size_t)get_le(file + at, 4);
        if (file_size - at - 4 < packed)
            fail(2, "an RZIP chunk is cut off");
        uLongf length = (uLongf)(*size - done < chunk ? *size - done : chunk);
        const uLongf wanted = length;
        if (uncompress(content + done, &length, file + at + 4, (uLong)packed) != Z_OK || length != wanted)
            fail(2, "an RZIP chunk does not decompress to its size");
        at += 4 + packed;
        done += length;
    }
    return content;
}

/* The core's state inside RetroArch's file: the MEM block's data. */
static const unsigned char *mem_block(const unsigned char *file, size_t file_size, size_t *size)
{
    if (file_size < 8 || memcmp(file, "RASTATE", 7) != 0)
        fail(2, "not a RetroArch state");
    size_t at = 8;
    while (file_size - at >= 8) {
        const size_t length = (size_t)get_le(file + at + 4, 4);
        if (memcmp(file + at, "MEM ", 4) == 0) {
            if (file_size - at - 8 < length)
                fail(2, "the MEM block is cut off");
            *size = length;
            return file + at + 8;
        }
        if (memcmp(file + at, "END ", 4) == 0 || file_size - at - 8 < length)
            break;
        at += 8 + (length + 7) / 8 * 8;
    }
    fail(2, "the state has no MEM block");
    return NULL;
}

static void write_file(const char *path, const unsigned char *bytes, size_t size)
{
    FILE *file = fopen(path, "wb");
    if (!file || fwrite(bytes, 1, size, file) != size || fclose(file) != 0)
        fail(2, "cannot write %s", path);
}

static uint8_t wram[5], sram[7];

static void read_bytes(void)
{
    const uint8_t *work = retro_get_memory_data(MemorySystemRam);
    const uint8_t *save = retro_get_memory_data(MemorySaveRam);
    if (!work || retro_get_memory_size(MemorySystemRam) < 0x2000 || !save
        || retro_get_memory_size(MemorySaveRam) < sizeof sram)
        fail(2, "the core shows no WRAM or no SRAM");
    for (int i = 0; i < 5; ++i)
        wram[i] = work[Counters[i]];
    memcpy(sram, save, sizeof sram);
}

/* Whether WRAM holds the wanted bytes and SRAM their copies and the
 * cartridge's mark, two frames in a row, within `frames` frames. */
static bool run_until(const uint8_t wanted[5], int frames)
{
    int seen = 0;
    for (int frame = 0; frame < frames; ++frame) {
        retro_run();
        read_bytes();
        if (memcmp(wram, wanted, 5) == 0 && memcmp(sram, wanted, 5) == 0 && sram[5] == 'O' && sram[6] == 'K') {
            if (++seen == 2)
                return true;
        } else {
            seen = 0;
        }
    }
    return false;
}

int main(int argc, char **argv)
{
    const bool make = argc == 11 && strcmp(argv[3], "make") == 0
        && (strcmp(argv[5], "plain") == 0 || strcmp(argv[5], "rzip") == 0);
    const bool load = argc == 10 && strcmp(argv[3], "load") == 0;
    if (!make && !load) {
        fprintf(stderr, "usage: %s CORE CARTRIDGE make STATE plain|rzip B1 B2 B3 B4 B5\n"
                        "       %s CORE CARTRIDGE load STATE B1 B2 B3 B4 B5\n",
                argv[0], argv[0]);
        return 2;
    }
    uint8_t wanted[5];
    for (int i = 0; i < 5; ++i)
        wanted[i] = (uint8_t)strtoul(argv[argc - 5 + i], NULL, 16);

    void *core = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!core)
        fail(2, "%s", dlerror());
    *(void **)&retro_set_environment = bind(core, "retro_set_environment");
    *(void **)&retro_set_video_refresh = bind(core, "retro_set_video_refresh");
    *(void **)&retro_set_audio_sample = bind(core, "retro_set_audio_sample");
    *(void **)&retro_set_audio_sample_batch = bind(core, "retro_set_audio_sample_batch");
    *(void **)&retro_set_input_poll = bind(core, "retro_set_input_poll");
    *(void **)&retro_set_input_state = bind(core, "retro_set_input_state");
    *(void **)&retro_init = bind(core, "retro_init");
    *(void **)&retro_load_game = bind(core, "retro_load_game");
    *(void **)&retro_run = bind(core, "retro_run");
    *(void **)&retro_serialize_size = bind(core, "retro_serialize_size");
    *(void **)&retro_serialize = bind(core, "retro_serialize");
    *(void **)&retro_unserialize = bind(core, "retro_unserialize");
    *(void **)&retro_get_memory_data = bind(core, "retro_get_memory_data");
    *(void **)&retro_get_memory_size = bind(core, "retro_get_memory_size");

    retro_set_environment(environment);
    retro_init();
    retro_set_video_refresh(video);
    retro_set_audio_sample(audio);
    retro_set_audio_sample_batch(audio_batch);
    retro_set_input_poll(input_poll);
    retro_set_input_state(input_state);
    struct retro_game_info game = {argv[2], NULL, 0, NULL};
    unsigned char *cartridge = read_file(argv[2], &game.size);
    game.data = cartridge;
    if (!retro_load_game(&game))
        fail(2, "the core did not load the cartridge %s", argv[2]);

    int status = 0;
    if (make) {
        /* The cartridge's set-up takes about 80 frames. */
        if (!run_until(wanted, 600)) {
            fprintf(stderr, "libretro_driver: the cartridge did not reach its loop\n");
            status = 1;
        } else {
            size_t size = retro_serialize_size(), file_size = 0;
            unsigned char *state = malloc(size ? size : 1);
            if (!state || !retro_serialize(state, size))
                fail(2, "the core wrote no state");
            unsigned char *plain = rastate(state, size, &file_size);
            if (strcmp(argv[5], "rzip") == 0) {
                size_t packed_size = 0;
                unsigned char *packed = rzip(plain, file_size, &packed_size);
                write_file(argv[4], packed, packed_size);
            } else {
                write_file(argv[4], plain, file_size);
            }
            printf("STATE %zu\n", size);
        }
    } else {
        /* A few frames of the cartridge's own set-up first: what it writes
         * then is its own values, which the state's must replace. */
        for (int frame = 0; frame < 5; ++frame)
            retro_run();
        size_t file_size = 0, size = 0;
        unsigned char *file = read_file(argv[4], &file_size);
        if (file_size >= 8 && memcmp(file, "#RZIPv", 6) == 0) {
            size_t content_size = 0;
            file = unrzip(file, file_size, &content_size);
            file_size = content_size;
        }
        const unsigned char *state = mem_block(file, file_size, &size);
        printf("STATE %zu\n", size);
        if (!retro_unserialize(state, size)) {
            fprintf(stderr, "libretro_driver: the core refused the state\n");
            status = 1;
        } else if (!run_until(wanted, 120)) {
            status = 1;
        }
    }
    read_bytes();
    printf("WRAM");
    for (int i = 0; i < 5; ++i)
        printf(" %02X", wram[i]);
    printf("\nSRAM");
    for (int i = 0; i < 7; ++i)
        printf(" %02X", sram[i]);
    printf("\n");
    fflush(stdout);
    return status;
}
