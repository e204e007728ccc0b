#pragma once

#include <QSize>

// Bounds on what a picture file may make us allocate. Header values are untrusted, so a picture
// that claims more is refused before anything of its size is allocated.
struct PictureLimits {
    int maxSide = 16384; // pixels on either side
    int maxMegabytes =
        1024; // one decoded 32-bit image; 16384 x 16384 fits, and so do 100 MP photos
};

PictureLimits pictureLimits();
// Lowered by the fuzzer so that hostile headers stay within its memory budget.
void setPictureLimits(const PictureLimits& limits);

namespace tossly::picture {

// Throws ReadFailure unless the size is within the limits and not empty.
void checkPictureSize(QSize size);

} // namespace tossly::picture
