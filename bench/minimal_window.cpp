// The least a Qt Widgets program with the editor's title and menu bar does
// to start: bench/startup.sh measures the editor against it.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orbandel Editor 0.2"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    window.show();
    return app.exec();
}
