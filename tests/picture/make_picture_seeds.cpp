// Writes one small valid picture of each kind into a folder, as seeds for the picture fuzzer.
#include "picture_fixtures.h"

#include <QImage>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Exactly one argument is expected, the folder, which must already exist because writeFile
    // throws when it cannot write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const QImage picture = fixtures::quadrants(8, 6);
    QImage icon = fixtures::quadrants(4, 4).convertToFormat(QImage::Format_ARGB32);
    // One fully transparent pixel, which survives because the icon was converted to ARGB32 first.
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    fixtures::writeFile(folder + "seed_bmp", fixtures::encode(picture, "bmp"));
    fixtures::writeFile(folder + "seed_jpeg", fixtures::encode(picture, "jpeg", 50));
    // Two 3 x 2 frames over a two-colour palette, with index 1 transparent.
    fixtures::writeFile(folder + "seed_gif",
                        fixtures::gif(3, 2, {qRgb(255, 0, 0), qRgb(0, 0, 255)},
                                      {{0, 1, 0, 1, 0, 1}, {1, 1, 1, 0, 0, 0}}, 1));
    fixtures::writeFile(folder + "seed_ico", fixtures::ico({icon, fixtures::quadrants(2, 2)}));
    fixtures::EmfDrawing emf;
    // 250 x 125 hundredths of a millimetre at the default 4 px/mm is 10 x 5 px, with the box at
    // (2, 1)-(6, 3).
    emf.frame = QRect(0, 0, 250, 125);
    emf.bounds = QRect(2, 1, 4, 2);
    emf.box = QRect(QPoint(2, 1), QPoint(6, 3));
    fixtures::writeFile(folder + "seed_emf", fixtures::emf(emf));
    fixtures::WmfDrawing wmf;
    // 20 x 10 units at 192 per inch is 10 x 5 px at 96 dpi, and the box (4, 2)-(12, 6) halves to
    // the same pixels as the EMF seed.
    wmf.right = 20;
    wmf.bottom = 10;
    wmf.box = QRect(QPoint(4, 2), QPoint(12, 6));
    fixtures::writeFile(folder + "seed_wmf", fixtures::wmf(wmf));
    return 0;
}
