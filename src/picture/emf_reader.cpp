#include "picture/emf_reader.h"

#include "picture/metafile_reader.h"
#include "picture/picture_limits.h"
#include "picture/read_failure.h"

#include <emf2svg.h>

#include <cstdlib>
#include <memory>

namespace tossly::picture {

namespace {

constexpr std::uint32_t kRecordHeader = 1;
constexpr std::uint32_t kRecordEof = 14;
constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr qsizetype kHeaderSize = 88;            // up to and including szlMillimeters

struct Rect {
    long long left, top, right, bottom;
};

Rect rectAt(const QByteArray& data, qsizetype at) {
    return {leI32(data, at), leI32(data, at + 4), leI32(data, at + 8), leI32(data, at + 12)};
}

struct EmfHeader {
    Rect bounds; // drawn extent, device pixels
    Rect frame;  // picture frame, 0.01 mm
    long long deviceWidth, deviceHeight, millimetresWidth, millimetresHeight;
};

EmfHeader readHeader(const QByteArray& data) {
    return {rectAt(data, 8), rectAt(data, 24), leI32(data, 72),
            leI32(data, 76), leI32(data, 80),  leI32(data, 84)};
}

// Walks the record chain so that the converter only sees well-formed records that end with EOF.
void checkRecords(const QByteArray& data) {
    const std::uint64_t headerSize = leU32(data, 4);
    const std::uint64_t descriptionChars = leU32(data, 60);
    const std::uint64_t descriptionAt = leU32(data, 64);
    if (headerSize < kHeaderSize ||
        (descriptionChars != 0 && descriptionAt + 2 * descriptionChars > headerSize)) {
        throw ReadFailure("The metafile header is damaged");
    }
    qsizetype at = 0;
    while (at <= data.size() - 8) {
        const std::uint32_t type = leU32(data, at);
        const std::uint32_t size = leU32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > static_cast<std::uint64_t>(data.size() - at)) {
            throw ReadFailure("The metafile has a damaged record");
        }
        if ((type == kRecordHeader) != (at == 0)) {
            throw ReadFailure("The metafile has a damaged record");
        }
        if (type == kRecordEof) {
            return;
        }
        at += size;
    }
    throw ReadFailure("The metafile is truncated");
}

QSize naturalSize(const EmfHeader& h) {
    if (h.deviceWidth <= 0 || h.deviceHeight <= 0 || h.millimetresWidth <= 0 ||
        h.millimetresHeight <= 0) {
        throw ReadFailure("The metafile's reference device is damaged");
    }
    const long long width =
        scaledSize(h.frame.right - h.frame.left, h.deviceWidth, h.millimetresWidth * 100);
    const long long height =
        scaledSize(h.frame.bottom - h.frame.top, h.deviceHeight, h.millimetresHeight * 100);
    if (width <= 0 || height <= 0) {
        return QSize(0, 0);
    }
    constexpr long long kCap = 1 << 30; // far above any limit; keeps the size an int
    return QSize(static_cast<int>(std::min(width, kCap)), static_cast<int>(std::min(height, kCap)));
}

} // namespace

bool isEnhancedMetafile(const QByteArray& data) {
    return data.size() >= kHeaderSize && leU32(data, 0) == kRecordHeader &&
           leU32(data, 40) == kSignature;
}

QImage readEnhancedMetafile(const QByteArray& data) {
    checkRecords(data);
    const EmfHeader header = readHeader(data);
    const QSize size = naturalSize(header);
    checkPictureSize(size);

    // The converter wants a writable buffer of its own; zeros after the end stop its string scans.
    QByteArray contents = data + QByteArray(64, '\0');
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = false; // draw the plain records, as the system's metafile player does
    options.svgDelimiter = true;
    options.imgWidth = 0; // keep the device's pixels
    options.imgHeight = 0;
    char* out = nullptr;
    size_t outLength = 0;
    const CNumericLocale numbers;
    const int ok =
        emf2svg(contents.data(), static_cast<size_t>(data.size()), &out, &outLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (ok != 1 || out == nullptr) {
        throw ReadFailure("The metafile cannot be converted");
    }
    const QByteArray svg(out, static_cast<qsizetype>(outLength));

    // The document covers the drawn extent, in device pixels from the bounds' corner; place it
    // where that extent lies inside the frame.
    const double pxPerHundredthX =
        static_cast<double>(header.deviceWidth) / (header.millimetresWidth * 100.0);
    const double pxPerHundredthY =
        static_cast<double>(header.deviceHeight) / (header.millimetresHeight * 100.0);
    const double left = std::min(header.bounds.left, header.bounds.right);
    const double top = std::min(header.bounds.top, header.bounds.bottom);
    const QPointF origin(left - header.frame.left * pxPerHundredthX,
                         top - header.frame.top * pxPerHundredthY);
    const QSizeF extent(static_cast<double>(std::llabs(header.bounds.right - header.bounds.left)),
                        static_cast<double>(std::llabs(header.bounds.bottom - header.bounds.top)));
    return renderSvgPicture(svg, size, QRectF(origin, extent));
}

} // namespace tossly::picture
