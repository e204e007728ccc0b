/*
 * Draws the four button icons with QPainter instead of loading image files. Each public function
 * hands a painting lambda to drawnIcon, which runs it once per scale on a transparent pixmap and
 * collects both pixmaps in one QIcon. Because the pixmap's device pixel ratio is set, every lambda
 * paints in the same 25-unit logical coordinates at either scale. drawDie is shared by the roll
 * icon, which paints two dice, the second under a saved and restored rotation.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

// Paints on a 25 x 25 logical canvas at 1x and 2x; other scales are drawn from these.
QIcon drawnIcon(const Painter& paint) {
    QIcon icon;
    for (int scale = 1; scale <= 2; ++scale) {
        // At scale 2 the pixmap is 50 x 50 device pixels, yet with the ratio below a coordinate of
        // 12.5 still lands at its centre.
        QPixmap pixmap(GlyphSize * scale, GlyphSize * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
        // Painting is ended before the pixmap goes to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Pips sit on a grid of quarter steps across the face: for a 13-wide die the step is 3.25 and the
// radius about 1.17, so pip(2, 2) is the centre and (1, 1) and (3, 3) are inset corners. Odd faces
// add the centre pip, faces from 2 the main diagonal, and faces from 4 the other diagonal, so face
// 5 shows five pips and face 3 shows three.
void drawDie(QPainter& p, const QRectF& r, int face, const QColor& fill) {
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const qreal step = r.width() / 4, rad = r.width() * 0.09;
    auto pip = [&](int col, int row) {
        p.drawEllipse(QPointF(r.left() + step * col, r.top() + step * row), rad, rad);
    };
    if (face % 2 == 1)
        pip(2, 2);
    if (face >= 2) {
        pip(1, 1);
        pip(3, 3);
    }
    if (face >= 4) {
        pip(3, 1);
        pip(1, 3);
    }
}

} // namespace

QIcon rollGlyph() {
    return drawnIcon([](QPainter& p) {
        drawDie(p, QRectF(2, 9, 13, 13), 5, Qt::white);
        p.save();
        // The second die is drawn around the origin after moving it to (17, 9) and turning 20
        // degrees, so its rectangle from -6 to 6 spins about its own centre.
        p.translate(17, 9);
        p.rotate(20);
        drawDie(p, QRectF(-6, -6, 12, 12), 3, QColor(255, 230, 120));
        p.restore();
    });
}

QIcon onlineGlyph() {
    return drawnIcon([](QPainter& p) {
        const QRectF globe(3, 3, 19, 19);
        p.setPen(QPen(QColor(0, 70, 140), 1.3));
        p.setBrush(QColor(120, 190, 255));
        p.drawEllipse(globe);
        p.setBrush(Qt::NoBrush);
        // The globe is 19 wide; trimming 5 from each side leaves a 9-wide ellipse that reads as a
        // meridian.
        p.drawEllipse(globe.adjusted(5, 0, -5, 0));
        p.drawLine(QPointF(globe.center().x(), globe.top()),
                   QPointF(globe.center().x(), globe.bottom()));
        p.drawLine(QPointF(globe.left(), globe.center().y()),
                   QPointF(globe.right(), globe.center().y()));
        // Two latitude lines at y 8 and 17, inset 2.5 from the globe's sides so they end near the
        // curved outline.
        p.drawLine(QPointF(globe.left() + 2.5, 8), QPointF(globe.right() - 2.5, 8));
        p.drawLine(QPointF(globe.left() + 2.5, 17), QPointF(globe.right() - 2.5, 17));
    });
}

QIcon settingsGlyph() {
    return drawnIcon([](QPainter& p) {
        const QPointF c(12.5, 12.5);
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen points, a sixteenth of a turn apart, alternate between radius 10.5 (tooth tips)
        // and 8.0 (gaps). Each contributes a short flat edge from angle - half to angle + half,
        // about 0.18 radians either way, which gives the teeth flat tops.
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal angle = M_PI * i / teeth;
            const qreal r = (i % 2 == 0) ? 10.5 : 8.0;
            const qreal half = M_PI / teeth / 2.2;
            const QPointF a = c + QPointF(qCos(angle - half) * r, qSin(angle - half) * r);
            const QPointF b = c + QPointF(qCos(angle + half) * r, qSin(angle + half) * r);
            if (i == 0)
                gear.moveTo(a);
            else
                gear.lineTo(a);
            gear.lineTo(b);
        }
        gear.closeSubpath();
        // The hub circle is a second subpath; with QPainterPath's default odd-even fill it stays
        // unpainted as a hole.
        gear.addEllipse(c, 3.5, 3.5);
        p.setPen(QPen(QColor(40, 40, 40), 1.0));
        p.setBrush(QColor(150, 150, 160));
        p.drawPath(gear);
    });
}

QIcon exitGlyph() {
    return drawnIcon([](QPainter& p) {
        // A door frame with an arrow leaving through it.
        p.setPen(QPen(QColor(60, 40, 20), 1.4));
        p.setBrush(QColor(180, 120, 60));
        p.drawRect(QRectF(3, 3, 12, 19));
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        QPainterPath arrow;
        // The shaft starts at x 9 inside the door, which ends at x 15, and the head's tip reaches
        // x 23 beyond the frame.
        arrow.moveTo(9, 10.5);
        arrow.lineTo(16, 10.5);
        arrow.lineTo(16, 6.5);
        arrow.lineTo(23, 12.5);
        arrow.lineTo(16, 18.5);
        arrow.lineTo(16, 14.5);
        arrow.lineTo(9, 14.5);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
}
