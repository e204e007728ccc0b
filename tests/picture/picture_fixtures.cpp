/*
 * Builds picture files in memory, byte by byte, so the tests need no stored fixtures. Every
 * multi-byte field goes through put16 and put32, which write little-endian. emf and wmf write
 * their records first and then fill in totals: set32 patches the EMF byte and record counts, and
 * the WMF size and largest record come from the finished body. gif packs its pixels as nine-bit
 * LZW codes, and ico assembles the bitmap bodies before the directory that points at them.
 */
#include "picture_fixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <fstream>
#include <stdexcept>

namespace fixtures {

namespace {

// Only the low 16 bits are written, low byte first.
void put16(QByteArray& out, unsigned v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Overwrites four bytes already present at offset at, low byte first; the array does not grow.
void set32(QByteArray& out, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

// Red goes in the low byte, then green, then blue, and alpha is dropped: qRgb(200, 30, 40) becomes
// 0x00281EC8.
quint32 colorRef(QRgb c) {
    return static_cast<quint32>(qRed(c)) | (qGreen(c) << 8) | (qBlue(c) << 16);
}

// The size field counts the whole record in bytes, including its 8-byte type and size, so a header
// with 20 parameters is 88 bytes.
void emfRecord(QByteArray& out, int& records, quint32 type, const std::vector<quint32>& params) {
    put32(out, type);
    put32(out, static_cast<quint32>(8 + 4 * params.size()));
    for (quint32 p : params) {
        put32(out, p);
    }
    ++records;
}

// Sizes are in 16-bit words: 2 for the size, 1 for the function and 1 per parameter, so two
// parameters make 5 words (10 bytes). maxWords keeps the largest record for the header.
void wmfRecord(QByteArray& out, unsigned& maxWords, unsigned function,
               const std::vector<int>& params) {
    const unsigned words = static_cast<unsigned>(3 + params.size());
    put32(out, words);
    put16(out, function);
    for (int p : params) {
        put16(out, static_cast<unsigned>(p) & 0xffff);
    }
    maxWords = std::max(maxWords, words);
}

} // namespace

// The header record is written with zero byte and record counts, which are filled in once all
// records exist.
QByteArray emf(const EmfDrawing& s) {
    QByteArray out;
    int records = 0;
    const QRect b = s.bounds;
    const QRect f = s.frame;
    // bounds uses QRect's inclusive right() and bottom(), while the frame uses left + width and
    // top + height. The defaults give 20, 10, 59, 29 for the bounds and 0, 0, 2500, 1250 for the
    // frame.
    emfRecord(out, records, 1,
              {quint32(b.left()),
               quint32(b.top()),
               quint32(b.right()),
               quint32(b.bottom()),
               quint32(f.left()),
               quint32(f.top()),
               quint32(f.left() + f.width()),
               quint32(f.top() + f.height()),
               0x464D4520,
               0x10000,
               0 /* bytes */,
               0 /* records */,
               2 /* handles */,
               0,
               0,
               0,
               quint32(s.device.width()),
               quint32(s.device.height()),
               quint32(s.millimetres.width()),
               quint32(s.millimetres.height())});
    emfRecord(out, records, 39, {1, 0 /* BS_SOLID */, colorRef(s.color), 0}); // brush 1
    emfRecord(out, records, 37, {1});                                         // select it
    emfRecord(out, records, 37, {0x80000008});                                // NULL_PEN
    // The box goes out as given, so QRect(QPoint(20, 10), QPoint(60, 30)) writes 60 and 30 as
    // right and bottom.
    emfRecord(out, records, 43,
              {quint32(s.box.left()), quint32(s.box.top()), quint32(s.box.right()),
               quint32(s.box.bottom())});
    // Clearing withEof leaves the file without this last record.
    if (s.withEof) {
        emfRecord(out, records, 14, {0, 16, 20});
    }
    // The header holds 8 bytes of type and size, 16 of bounds, 16 of frame and 8 for the two
    // constants after them. That puts the byte total at offset 48 and the record count at 52.
    set32(out, 48, static_cast<quint32>(out.size()));
    set32(out, 52, static_cast<quint32>(records));
    return out;
}

// The body is built first because the standard header needs its length and its largest record.
QByteArray wmf(const WmfDrawing& s) {
    QByteArray body;
    unsigned maxWords = 0;
    // Parameters go last coordinate first: y before x here, height before width and bottom-right
    // before top-left below.
    if (s.setWindowOrigin) {
        wmfRecord(body, maxWords, 0x020B, {s.top, s.left});
    }
    wmfRecord(body, maxWords, 0x020C, {s.bottom - s.top, s.right - s.left});
    if (s.transparentBackground) {
        wmfRecord(body, maxWords, 0x0102, {1}); // SETBKMODE TRANSPARENT
    }
    const quint32 color = colorRef(s.color);
    // The colour's 32 bits split into two parameters, low half first.
    wmfRecord(body, maxWords, 0x02FC, {0, int(color & 0xffff), int(color >> 16), 0}); // brush 0
    wmfRecord(body, maxWords, 0x012D, {0});
    wmfRecord(body, maxWords, 0x02FA, {5 /* PS_NULL */, 0, 0, 0, 0}); // pen 1
    wmfRecord(body, maxWords, 0x012D, {1});
    wmfRecord(body, maxWords, 0x041B, {s.box.bottom(), s.box.right(), s.box.top(), s.box.left()});
    wmfRecord(body, maxWords, 0x0000, {});

    QByteArray out;
    // The 22-byte leading header holds a fixed 32-bit key, a zero 16-bit field and the four bounds
    // masked to 16 bits, so negative values are stored in two's complement. Units per inch, a zero
    // 32-bit field and the checksum follow.
    put32(out, 0x9AC6CDD7);
    put16(out, 0);
    put16(out, s.left & 0xffff);
    put16(out, s.top & 0xffff);
    put16(out, s.right & 0xffff);
    put16(out, s.bottom & 0xffff);
    put16(out, s.unitsPerInch);
    put32(out, 0);
    unsigned checksum = 0;
    // XOR of the ten 16-bit words before it, bytes 0 to 19.
    for (int i = 0; i < 20; i += 2) {
        checksum ^=
            static_cast<unsigned char>(out[i]) | (static_cast<unsigned char>(out[i + 1]) << 8);
    }
    put16(out, checksum);
    put16(out, 1);      // memory metafile
    put16(out, 9);      // header words
    put16(out, 0x0300); // version
    // The size covers the 18-byte standard header and the body but not the leading header: the
    // default 86-byte body gives (18 + 86) / 2 = 52 words.
    put32(out, static_cast<quint32>((18 + body.size()) / 2));
    put16(out, 2); // objects
    // In the default drawing the largest record is the pen record, at 8 words.
    put32(out, maxWords);
    put16(out, 0);
    return out + body;
}

// The global table always has 256 entries: palette entries past its size become black, and any
// beyond 256 are ignored.
QByteArray gif(int width, int height, const std::vector<QRgb>& palette,
               const std::vector<std::vector<unsigned char>>& frames, int transparentIndex) {
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0xF7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    for (const auto& frame : frames) {
        // When transparentIndex is 0 or more, an extension block naming that index comes before
        // each frame.
        if (transparentIndex >= 0) {
            out.append("\x21\xF9\x04", 3);
            out.append(char(0x01));
            put16(out, 10);
            out.append(char(transparentIndex));
            out.append(char(0));
        }
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append(char(0));
        // A minimum code size of 8 makes 256 the clear code and 257 the end code, and codes start
        // at 9 bits. After a clear the table holds 258 entries and each later literal adds one, so
        // 200 literals reach 457. That stays below 512, so the width never grows.
        out.append(char(8)); // minimum code size
        // Nine-bit codes throughout: a clear code every 200 literals keeps the table small.
        QByteArray lzw;
        quint32 bits = 0;
        int count = 0;
        // Codes are packed least significant bit first. Fewer than 8 bits wait after the loop, so
        // bits never holds more than 16.
        auto putCode = [&](unsigned code) {
            bits |= code << count;
            count += 9;
            while (count >= 8) {
                lzw.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.size(); ++i) {
            // i = 0 also emits a clear, so every frame's data starts with one.
            if (i % 200 == 0) {
                putCode(256);
            }
            putCode(frame[i]);
        }
        putCode(257);
        // The remaining bits of the end code fill one last byte, padded with zeros.
        if (count > 0) {
            lzw.append(char(bits & 0xff));
        }
        // Data goes out in sub-blocks of at most 255 bytes, each behind its length byte. The zero
        // byte after the loop ends the frame's data.
        for (qsizetype at = 0; at < lzw.size(); at += 255) {
            const QByteArray block = lzw.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// A 6-byte header carries the image count. One 16-byte directory entry per image follows, then the
// bodies in the same order.
QByteArray ico(const std::vector<QImage>& images) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    std::vector<QByteArray> bodies;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        QByteArray body;
        const int w = image.width();
        const int h = image.height();
        // Mask rows use one bit per pixel, padded to 4 bytes: width 4 gives (4 + 31) / 32 * 4 = 4
        // bytes per row.
        const int maskRow = (w + 31) / 32 * 4;
        put32(body, 40);
        put32(body, w);
        // The height is doubled to cover both the colour rows and the mask rows.
        put32(body, 2 * h);
        put16(body, 1);
        put16(body, 32);
        put32(body, 0);
        put32(body, w * h * 4 + maskRow * h);
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        // Rows go bottom-up, and each QRgb written little-endian yields the bytes blue, green,
        // red, alpha.
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                put32(body, image.pixel(x, y));
            }
        }
        body.append(QByteArray(maskRow * h, '\0'));
        bodies.push_back(body);
    }
    // Bodies start after the 6-byte header and 16 bytes per entry, for example at 38 for two
    // images.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Sizes of 256 or more are stored as 0.
        out.append(char(images[i].width() >= 256 ? 0 : images[i].width()));
        out.append(char(images[i].height() >= 256 ? 0 : images[i].height()));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<quint32>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(bodies[i].size());
    }
    for (const QByteArray& body : bodies) {
        out.append(body);
    }
    return out;
}

// quality is passed for every format; a failed write throws with Qt's error text.
QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        throw std::runtime_error("cannot encode fixture: " + writer.errorString().toStdString());
    }
    return bytes;
}

QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The halves split at width / 2, so an odd width gives the right half one more column:
            // width 3 leaves one left column and two right.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y,
                           bottom ? (right ? qRgb(240, 220, 0) : qRgb(0, 0, 230))
                                  : (right ? qRgb(0, 200, 0) : qRgb(230, 0, 0)));
        }
    }
    return image;
}

void writeFile(const std::string& path, const QByteArray& bytes) {
    // Any earlier content is truncated. The stream is checked once, after the write, so a failure
    // to open or to write both throw.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path);
    }
}

} // namespace fixtures
