/*
 * Paints a sunken line or box in the palette's Mid and Light colours; it ignores the mouse so
 * clicks reach the widgets beneath it.
 */
#include "platform/TBevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent, Kind kind) : QWidget(parent), FKind(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::setShape(Kind kind) {
    FKind = kind;
    update();
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    const int w = width(), h = height();
    // A sunken edge: a dark line with a light one just below or right of it.
    switch (FKind) {
    case Kind::TopLine:
        p.setPen(dark);
        p.drawLine(0, 0, w - 1, 0);
        p.setPen(light);
        p.drawLine(0, 1, w - 1, 1);
        break;
    case Kind::BottomLine:
        p.setPen(dark);
        // Two rows above the bottom, so that the light line lands on the last row, h - 1.
        p.drawLine(0, h - 2, w - 1, h - 2);
        p.setPen(light);
        p.drawLine(0, h - 1, w - 1, h - 1);
        break;
    case Kind::Box:
        p.setPen(dark);
        // Both rectangles are w - 2 by h - 2 and the light one is one pixel further in, so
        // together they reach every edge.
        p.drawRect(0, 0, w - 2, h - 2);
        p.setPen(light);
        p.drawRect(1, 1, w - 2, h - 2);
        break;
    }
}
