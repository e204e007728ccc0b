#pragma once

#include <QImage>

namespace tossly::picture {

// The image as a 32-bit RGB bitmap. Transparent parts show white, as a picture drawn onto a new
// white bitmap would. An image that is already RGB32 is returned without copying its pixels.
QImage toOpaqueBitmap(const QImage& image);

} // namespace tossly::picture
