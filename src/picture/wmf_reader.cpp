#include "picture/wmf_reader.h"

#include "picture/metafile_reader.h"
#include "picture/picture_limits.h"
#include "picture/read_failure.h"

#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace tossly::picture {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kMetaHeaderSize = 18;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr int kScreenDpi = 96;
constexpr double kPointsPerInch = 72.0; // libwmf's device unit for placeable metafiles

struct Placeable {
    int left, top, right, bottom, unitsPerInch;
};

// The window origin that the metafile sets first, or (0, 0).
QPoint windowOrigin(const QByteArray& data) {
    qsizetype at = kPlaceableSize + 2 * static_cast<qsizetype>(leU16(data, kPlaceableSize + 2));
    while (at <= data.size() - 6) {
        const std::uint32_t words = leU32(data, at);
        const std::uint16_t function = leU16(data, at + 4);
        if (words < 3 || function == 0 ||
            words > static_cast<std::uint64_t>(data.size() - at) / 2) {
            break;
        }
        if (function == kSetWindowOrg && words >= 5) {
            return QPoint(leI16(data, at + 8), leI16(data, at + 6));
        }
        at += 2 * static_cast<qsizetype>(words);
    }
    return QPoint(0, 0);
}

// libwmf sizes its buffers from the header's counts before reading any record, so counts that
// the file cannot back are refused here.
void checkMetaHeader(const QByteArray& data) {
    const qsizetype at = kPlaceableSize;
    const std::uint16_t type = leU16(data, at);
    const std::uint16_t headerWords = leU16(data, at + 2);
    const std::uint16_t objects = leU16(data, at + 10);
    const std::uint32_t maxRecordWords = leU32(data, at + 12);
    const std::uint64_t bytes = static_cast<std::uint64_t>(data.size());
    if ((type != 1 && type != 2) || headerWords != kMetaHeaderSize / 2 ||
        2ULL * maxRecordWords > bytes || 6ULL * objects > bytes) {
        throw ReadFailure("The metafile header is damaged");
    }
}

// Owns one libwmf session; libwmf frees everything it handed out when the session ends.
class WmfSession {
public:
    WmfSession() {
        wmfAPI_Options options{};
        options.function = wmf_svg_function;
        // Quiet: libwmf would otherwise print its complaints to the error stream.
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        const wmf_error_t err = wmf_api_create(&api_, flags, &options);
        if (err != wmf_E_None) {
            if (api_ != nullptr) {
                wmf_api_destroy(api_);
            }
            throw ReadFailure("The metafile converter cannot start");
        }
    }
    ~WmfSession() { wmf_api_destroy(api_); }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;

    wmfAPI* api() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
};

void check(wmf_error_t err) {
    if (err != wmf_E_None) {
        throw ReadFailure(err == wmf_E_InsMem ? "Out of memory" : "The metafile is damaged");
    }
}

QByteArray convertToSvg(QByteArray contents, const wmfD_Rect& frame, QSize size) {
    WmfSession session;
    wmfAPI* api = session.api();
    check(wmf_mem_open(api, reinterpret_cast<unsigned char*>(contents.data()),
                       static_cast<long>(contents.size())));
    wmfD_Rect drawn{};
    check(wmf_scan(api, 0, &drawn));

    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    if (device->out == nullptr) {
        throw ReadFailure("Out of memory");
    }
    device->Description = nullptr;
    device->bbox = frame; // the picture's frame, not the drawn extent, fills the canvas
    device->width = static_cast<unsigned>(size.width());
    device->height = static_cast<unsigned>(size.height());
    device->flags |= WMF_SVG_INLINE_IMAGES; // never write image files beside us
    {
        const CNumericLocale numbers;
        check(wmf_play(api, 0, &drawn));
    }

    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, device->out, &text, &length);
    device->out = nullptr;
    if (text == nullptr) {
        throw ReadFailure("The metafile cannot be converted");
    }
    // The text stays libwmf's: copy it before the session ends.
    QByteArray svg(text, static_cast<qsizetype>(length));
    // libwmf fills at half opacity whenever the background mode is transparent, which is common
    // in metafiles; that mode only concerns hatches and text backgrounds, so fills stay opaque.
    svg.replace("fill-opacity:0.5;", "fill-opacity:1.0;");
    return svg;
}

} // namespace

bool isPlaceableWindowsMetafile(const QByteArray& data) {
    return data.size() >= kPlaceableSize && leU32(data, 0) == kPlaceableKey;
}

QImage readWindowsMetafile(const QByteArray& data) {
    if (data.size() < kPlaceableSize + kMetaHeaderSize) {
        throw ReadFailure("The metafile is truncated");
    }
    checkMetaHeader(data);
    const Placeable p{leI16(data, 6), leI16(data, 8), leI16(data, 10), leI16(data, 12),
                      leU16(data, 14)};
    if (p.unitsPerInch == 0) {
        throw ReadFailure("The metafile header is damaged");
    }
    const long long width = scaledSize(p.right - p.left, kScreenDpi, p.unitsPerInch);
    const long long height = scaledSize(p.bottom - p.top, kScreenDpi, p.unitsPerInch);
    const QSize size(width > 0 ? static_cast<int>(width) : 0,
                     height > 0 ? static_cast<int>(height) : 0);
    checkPictureSize(size);

    // libwmf maps a placeable metafile's logical units to points from the window origin.
    const QPoint origin = windowOrigin(data);
    const double scale = kPointsPerInch / p.unitsPerInch;
    wmfD_Rect frame{};
    frame.TL.x = static_cast<float>((p.left - origin.x()) * scale);
    frame.TL.y = static_cast<float>((p.top - origin.y()) * scale);
    frame.BR.x = static_cast<float>((p.right - origin.x()) * scale);
    frame.BR.y = static_cast<float>((p.bottom - origin.y()) * scale);

    const QByteArray svg = convertToSvg(data, frame, size);
    return renderSvgPicture(svg, size, QRectF(QPointF(0, 0), QSizeF(size)));
}

} // namespace tossly::picture
