// The yardsticks of bench/cold_start.sh: the least a Qt Widgets program does
// to show a window, with the application's own window size. With --text the
// window also carries a menu bar and a line of text, which starts the font
// system: the fixed cost of any window with something to read.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Bare Qt window with text"));
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QLabel(QStringLiteral("Projects")));
        window.resize(1280, 800);
        window.show();
        return app.exec();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
