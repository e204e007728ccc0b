#include "picture/raster_reader.h"

#include "picture/opaque_bitmap.h"
#include "picture/picture_limits.h"
#include "picture/read_failure.h"

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>

namespace tossly::picture {

namespace {

struct KindInfo {
    const char* qtFormat;
    QByteArray magic;
    const char* notThisKind;
};

KindInfo kindInfo(RasterKind kind) {
    switch (kind) {
    case RasterKind::Bitmap:
        return {"bmp", QByteArray("BM"), "Not a bitmap file"};
    case RasterKind::Gif:
        return {"gif", QByteArray("GIF8"), "Not a GIF file"};
    case RasterKind::Jpeg:
        return {"jpeg", QByteArray("\xFF\xD8\xFF"), "Not a JPEG file"};
    case RasterKind::Icon:
        return {"ico", QByteArray("\x00\x00\x01\x00", 4), "Not an icon file"};
    }
    return {"", QByteArray(), ""};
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

QImage readOne(QImageReader& reader) {
    checkAnnouncedSize(reader);
    QImage image;
    if (!reader.read(&image)) {
        throw ReadFailure(readerError(reader));
    }
    checkPictureSize(image.size());
    return image;
}

QImage readLargestIcon(QImageReader& reader) {
    const int count = reader.imageCount();
    if (count <= 0) {
        throw ReadFailure(readerError(reader));
    }
    QImage largest;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) {
            throw ReadFailure("The icon's image " + std::to_string(i) + " cannot be found");
        }
        QImage image = readOne(reader);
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
    QImageReader reader(&device, info.qtFormat);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage image = kind == RasterKind::Icon ? readLargestIcon(reader) : readOne(reader);
    return toOpaqueBitmap(image);
}

} // namespace tossly::picture
