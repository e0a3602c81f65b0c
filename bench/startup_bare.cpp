// The least a Qt Widgets program does: an empty window, until its first paint.
#include "first_paint_probe.h"

#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(354, 146);
    FirstPaintProbe probe;
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
