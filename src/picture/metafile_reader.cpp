/*
 * Holds what both metafile readers share: little-endian field access, rounded size scaling, a
 * guard that puts the thread's numeric locale to C, and drawing of SVG text onto a white bitmap.
 * readMetafilePicture picks the reader by the data's first bytes. Each reader converts its
 * metafile to SVG and ends in renderSvgPicture, which checks the size against the limits before it
 * allocates.
 */
#include "picture/metafile_reader.h"

#include "picture/emf_reader.h"
#include "picture/picture_limits.h"
#include "picture/read_failure.h"
#include "picture/wmf_reader.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <clocale>
#include <locale.h>
#include <new>

namespace tossly::picture {

std::uint16_t leU16(const QByteArray& data, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    // The second byte is shifted left by 8. The unsigned char cast keeps bytes at 0x80 or above
    // from sign-extending.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t leU32(const QByteArray& data, qsizetype at) {
    return leU16(data, at) | (static_cast<std::uint32_t>(leU16(data, at + 2)) << 16);
}

CNumericLocale::CNumericLocale() : cLocale_(nullptr), previous_(nullptr) {
    // uselocale(0) only queries the thread's current locale. The duplicate serves as a base, so
    // every category except numbers stays as it was.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    // On success newlocale takes over base. On failure base is still the caller's to free, which
    // is done just below.
    locale_t c = base != nullptr ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
    if (c == nullptr) {
        if (base != nullptr) {
            freelocale(base);
        }
        throw std::bad_alloc();
    }
    cLocale_ = c;
    // The previous locale is stored for the destructor to restore, so guards must end in reverse
    // order of creation.
    previous_ = uselocale(c);
}

CNumericLocale::~CNumericLocale() {
    // The previous locale is restored before the C locale is freed, so the thread never uses a
    // freed locale.
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(cLocale_));
}

long long scaledSize(long long a, long long b, long long c) {
    // 128 bits: header fields of 32 bits each may not overflow the product.
    const __int128 product = static_cast<__int128>(a) * b;
    // This rounds half away from zero and relies on c > 0. Example: a 1000, b 96 and c 2540 give
    // 192000 + 2540 = 194540, divided by 5080 is 38. The exact value is 37.8. A negative a gives
    // -38.
    const __int128 rounded =
        product >= 0 ? (2 * product + c) / (2 * c) : -((-2 * product + c) / (2 * c));
    constexpr long long kCap = 1LL << 40; // far beyond any picture limit
    // The result is clamped to plus or minus 2^40, which keeps the narrowing to long long exact.
    return static_cast<long long>(rounded > kCap ? kCap : rounded < -kCap ? -kCap : rounded);
}

QImage renderSvgPicture(const QByteArray& svg, QSize naturalSize, const QRectF& target) {
    // The size is checked before the allocation, so a huge natural size fails with a message
    // instead of running out of memory.
    checkPictureSize(naturalSize);
    // Text in the drawing needs the font database, which only a running application provides.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw ReadFailure("Metafiles can only be drawn while the application runs");
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        throw ReadFailure("The metafile cannot be converted");
    }
    QImage image(naturalSize, QImage::Format_RGB32);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    // The image is filled white first, so parts the drawing does not cover, and the case where
    // nothing is drawn, come out white.
    image.fill(Qt::white);
    // An empty target or view box leaves a plain white bitmap. The painter lives in this block, so
    // painting ends before the image is returned.
    if (!target.isEmpty() && !renderer.viewBoxF().isEmpty()) {
        QPainter painter;
        if (!painter.begin(&image)) {
            throw ReadFailure("The metafile cannot be drawn");
        }
        renderer.render(&painter, target);
    }
    return image;
}

QImage readMetafilePicture(const QByteArray& data) {
    // The enhanced format is tested first. Data that matches neither header fails, whatever the
    // file's extension.
    if (isEnhancedMetafile(data)) {
        return readEnhancedMetafile(data);
    }
    if (isPlaceableWindowsMetafile(data)) {
        return readWindowsMetafile(data);
    }
    throw ReadFailure("Not a metafile");
}

} // namespace tossly::picture
