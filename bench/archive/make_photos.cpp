// Writes COUNT noisy JPEG pictures of 2 to 4 MB into a folder, like a camera's photos:
// bench_make_photos DIR [COUNT]. The same arguments always give the same pictures.
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// A smooth colour field with grain: JPEG keeps most of it, as with real photos.
QImage makePicture(int index, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
    std::uniform_int_distribution<int> grain(-48, 48);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = (x * 255 / width + index * 37) % 256;
            const int g = (y * 255 / height + index * 53) % 256;
            const int b = ((x + y) * 127 / (width + height) + index * 11) % 256;
            line[x] =
                qRgb(std::clamp(r + grain(random), 0, 255), std::clamp(g + grain(random), 0, 255),
                     std::clamp(b + grain(random), 0, 255));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_make_photos DIR [COUNT]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int count = argc == 3 ? std::atoi(argv[2]) : 36;
    for (int i = 0; i < count; ++i) {
        // Sizes step through the range so that the files spread from about 2 to 4 MB.
        const int width = 2100 + (i % 6) * 170;
        const int height = width * 3 / 4;
        char name[64];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
        QImageWriter writer(QString::fromStdString(dir + name), "jpeg");
        writer.setQuality(92);
        if (!writer.write(makePicture(i, width, height))) {
            std::fprintf(stderr, "cannot write %s%s: %s\n", dir.c_str(), name,
                         writer.errorString().toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
