// Writes a save state as the Qt Test suites make them (tests/fixture.h), for
// the scripts that drive the real program and for tools/screenshot:
//
//   make_savestate FILE [LIVES COINS DRAGON_COINS DRAGON_COPY STARS]
//
// The five numbers are the bytes as the file keeps them (lives one below
// what is shown); without them, 4 lives (kept as 3), 37 coins, 2 dragon
// coins and 12 stars. The other bytes are the same on every run, so two
// files made with other counters differ in those bytes alone.
#include "fixture.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 7) {
        std::fprintf(stderr, "usage: %s FILE [LIVES COINS DRAGON_COINS DRAGON_COPY STARS]\n", argv[0]);
        return 2;
    }
    Fixture::Stored stored{3, 37, 2, 2, 12};
    if (argc == 7) {
        quint8 *const fields[] = {&stored.lives, &stored.coins, &stored.dragonCoins, &stored.dragonCopy,
                                  &stored.stars};
        for (int i = 0; i < 5; ++i) {
            char *end = nullptr;
            const long value = std::strtol(argv[i + 2], &end, 10);
            if (*argv[i + 2] == '\0' || *end != '\0' || value < 0 || value > 255) {
                std::fprintf(stderr, "%s: not a byte: %s\n", argv[0], argv[i + 2]);
                return 2;
            }
            *fields[i] = quint8(value);
        }
    }
    if (!Fixture::write(QString::fromLocal8Bit(argv[1]), Fixture::saveState(stored))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
