// Changes the counters of a save state as the editor does, through the
// core's load and store, for the tests that hand the result to a real
// emulator (tests/emulators/tst_emulators.sh):
//
//   edit_savestate FILE LIVES COINS DRAGON_COINS STARS
//
// The numbers are the ones the window shows (lives one above the stored
// byte). Prints the format it found; exits 1 with the editor's message when
// the file cannot be loaded or stored.
#include "textfields.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: %s FILE LIVES COINS DRAGON_COINS STARS\n", argv[0]);
        return 2;
    }
    QTranslator english;
    if (english.load(QStringLiteral("orbandel_en"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&english);

    const QString path = arguments[1];
    TextFields fields;
    Core::SaveState &document = fields.document;
    if (const CounterTexts::Outcome loaded = loadState(path, document, fields); !loaded.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.error));
        return 1;
    }
    const Core::Counter order[]{Core::Counter::Lives, Core::Counter::Coins, Core::Counter::DragonCoins,
                                Core::Counter::Stars};
    for (int i = 0; i < 4; ++i)
        fields.setText(order[i], arguments[i + 2]);
    const CounterTexts::Outcome stored = storeState(path, document, fields);
    if (!stored.ok()) {
        std::fprintf(stderr, "%s\n",
                     stored.changedInFile ? "another program changed the file's counters" : qPrintable(stored.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(document.emulatorName()));
    return 0;
}
