#pragma once

#include <QByteArray>
#include <QImage>

namespace tossly::picture {

// True when the data begins with the placeable header's key.
bool isPlaceableWindowsMetafile(const QByteArray& data);

// Converts a placeable Windows metafile with libwmf's SVG layer and draws it at its natural
// size: the header's bounds at its units per inch, shown at 96 dots per inch.
// Throws ReadFailure.
QImage readWindowsMetafile(const QByteArray& data);

} // namespace tossly::picture
