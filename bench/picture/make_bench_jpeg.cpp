// tossly-make-bench-jpeg OUT.jpg [WIDTH HEIGHT]: writes a photo-sized JPEG (12 MP by default)
// with noisy content, so that decoding costs what a real photo costs.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.jpg [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 4000;
    const int height = argc == 4 ? std::atoi(argv[3]) : 3000;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot make a %d x %d picture\n", width, height);
        return 1;
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-40, 40);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Smooth gradients, like a scene, under grain, like a sensor.
            const int r = (x * 255 / width + noise(random)) & 0xff;
            const int g = (y * 255 / height + noise(random)) & 0xff;
            const int b = ((x + y) * 127 / (width + height) + 64 + noise(random)) & 0xff;
            line[x] = qRgb(r, g, b);
        }
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPEG", 90)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
