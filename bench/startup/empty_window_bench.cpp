// The yardstick for start-up: an empty Qt Widgets window of the main
// window's size, quitting right after its first paint.
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    FirstPaintProbe probe(clock);
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(568, 371);
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
