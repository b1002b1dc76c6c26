// Reads or writes the counters of the game a RetroArch is running, through
// the link the editor uses (live/retroarchlink.h), for the tests against the
// real RetroArch (tests/emulators/tst_emulators.sh):
//
//   retroarch_live HOST:PORT read
//   retroarch_live HOST:PORT write LIVES COINS DRAGON_COINS STARS
//
// The numbers are the stored bytes (lives one below what is shown). A write
// first reads the counters and writes over exactly those. Prints the access
// and the counters the game holds ("memory-map 8 42 4 80"), or the problem
// ("no-memory"), and exits 0 only when there was none.
#include "live/retroarchlink.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Live;

namespace {

const char *problemName(Problem problem)
{
    switch (problem) {
    case Problem::None: return "none";
    case Problem::NoHost: return "no-host";
    case Problem::NothingListens: return "nothing-listens";
    case Problem::NoAnswer: return "no-answer";
    case Problem::UnfitAnswer: return "unfit-answer";
    case Problem::NoGame: return "no-game";
    case Problem::OtherConsole: return "other-console";
    case Problem::NoMemory: return "no-memory";
    case Problem::NotWritten: return "not-written";
    case Problem::OtherValues: return "other-values";
    }
    return "?";
}

int report(const Game &game)
{
    if (game.problem != Problem::None) {
        std::printf("%s\n", problemName(game.problem));
        return 1;
    }
    const bool map = game.access == Core::RetroArchCommands::Access::MemoryMap;
    std::printf("%s %d %d %d %d\n", map ? "memory-map" : "system-ram", game.counters[0], game.counters[1],
                game.counters[2], game.counters[3]);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const std::optional<Target> target = arguments.size() >= 3 ? targetOf(arguments[1]) : std::nullopt;
    const bool reading = arguments.size() == 3 && arguments[2] == QLatin1String("read");
    const bool writing = arguments.size() == 7 && arguments[2] == QLatin1String("write");
    if (!target || (!reading && !writing)) {
        std::fprintf(stderr, "usage: retroarch_live HOST:PORT read | write LIVES COINS DRAGON_COINS STARS\n");
        return 2;
    }
    RetroArchLink link(*target);
    if (reading)
        return report(link.read());
    Core::StoredCounters counters{};
    for (int i = 0; i < Core::CounterCount; ++i)
        counters[std::size_t(i)] = quint8(arguments[3 + i].toUInt());
    const Game before = link.read();
    if (before.problem != Problem::None)
        return report(before);
    const RetroArchLink::Written written = link.write(counters, before.counters);
    if (written.conflict) {
        std::printf("conflict\n");
        return 1;
    }
    return report(written.game);
}
