// The yardstick of bench/cold_start.sh: the least a Qt Widgets program does
// to show a window, with the application's own window size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
