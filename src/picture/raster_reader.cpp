#include "picture/raster_reader.h"

#include "picture/opaque_bitmap.h"
#include "picture/picture_limits.h"
#include "picture/read_failure.h"
#include "picture/watched_device.h"

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>

namespace tossly::picture {

namespace {

// How Qt's reader for a kind behaves at the end of a truncated file, when it does not fail.
enum class Truncation {
    Fails,      // the reader reports the error itself
    ShortRead,  // the reader asks for a whole row or run and stops when it gets less
    ReadsAtEnd, // the reader asks for more data after the last byte
};

struct KindInfo {
    const char* qtFormat;
    QByteArray magic;
    const char* notThisKind;
    Truncation truncation;
};

KindInfo kindInfo(RasterKind kind) {
    switch (kind) {
    case RasterKind::Bitmap:
        return {"bmp", QByteArray("BM"), "Not a bitmap file", Truncation::ShortRead};
    case RasterKind::Gif:
        return {"gif", QByteArray("GIF8"), "Not a GIF file", Truncation::ReadsAtEnd};
    case RasterKind::Jpeg:
        return {"jpeg", QByteArray("\xFF\xD8\xFF"), "Not a JPEG file", Truncation::ReadsAtEnd};
    case RasterKind::Icon:
        return {"ico", QByteArray("\x00\x00\x01\x00", 4), "Not an icon file", Truncation::Fails};
    }
    return {"", QByteArray(), "", Truncation::Fails};
}

std::string readerError(const QImageReader& reader) {
    const QString text = reader.errorString();
    return text.isEmpty() ? std::string("The picture data is damaged") : text.toStdString();
}

void applyAllocationLimit() {
    QImageReader::setAllocationLimit(pictureLimits().maxMegabytes);
}

// The header's size, when the reader can tell it without decoding.
void checkAnnouncedSize(const QImageReader& reader) {
    const QSize size = reader.size();
    if (size.isValid()) {
        checkPictureSize(size);
    }
}

bool truncated(const WatchedDevice& device, Truncation truncation) {
    switch (truncation) {
    case Truncation::Fails:
        return false;
    case Truncation::ShortRead:
        return device.askedPastEnd();
    case Truncation::ReadsAtEnd:
        return device.askedAtEnd();
    }
    return false;
}

// Never a partly drawn picture: a reader that ran out of data is a failure.
QImage readOne(QImageReader& reader, WatchedDevice& device, Truncation truncation) {
    checkAnnouncedSize(reader);
    device.resetWatch(); // telling the size may have scanned the whole file
    QImage image;
    if (!reader.read(&image)) {
        throw ReadFailure(readerError(reader));
    }
    if (truncated(device, truncation)) {
        throw ReadFailure("The file is truncated");
    }
    checkPictureSize(image.size());
    return image;
}

QImage readLargestIcon(QImageReader& reader, WatchedDevice& device, Truncation truncation) {
    const int count = reader.imageCount();
    if (count <= 0) {
        throw ReadFailure(readerError(reader));
    }
    QImage largest;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) {
            throw ReadFailure("The icon's image " + std::to_string(i) + " cannot be found");
        }
        QImage image = readOne(reader, device, truncation);
        const long long area = 1LL * image.width() * image.height();
        if (largest.isNull() || area > 1LL * largest.width() * largest.height()) {
            largest = image;
        }
    }
    return largest;
}

} // namespace

QImage readRasterPicture(QIODevice& device, RasterKind kind) {
    const KindInfo info = kindInfo(kind);
    if (!device.peek(info.magic.size()).startsWith(info.magic)) {
        throw ReadFailure(info.notThisKind);
    }
    applyAllocationLimit();
    WatchedDevice watched(device);
    if (!watched.openAtStart()) {
        throw ReadFailure("Cannot read the file: " + device.errorString().toStdString());
    }
    QImageReader reader(&watched, info.qtFormat);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage image = kind == RasterKind::Icon
                             ? readLargestIcon(reader, watched, info.truncation)
                             : readOne(reader, watched, info.truncation);
    return toOpaqueBitmap(image);
}

} // namespace tossly::picture
