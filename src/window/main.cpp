#include "frmeditor.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbandel Editor 0.2"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbandel Editor 0.2"));
    QApplication::setApplicationVersion(QStringLiteral("0.20"));
    QApplication::setDesktopFileName(QStringLiteral("orbandel-editor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/orbandel-editor.png")));

    DesktopPrompts prompts;
    frmEditor window(prompts);
    window.show();
    return app.exec();
}
