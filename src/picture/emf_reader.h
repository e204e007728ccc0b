#pragma once

#include <QByteArray>
#include <QImage>

namespace tossly::picture {

// True when the data begins with an enhanced metafile header.
bool isEnhancedMetafile(const QByteArray& data);

// Converts an enhanced metafile with libemf2svg and draws it at its natural size: the header's
// frame (in 0.01 mm) through the reference device's pixels per millimetre. Throws ReadFailure.
QImage readEnhancedMetafile(const QByteArray& data);

} // namespace tossly::picture
