#include "commandline.h"
#include "frmeditor.h"
#include "translations.h"

#include "orbandel_version.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral(ORBANDEL_PRODUCT_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBANDEL_VERSION));
}

// Prints what the command line asked for (help, the version, or why the
// arguments cannot be taken) and gives the exit status. Only a Qt Core
// application is made for it, so no display is needed.
int answerWithoutWindow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameApplication();
    Process::LoadTranslations(Process::SystemLanguages());
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    std::fputs(line.out.toLocal8Bit().constData(), stdout);
    std::fputs(line.err.toLocal8Bit().constData(), stderr);
    return line.exitCode.value_or(0);
}

} // namespace

int main(int argc, char *argv[])
{
    // A first look at the arguments, before any application exists: when the
    // program ends without a window, it must not need a display either.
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
    Process::LoadTranslations(Process::SystemLanguages());

    const CommandLine line = readCommandLine(QApplication::arguments());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/orbandel-editor.png")));
    DesktopPrompts prompts;
    frmEditor window(prompts);
    showAndOpen(window, line.file);
    return app.exec();
}
