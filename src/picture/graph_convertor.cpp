/*
 * Loads picture files of several formats as opaque 32-bit bitmaps and scales bitmaps into boxes.
 * LoadPictureAsBitmap tests that the file exists, maps the upper-cased extension to a kind and
 * dispatches. Raster kinds read from the open QFile, while metafiles are read whole and passed as
 * bytes. Read failures and allocation failures from the readers are rewrapped as EPictureError
 * with the file name. FitBitmap works out a proportional size and then samples the source by
 * nearest pixel centre.
 */
#include "picture/graph_convertor.h"

#include "picture/metafile_reader.h"
#include "picture/opaque_bitmap.h"
#include "picture/raster_reader.h"
#include "picture/read_failure.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace tossly::picture;

namespace {

enum class PictureKind { Bitmap, Metafile, Gif, Jpeg, Icon };

// This expects the upper-cased form from pictureExtension. Example: "x.jpeg" gives ".JPEG", which
// maps to Jpeg. Any other extension gives nullopt.
std::optional<PictureKind> kindOf(const std::string& extension) {
    if (extension == ".BMP") {
        return PictureKind::Bitmap;
    }
    if (extension == ".WMF" || extension == ".EMF") {
        return PictureKind::Metafile;
    }
    if (extension == ".GIF") {
        return PictureKind::Gif;
    }
    if (extension == ".JPG" || extension == ".JPEG") {
        return PictureKind::Jpeg;
    }
    if (extension == ".ICO") {
        return PictureKind::Icon;
    }
    return std::nullopt;
}

// Opens by the name's own bytes, whatever the locale's encoding.
void openFile(QFile& file, const std::string& fileName) {
    // open() takes the name's bytes unchanged, with no conversion through QString.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw ReadFailure(std::string("Cannot open the file: ") + std::strerror(errno));
    }
    // With AutoCloseHandle the QFile owns the descriptor from here on. Only if it fails to take it
    // over is the descriptor closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ReadFailure("Cannot open the file: " + file.errorString().toStdString());
    }
}

QByteArray readAll(QFile& file) {
    QByteArray data = file.readAll();
    // The error test tells a read failure apart from a genuinely short file, which would otherwise
    // both just give fewer bytes.
    if (file.error() != QFileDevice::NoError) {
        throw ReadFailure("Cannot read the file: " + file.errorString().toStdString());
    }
    return data;
}

QImage readPicture(const std::string& fileName, PictureKind kind) {
    QFile file;
    openFile(file, fileName);
    switch (kind) {
    case PictureKind::Bitmap:
        return readRasterPicture(file, RasterKind::Bitmap);
    case PictureKind::Gif:
        return readRasterPicture(file, RasterKind::Gif);
    case PictureKind::Jpeg:
        return readRasterPicture(file, RasterKind::Jpeg);
    case PictureKind::Icon:
        return readRasterPicture(file, RasterKind::Icon);
    case PictureKind::Metafile:
        return readMetafilePicture(readAll(file));
    }
    // Reached only for a value outside the enumerators.
    return QImage();
}

bool fileExists(const std::string& fileName) {
    std::error_code error;
    // The error_code overload does not throw, so an unreadable path, a directory or a missing file
    // all count as absent and lead to the fallback picture.
    return std::filesystem::is_regular_file(std::filesystem::path(fileName), error);
}

} // namespace

std::string pictureExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // Examples: "dir.v1/photo" finds the dot, but a "/" follows it, so the result is empty.
    // "x.Jpg" gives ".JPG". Only ASCII a to z are upper-cased.
    if (dot == std::string::npos || fileName.find_first_of("\\:/", dot) != std::string::npos) {
        return std::string();
    }
    std::string extension = fileName.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

QImage LoadPictureAsBitmap(const std::string& FileName) {
    // The existence test comes first: a missing file gives the fallback, whatever its name.
    if (!fileExists(FileName)) {
        // copy() gives the caller pixels of its own. DefaultPicture shares its pixels, and
        // toOpaqueBitmap returns an RGB32 image without copying.
        return toOpaqueBitmap(DefaultPicture()).copy();
    }
    const std::optional<PictureKind> kind = kindOf(pictureExtension(FileName));
    if (!kind) {
        // An existing file with an unlisted extension gives a null image, not an error.
        return QImage();
    }
    try {
        return readPicture(FileName, *kind);
    } catch (const ReadFailure& failure) {
        // The reader's text becomes the reason part of the EPictureError message.
        throw EPictureError(FileName, failure.what());
    } catch (const std::bad_alloc&) {
        throw EPictureError(FileName, "Out of memory");
    }
}

QImage FitBitmap(const QImage& Bitmap, int BoxHeight, int BoxWidth) {
    const int srcH = Bitmap.height();
    const int srcW = Bitmap.width();
    if (srcH <= 0 || srcW <= 0 || BoxHeight <= 0 || BoxWidth <= 0) {
        // Any side of zero or less gives a null image before any division.
        return QImage();
    }
    // The ratios and the division in extended precision, R as a double, then truncation: a
    // 500 x 50 picture in a box 10 high and 100 wide gives 99 x 10.
    const long double boxRatio = static_cast<long double>(BoxHeight) / BoxWidth;
    const long double srcRatio = static_cast<long double>(srcH) / srcW;
    int height = BoxHeight;
    int width = BoxWidth;
    if (srcRatio >= boxRatio) {
        // The source is at least as tall, relative to its width, as the box, so height takes the
        // box's height and width shrinks. Otherwise the roles swap. Example: a source 100 wide and
        // 50 high in a box 100 x 100 gives r 2, so the height becomes 50 and the width stays 100.
        const double r = static_cast<double>(static_cast<long double>(srcH) / srcW);
        width = static_cast<int>(
            std::min<long double>(std::trunc(BoxHeight / static_cast<long double>(r)), BoxWidth));
    } else {
        const double r = static_cast<double>(static_cast<long double>(srcW) / srcH);
        height = static_cast<int>(
            std::min<long double>(std::trunc(BoxWidth / static_cast<long double>(r)), BoxHeight));
    }
    // Truncation can reach zero. Example: a source 1 wide and 10000 high in a 10 x 10 box gives a
    // width of trunc(10 / 10000) = 0, so the result is a null image.
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    // This ensures 32-bit pixels, so each scan line can be read as QRgb values.
    const QImage source = toOpaqueBitmap(Bitmap);
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull()) {
        // A null result of a valid size means the allocation failed, reported as bad_alloc to the
        // caller.
        throw std::bad_alloc();
    }
    // Each result pixel takes the source pixel under its centre; only result pixels are visited.
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) {
        // Source column floor((2x + 1) * srcW / (2 * width)) is the one under the centre of result
        // column x. The products use 64 bits so large sides cannot overflow. Example: srcW 500 and
        // width 99 map x 0 to 2 and x 98 to 497.
        columns[x] = static_cast<int>((2LL * x + 1) * srcW / (2LL * width));
    }
    for (int y = 0; y < height; ++y) {
        const int row = static_cast<int>((2LL * y + 1) * srcH / (2LL * height));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            out[x] = in[columns[x]];
        }
    }
    return result;
}
