// tossly-bench-picture FILE: loads FILE with LoadPictureAsBitmap 10 times, fits the bitmap into
// 141 x 141 and into 1920 x 1080 10 times each, and prints the three medians.
#include "median_timer.h"
#include "picture/graph_convertor.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv); // metafiles need it
    constexpr int kRuns = 10;
    try {
        QImage bitmap;
        const double load =
            medianMilliseconds(kRuns, [&] { bitmap = LoadPictureAsBitmap(argv[1]); });
        if (bitmap.isNull()) {
            std::fprintf(stderr, "%s: not a picture kind that the program reads\n", argv[1]);
            return 1;
        }
        QImage fitted;
        const double fit141 =
            medianMilliseconds(kRuns, [&] { fitted = FitBitmap(bitmap, 141, 141); });
        const double fit1080 =
            medianMilliseconds(kRuns, [&] { fitted = FitBitmap(bitmap, 1080, 1920); });
        std::printf("load ms %.3f\nfit141 ms %.3f\nfit1080 ms %.3f\n", load, fit141, fit1080);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
