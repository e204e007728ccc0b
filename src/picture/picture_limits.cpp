/*
 * Keeps the process-wide picture size limits in two atomics that start at PictureLimits{}
 * defaults, and checks sizes against them. checkPictureSize reads both limits once. It rejects a
 * size with no area, a side above maxSide, or 4 bytes per pixel exceeding maxMegabytes mebibytes.
 * Example: 2000 x 2000 needs 16,000,000 bytes, which fails a 15 MB limit (15,728,640 bytes).
 */
#include "picture/picture_limits.h"

#include "picture/read_failure.h"

#include <atomic>
#include <string>

namespace {

std::atomic<int> maxSide{PictureLimits{}.maxSide};
std::atomic<int> maxMegabytes{PictureLimits{}.maxMegabytes};

} // namespace

PictureLimits pictureLimits() {
    return PictureLimits{maxSide.load(), maxMegabytes.load()};
}

void setPictureLimits(const PictureLimits& limits) {
    maxSide = limits.maxSide;
    maxMegabytes = limits.maxMegabytes;
}

namespace tossly::picture {

void checkPictureSize(QSize size) {
    const PictureLimits limits = pictureLimits();
    const std::string text = std::to_string(size.width()) + " x " + std::to_string(size.height());
    if (size.width() <= 0 || size.height() <= 0) {
        throw ReadFailure("The picture has no size (" + text + ")");
    }
    if (size.width() > limits.maxSide || size.height() > limits.maxSide) {
        throw ReadFailure("The picture is too large (" + text + ")");
    }
    // The sum is done in 64 bits, so two large int sides cannot overflow.
    const long long bytes = 4LL * size.width() * size.height();
    if (bytes > static_cast<long long>(limits.maxMegabytes) * 1024 * 1024) {
        throw ReadFailure("The picture is too large (" + text + ")");
    }
}

} // namespace tossly::picture
