// tossly-bench-plain-read FILE: the median of 10 plain QImageReader::read calls on FILE, the
// yardstick for the picture loader.
#include "median_timer.h"

#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QImageReader::setAllocationLimit(1024);
    bool ok = true;
    const double read = medianMilliseconds(10, [&] {
        QImageReader reader(QString::fromLocal8Bit(argv[1]));
        QImage image;
        ok = ok && reader.read(&image);
    });
    if (!ok) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::printf("read ms %.3f\n", read);
    return 0;
}
