#pragma once

#include <QImage>

class QIODevice;

namespace tossly::picture {

enum class RasterKind { Bitmap, Gif, Jpeg, Icon };

// Decodes a BMP, GIF (first frame), JPEG or ICO (largest image) with Qt's reader for that kind,
// never a reader guessed from the content. Throws ReadFailure.
QImage readRasterPicture(QIODevice& device, RasterKind kind);

} // namespace tossly::picture
