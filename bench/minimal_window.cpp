// The least a Qt Widgets program with the editor's title and menu bar does
// to start: bench/startup.sh measures the editor against it.
#include "orbandel_version.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral(ORBANDEL_PRODUCT_NAME));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    window.show();
    return app.exec();
}
