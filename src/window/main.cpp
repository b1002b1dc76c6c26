#include "commandline.h"
#include "frmeditor.h"
#include "translations.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbandel Editor 0.2"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbandel Editor 0.2"));
    QApplication::setApplicationVersion(QStringLiteral("0.20"));
    // The desktop entry's name less ".desktop", so a desktop matches the window to it.
    QApplication::setDesktopFileName(QStringLiteral(ORBANDEL_APP_ID));

    // Before the command line, whose messages are translated too.
    Process::LoadTranslations(Process::SystemLanguages());

    const CommandLine line = readCommandLine(QApplication::arguments());
    if (line.exitCode) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return *line.exitCode;
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/orbandel-editor.png")));
    DesktopPrompts prompts;
    frmEditor window(prompts);
    showAndOpen(window, line.file);
    return app.exec();
}
