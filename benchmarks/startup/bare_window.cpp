// A bare Qt main window: shown, then the program quits. The yardstick of the program's
// start-up benchmark.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare window");
    window.setCentralWidget(new QLabel("Bare window"));
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
