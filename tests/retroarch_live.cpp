// Reads or writes the counters of the game a RetroArch is running through
// the editor's real window, as a person does, for the tests against the real
// RetroArch (tests/emulators/tst_emulators.sh):
//
//   retroarch_live HOST:PORT read
//   retroarch_live HOST:PORT write LIVES COINS DRAGON_COINS STARS
//   retroarch_live --core NAME
//
// It connects with File > Connect to RetroArch, typing HOST:PORT. A write
// then types the numbers into the fields and saves with Ctrl+S. The numbers
// are the stored bytes (lives one below what is shown). Prints the access
// and the counters the game holds, as the window read them last
// ("memory-map 8 42 4 80"), or the problem ("no-memory"), and exits 0 only
// when there was none. It runs on Qt's offscreen platform. With --core, it
// prints how the editor's list of RetroArch's cores says a running game is
// reached with the core NAME ("memory-map", "system-ram", "none"), for the
// test to hold against what the core does.
#include "windowundertest.h"

#include "core/live/retroarchcores.h"

#include <QTranslator>

#include <cstdio>
#include <cstring>

using namespace Live;
using namespace Qt::StringLiterals;

namespace {

const char *problemName(Problem problem)
{
    switch (problem) {
    case Problem::None: return "none";
    case Problem::NoHost: return "no-host";
    case Problem::NoConnection: return "no-connection";
    case Problem::NothingListens: return "nothing-listens";
    case Problem::NoAnswer: return "no-answer";
    case Problem::UnfitAnswer: return "unfit-answer";
    case Problem::NoGame: return "no-game";
    case Problem::OtherConsole: return "other-console";
    case Problem::NoMemory: return "no-memory";
    case Problem::OtherGame: return "other-game";
    case Problem::NotWritten: return "not-written";
    case Problem::OtherValues: return "other-values";
    }
    return "?";
}

// What the window read last, or its problem; the window's warnings, if any,
// on standard error.
int report(const EditorWindow &window, const FakePrompts &prompts)
{
    // The game's last read, or the answer to Connect where none is open.
    const auto *open = qobject_cast<const GameDocument *>(window.document());
    const Game &game = open ? open->lastRead() : window.connectAnswer();
    if (!prompts.warnings.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(prompts.warnings.join(u'\n')));
    if (!prompts.questions.isEmpty()) {
        std::printf("conflict\n");
        return 1;
    }
    if (game.problem != Problem::None || !open) {
        std::printf("%s\n", problemName(game.problem));
        return 1;
    }
    const bool map = game.access == Core::RetroArchCommands::Access::MemoryMap;
    std::printf("%s %d %d %d %d\n", map ? "memory-map" : "system-ram", game.counters[0], game.counters[1],
                game.counters[2], game.counters[3]);
    return 0;
}

bool waitForAnswer(const EditorWindow &window)
{
    return QTest::qWaitFor([&window] { return !window.waiting(); }, 30000);
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a window.
    if (argc == 3 && std::strcmp(argv[1], "--core") == 0) {
        using Core::RetroArchCommands::Access;
        for (const Core::RetroArchCommands::RetroArchCore &core : Core::RetroArchCommands::retroArchCores()) {
            if (std::strcmp(argv[2], core.name) == 0) {
                std::printf("%s\n", !core.access                   ? "none"
                                    : *core.access == Access::MemoryMap ? "memory-map"
                                                                        : "system-ram");
                return 0;
            }
        }
        std::fprintf(stderr, "The editor does not list the core %s.\n", argv[2]);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool reading = arguments.size() == 3 && arguments[2] == QLatin1String("read");
    const bool writing = arguments.size() == 7 && arguments[2] == QLatin1String("write");
    if (!reading && !writing) {
        std::fprintf(stderr, "usage: retroarch_live HOST:PORT read | write LIVES COINS DRAGON_COINS STARS\n");
        return 2;
    }
    QTranslator english;
    if (english.load(u"orbandel_en"_s, u":/i18n"_s))
        QCoreApplication::installTranslator(&english);
    QTemporaryDir settings;
    keepSettingsIn(settings.path());

    FakePrompts prompts;
    EditorWindow window(prompts);
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "The window did not become active.\n");
        return 1;
    }
    prompts.addresses << arguments[1];
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    if (!waitForAnswer(window) || !prompts.warnings.isEmpty() || reading)
        return report(window, prompts);

    const char *const fields[]{"livesField", "coinsField", "dragonCoinsField", "starsField"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = window.findChild<QLineEdit *>(QLatin1String(fields[i]));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Lives show one above the stored byte.
        QTest::keyClicks(field, QString::number(arguments[3 + i].toInt() + (i == 0 ? 1 : 0)));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    waitForAnswer(window);
    return report(window, prompts);
}
