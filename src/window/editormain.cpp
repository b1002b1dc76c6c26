#include "editormain.h"

#include "commandline.h"
#include "editorwindow.h"
#include "prompts.h"
#include "settings.h"
#include "translations.h"

#include "orbandel_version.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral(ORBANDEL_PRODUCT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBANDEL_VERSION));
}

// Shows what the command line asked for (help, the version, or why the
// arguments cannot be taken) and gives the exit status. Only a Qt Core
// application is made for it, so no display is needed.
int answerWithoutWindow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameApplication();
    loadTranslations(systemLanguages());
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    showAnswer(line);
    return line.exitCode.value_or(0);
}

} // namespace

int runEditor(int argc, char *argv[], const EditorHooks &hooks)
{
    // A first look at the arguments, before any application exists: when the
    // program ends without a window, it must not need a display either. Qt's
    // own options are known here too, so they are not taken for the program's.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (readCommandLine(raw).exitCode)
        return answerWithoutWindow(argc, argv);

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral(ORBANDEL_PRODUCT_NAME));
    // The desktop entry's name less ".desktop", so a desktop matches the window to it.
    QApplication::setDesktopFileName(QStringLiteral(ORBANDEL_APP_ID));
    loadTranslations(systemLanguages());
    Settings::keepQtSettingsBeside();

    // Qt has taken out the options it used; the arguments now come as the
    // platform gives them (on Windows, in full Unicode).
    const CommandLine line = readCommandLine(QApplication::arguments());
    if (line.exitCode) {
        showAnswer(line);
        return *line.exitCode;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/orbandel-editor.png")));
    DesktopPrompts desktop;
    EditorWindow window(hooks.prompts ? *hooks.prompts : desktop);
    showAndOpen(window, line);
    if (hooks.opened) {
        // Queued after the opening, which showAndOpen() queued first.
        QTimer::singleShot(0, &window, [&window, &hooks] { hooks.opened(window); });
    }
    return app.exec();
}
