#include "picture/opaque_bitmap.h"

#include <new>

namespace tossly::picture {

QImage toOpaqueBitmap(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) {
        return image;
    }
    if (!image.hasAlphaChannel()) {
        QImage result = image.convertToFormat(QImage::Format_RGB32);
        if (result.isNull() && !image.isNull()) {
            throw std::bad_alloc();
        }
        return result;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        throw std::bad_alloc();
    }
    // Over white, a premultiplied channel c with alpha a becomes c + (255 - a).
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            const int rest = 255 - qAlpha(p);
            line[x] = qRgb(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest);
        }
    }
    // Every pixel is opaque now, so the reinterpretation is exact and copies nothing.
    result.reinterpretAsFormat(QImage::Format_RGB32);
    return result;
}

} // namespace tossly::picture
