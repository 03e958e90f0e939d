// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a window,
// of 360 by 690 pixels or of the width and height given.
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    if (argc == 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    else
        window.resize(360, 690);
    window.show();
    return app.exec();
}
