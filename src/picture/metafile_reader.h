#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>

namespace tossly::picture {

// Reads a Windows metafile of either kind: the content, not the extension, tells an enhanced
// metafile from a placeable Windows metafile, as one metafile class reads both.
// Throws ReadFailure.
QImage readMetafilePicture(const QByteArray& data);

// Helpers shared by the two metafile readers.

// Little-endian fields; the caller has checked that they lie inside the data.
std::uint16_t leU16(const QByteArray& data, qsizetype at);
std::uint32_t leU32(const QByteArray& data, qsizetype at);
inline std::int16_t leI16(const QByteArray& data, qsizetype at) {
    return static_cast<std::int16_t>(leU16(data, at));
}
inline std::int32_t leI32(const QByteArray& data, qsizetype at) {
    return static_cast<std::int32_t>(leU32(data, at));
}

// a * b / c rounded to nearest, for positive c; the natural size of a metafile in pixels.
long long scaledSize(long long a, long long b, long long c);

// While alive, numbers print with a decimal point on this thread whatever the user's locale, so
// that the converters' SVG text stays valid.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    void* cLocale_;
    void* previous_;
};

// Draws an SVG document onto a white RGB32 bitmap of the natural size, with the document's view
// box stretched over the target rectangle (in the bitmap's pixels).
QImage renderSvgPicture(const QByteArray& svg, QSize naturalSize, const QRectF& target);

} // namespace tossly::picture
