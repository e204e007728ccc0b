#pragma once

// Tiny writers for picture files, so that the tests make their own fixtures.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace fixtures {

// An enhanced metafile that fills one rectangle (device pixels, right and bottom excluded) with a
// solid colour and no outline.
struct EmfDrawing {
    QRect bounds{20, 10, 40, 20};              // drawn extent, device pixels
    QRect frame{0, 0, 2500, 1250};             // 0.01 mm; 100 x 50 px at 4 px/mm
    QSize device{1000, 1000};                  // reference device, pixels
    QSize millimetres{250, 250};               // reference device, mm
    QRect box{QPoint(20, 10), QPoint(60, 30)}; // left, top, right, bottom
    QRgb color = qRgb(200, 30, 40);
    bool withEof = true;
};
QByteArray emf(const EmfDrawing& drawing);

// A placeable Windows metafile that fills one rectangle (logical units) with a solid colour.
struct WmfDrawing {
    int left = 0, top = 0, right = 200, bottom = 100; // header bounds, logical units
    int unitsPerInch = 192;                           // 100 x 50 px at 96 dpi
    bool setWindowOrigin = true;                      // window origin := (left, top)
    QRect box{QPoint(40, 20), QPoint(120, 60)};       // left, top, right, bottom
    QRgb color = qRgb(34, 139, 34); // libwmf's SVG layer names colours: this one is "forestgreen"
    bool transparentBackground = false;
};
QByteArray wmf(const WmfDrawing& drawing);

// A GIF of one or more frames of palette indices (row by row, width x height each).
QByteArray gif(int width, int height, const std::vector<QRgb>& palette,
               const std::vector<std::vector<unsigned char>>& frames, int transparentIndex = -1);

// An icon file with one 32-bit image per entry, alpha kept.
QByteArray ico(const std::vector<QImage>& images);

// The image encoded by Qt's writer for the format ("bmp", "jpeg", "png").
QByteArray encode(const QImage& image, const char* format, int quality = 95);

// A picture of solid quadrants: red, green / blue, yellow.
QImage quadrants(int width, int height);

void writeFile(const std::string& path, const QByteArray& bytes);

} // namespace fixtures
