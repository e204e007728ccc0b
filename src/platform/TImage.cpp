/*
 * Holds a copy of the picture and paints it stretched over the control, centred, or from the
 * top-left at its device-independent size; auto-size resizes the control to that size.
 */
#include "platform/TImage.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QSize TImage::pictureSize() const {
    // The pixel size divided by the image's device pixel ratio, so a high-density image takes its
    // logical size.
    return FPicture.deviceIndependentSize().toSize();
}

void TImage::setPicture(const QImage& picture) {
    FPicture = picture;
    applyAutoSize();
    update();
}

void TImage::setCenter(bool on) {
    FCenter = on;
    update();
}

void TImage::setStretch(bool on) {
    FStretch = on;
    update();
}

void TImage::setAutoSize(bool on) {
    FAutoSize = on;
    applyAutoSize();
}

void TImage::applyAutoSize() {
    if (FAutoSize && !FPicture.isNull())
        resize(pictureSize());
}

void TImage::paintEvent(QPaintEvent*) {
    if (FPicture.isNull())
        return;
    QPainter p(this);
    if (FStretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), FPicture);
        return;
    }
    QRect target(QPoint(0, 0), pictureSize());
    if (FCenter)
        target.moveCenter(rect().center());
    p.drawImage(target, FPicture);
}
