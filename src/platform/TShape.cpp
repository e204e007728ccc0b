/*
 * Paints a rectangle, rounded rectangle or circle with an optional fill and outline, inset by half
 * the pen width; it ignores the mouse.
 */
#include "platform/TShape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::setShape(Kind kind) {
    FKind = kind;
    update();
}

void TShape::setBrushColor(const QColor& color) {
    FBrush = color;
    update();
}

void TShape::setPen(const QColor& color, int width) {
    FPen = color;
    FPenWidth = width;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Antialiasing only for curved shapes, so rectangle edges stay sharp on pixel boundaries.
    p.setRenderHint(QPainter::Antialiasing, FKind != Kind::Rectangle);
    QPen pen(FPen, FPenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    // In Qt a zero-width pen is a one-pixel cosmetic pen, so zero or less means no outline here.
    p.setPen(FPenWidth > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(FBrush.isValid() ? QBrush(FBrush) : QBrush(Qt::NoBrush));

    // Keep the whole outline inside the widget, as the pen is centred on the path.
    const qreal inset = FPenWidth / 2.0;
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    switch (FKind) {
    case Kind::Rectangle:
        p.drawRect(r);
        break;
    case Kind::RoundRect: {
        const qreal radius = std::min(r.width(), r.height()) / 8.0;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case Kind::Circle: {
        // The shorter side is the diameter: a 40 x 20 widget with pen width 2 is inset to 38 x 18,
        // giving an 18-pixel circle.
        const qreal d = std::min(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
}
