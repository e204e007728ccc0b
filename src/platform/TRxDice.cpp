/*
 * Draws a die face and spins it with a precise timer: each tick takes a random face that differs
 * from the one shown, and the tick after rotation is switched off stops the timer. The accessible
 * name follows the face only while the die is at rest.
 */
#include "platform/TRxDice.h"

#include "platform/SharedRandom.h"

#include <QPainter>
#include <array>

TRxDice::TRxDice(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(DefaultInterval);
    connect(&FTimer, &QTimer::timeout, this, &TRxDice::tick);
}

void TRxDice::setValue(int value) {
    // Out-of-range or unchanged values are ignored; while spinning, the name waits for the last
    // tick.
    if (value < 1 || value > 6 || value == FValue)
        return;
    FValue = value;
    if (!spinning())
        updateAccessibleName();
    update();
}

void TRxDice::setRotate(bool on) {
    FRotate = on;
    // Switching off only marks the end: the running timer gives the last face.
    if (on && !FTimer.isActive())
        FTimer.start();
}

void TRxDice::setColor(const QColor& color) {
    FColor = color;
    update();
}

void TRxDice::setAccessibleLabel(const QString& label) {
    FAccessibleLabel = label;
    updateAccessibleName();
}

int TRxDice::nextFace(int shown, int draw) {
    if (draw != shown)
        return draw;
    // Shown 3 with draw 3 gives 2; shown 1 with draw 1 gives 2, so the result stays in 1..6 and
    // always differs from shown.
    return shown == 1 ? 2 : shown - 1;
}

void TRxDice::tick() {
    FValue = nextFace(FValue, randomBetween(1, 6));
    if (!FRotate) {
        FTimer.stop();
        updateAccessibleName();
    }
    update();
}

void TRxDice::updateAccessibleName() {
    if (!FAccessibleLabel.isEmpty())
        setAccessibleName(FAccessibleLabel + QStringLiteral(": ") + QString::number(FValue));
}

void TRxDice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // A square two pixels smaller than the shorter side, centred, so the outline stays inside the
    // widget.
    const qreal side = std::min(width(), height()) - 2.0;
    const QRectF face((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(FColor);
    p.drawRoundedRect(face, side * 0.16, side * 0.16);

    // Pip places on a 3 x 3 grid, per face.
    using Pips = std::array<int, 7>; // count, then grid cells 0..8
    static const std::array<Pips, 6> faces = {{
        {1, 4},
        {2, 0, 8},
        {3, 0, 4, 8},
        {4, 0, 2, 6, 8},
        {5, 0, 2, 4, 6, 8},
        {6, 0, 2, 3, 5, 6, 8},
    }};
    const Pips& pips = faces[FValue - 1];
    // Quarter steps place columns and rows at one, two and three quarters of the side; cell 5 sits
    // at three quarters across and halfway down.
    const qreal step = side / 4;
    const qreal radius = side * 0.085;
    p.setPen(Qt::NoPen);
    p.setBrush(FValue == 1 ? QColor(200, 0, 0) : QColor(Qt::black));
    for (int i = 1; i <= pips[0]; ++i) {
        const int cell = pips[i];
        const QPointF c(face.left() + step * (1 + cell % 3), face.top() + step * (1 + cell / 3));
        p.drawEllipse(c, radius * (FValue == 1 ? 1.5 : 1.0), radius * (FValue == 1 ? 1.5 : 1.0));
    }
}
