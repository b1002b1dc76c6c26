// Changes a save state through the editor's real window, as a person does
// with the keyboard, for the test that hands the result to a real emulator
// (tests/emulators/tst_emulators.sh):
//
//   edit_in_window FILE STATE LIVES COINS DRAGON_COINS STARS
//
// It opens FILE as the command line does; of an archive of states it then
// chooses STATE (what the window lists it as, e.g. "Slot 1") in the list
// with the arrow keys, or keeps the one the window opened when STATE is
// "-". It types the numbers into the fields (lives as shown, one above the
// stored byte) and saves with Ctrl+S. Prints the format and the state it
// saved into; exits 1 with the window's warning when anything fails. It
// runs on Qt's offscreen platform.
#include "windowundertest.h"

#include <QComboBox>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int failed(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 7) {
        std::fprintf(stderr, "usage: %s FILE STATE LIVES COINS DRAGON_COINS STARS\n", argv[0]);
        return 2;
    }
    QTranslator english;
    if (english.load(u"orbandel_en"_s, u":/i18n"_s))
        QCoreApplication::installTranslator(&english);

    FakePrompts prompts;
    EditorWindow window(prompts);
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return failed(u"The window did not become active."_s);
    window.openFile(arguments[1]);
    if (!prompts.warnings.isEmpty())
        return failed(prompts.warnings.join(u'\n'));

    const QString state = arguments[2];
    auto *chooser = window.findChild<QComboBox *>(u"stateChooser"_s);
    if (state != u"-"_s) {
        if (chooser->isHidden())
            return failed(u"The window lists no states: %1 is no archive of states."_s.arg(arguments[1]));
        int wanted = -1;
        for (int i = 0; i < chooser->count(); ++i) {
            if (chooser->itemText(i).startsWith(state + u" ("_s))
                wanted = i;
        }
        if (wanted < 0)
            return failed(u"The window does not list the state %1."_s.arg(state));
        chooser->setFocus();
        while (chooser->currentIndex() != wanted && prompts.warnings.isEmpty())
            QTest::keyClick(chooser, chooser->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        if (!prompts.warnings.isEmpty())
            return failed(prompts.warnings.join(u'\n'));
    }

    const char *const fields[]{"livesField", "coinsField", "dragonCoinsField", "starsField"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = window.findChild<QLineEdit *>(QLatin1String(fields[i]));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, arguments[3 + i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    if (!prompts.warnings.isEmpty() || !prompts.questions.isEmpty())
        return failed((prompts.warnings + prompts.questions).join(u'\n'));
    std::printf("%s %s\n", qPrintable(window.saveState().emulatorName()), qPrintable(window.saveState().stateKey()));
    return 0;
}
