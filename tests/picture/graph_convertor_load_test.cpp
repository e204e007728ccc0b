/*
 * Tests how LoadPictureAsBitmap reads picture files into RGB32 images. The upper-cased extension
 * from pictureExtension picks the reader, and a name with no accepted extension gives a null
 * image. A missing file gives a copy of the fallback picture, which a provider can replace. Files
 * are written through the PictureFolderTest helpers and built with fixture encoders for BMP, JPEG,
 * GIF, icons and metafiles. Damaged, shortened or oversized files must raise EPictureError with
 * the file name and a reason, never give a partial picture, and transparent areas must show white.
 */
#include "load_test_support.h"
#include "picture/graph_convertor.h"

#include <QDir>

#include <vector>

namespace {

using fixtures::encode;
using fixtures::quadrants;

// The quadrant colours the fixture pictures are compared against, plus white for transparent
// areas.
const QRgb kRed = qRgb(230, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kBlue = qRgb(0, 0, 230);
const QRgb kYellow = qRgb(240, 220, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The quadrants' centres, for a picture of the given size.
void expectQuadrants(const QImage& image, int tolerance) {
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(near(image.pixel(w / 4, h / 4), kRed, tolerance));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, h / 4), kGreen, tolerance));
    EXPECT_TRUE(near(image.pixel(w / 4, 3 * h / 4), kBlue, tolerance));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, 3 * h / 4), kYellow, tolerance));
}

TEST(PictureExtension, IsTheUpperCasedTextFromTheLastDot) {
    // The extension starts at the last dot after the last '/', '\' or ':', so a dot in a folder
    // part gives no extension. A leading dot still counts, and a trailing dot gives just ".".
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", ".JPG"},   {"photo.Jpeg", ".JPEG"},    {"archive.tar.gz", ".GZ"},
        {"photo", ""},           {"my.pics/photo", ""},      {"my.pics\\photo", ""},
        {"c.d:photo", ""},       {"dir/.hidden", ".HIDDEN"}, {"ends.with.", "."},
        {"Ünïcode.bmp", ".BMP"},
    };
    for (const auto& [name, extension] : cases) {
        EXPECT_EQ(pictureExtension(name), extension) << name;
    }
}

class LoadPicture : public PictureFolderTest {};

TEST_F(LoadPicture, TheUpperCasedExtensionChoosesTheReader) {
    const QByteArray jpeg = encode(quadrants(40, 30), "jpeg");
    for (const char* name : {"photo.jpg", "photo.JPG", "photo.Jpeg"}) {
        const QImage image = LoadPictureAsBitmap(write(name, jpeg));
        EXPECT_EQ(image.size(), QSize(40, 30)) << name;
    }
    // These names give a null image rather than an error, even though the bytes are a readable
    // JPEG.
    for (const char* name : {"photo.jpe", "photo.png", "photo"}) {
        EXPECT_TRUE(LoadPictureAsBitmap(write(name, jpeg)).isNull()) << name;
    }
}

TEST_F(LoadPicture, AFileInADottedFolderHasNoExtension) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("my.pics"))));
    const std::string file = write("my.pics/photo", encode(quadrants(8, 8), "bmp"));
    EXPECT_TRUE(LoadPictureAsBitmap(file).isNull());
}

TEST_F(LoadPicture, AMissingFileGivesACopyOfTheFallbackWhateverItsName) {
    // A folder named folder.bmp exists, so a path that is present but is not a file also gets the
    // fallback.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("folder.bmp"))));
    const QImage fallback = DefaultPicture().convertToFormat(QImage::Format_RGB32);
    for (const std::string& name :
         {path("x.png"), path("x.jpg"), path("x"), path("no/such/folder/x.bmp"), path("folder.bmp"),
          std::string()}) {
        QImage image = LoadPictureAsBitmap(name);
        ASSERT_EQ(image.size(), QSize(105, 106)) << name;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image, fallback) << name;
        image.fill(Qt::black); // the caller's own copy
        EXPECT_EQ(DefaultPicture().convertToFormat(QImage::Format_RGB32), fallback);
    }
}

TEST(DefaultPictureTest, IsTheBuiltInGlobe) {
    const QImage globe = DefaultPicture();
    ASSERT_EQ(globe.size(), QSize(105, 106));
    EXPECT_EQ(globe, builtInDefaultPicture());
    EXPECT_EQ(globe.pixel(0, 0), kWhite); // outside the sphere
    const QRgb centre = globe.pixel(52, 53);
    EXPECT_NE(centre, kWhite);
    EXPECT_GT(qBlue(centre) + qGreen(centre), qRed(centre)); // sea or land, not a blank
}

TEST_F(LoadPicture, AProviderReplacesTheFallback) {
    QImage own(3, 2, QImage::Format_ARGB32);
    own.fill(qRgba(0, 0, 0, 0));
    own.setPixel(1, 1, qRgba(9, 8, 7, 255));
    // The provider's picture replaces the fallback. An empty picture from it falls back to the
    // built-in one, and nullptr restores the default.
    setDefaultPictureProvider([own] { return own; });
    const QImage image = LoadPictureAsBitmap(path("missing.bmp"));
    setDefaultPictureProvider([] { return QImage(); });
    const QImage withoutPicture = LoadPictureAsBitmap(path("missing.bmp"));
    // The provider is reset before any ASSERT, because a failing ASSERT returns at once and would
    // leave the provider set for later tests.
    setDefaultPictureProvider(nullptr);

    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(1, 1), qRgb(9, 8, 7));
    EXPECT_EQ(image.pixel(0, 0), kWhite); // transparent parts show white
    EXPECT_EQ(withoutPicture.size(), QSize(105, 106));
    EXPECT_EQ(DefaultPicture(), builtInDefaultPicture());
}

TEST_F(LoadPicture, ReadsABitmap) {
    const QImage image = LoadPictureAsBitmap(write("q.bmp", encode(quadrants(40, 30), "bmp")));
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // BMP is lossless, so the result must match the source exactly.
    EXPECT_EQ(image, quadrants(40, 30));
}

TEST_F(LoadPicture, ReadsANameByItsBytesWhateverTheEncoding) {
    const std::string file = path("") + "/\xE9t\xE9.bmp"; // Latin-1, not valid UTF-8
    fixtures::writeFile(file, encode(quadrants(4, 2), "bmp"));
    EXPECT_EQ(LoadPictureAsBitmap(file), quadrants(4, 2));
    // The same name with bad content must raise, and fileName must give back the exact name bytes.
    fixtures::writeFile(file, "not a bitmap");
    try {
        LoadPictureAsBitmap(file);
        ADD_FAILURE() << "a text file gave a bitmap";
    } catch (const EPictureError& e) {
        EXPECT_EQ(e.fileName(), file);
    }
}

TEST_F(LoadPicture, ReadsAJpeg) {
    const QImage image = LoadPictureAsBitmap(write("q.jpeg", encode(quadrants(64, 48), "jpeg")));
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // JPEG is lossy, so the centres are compared within a tolerance of 12.
    expectQuadrants(image, 12);
}

TEST_F(LoadPicture, ReadsTheFirstFrameOfAGif) {
    const std::vector<QRgb> palette = {kRed, kGreen, kBlue, qRgb(1, 2, 3)};
    const std::vector<unsigned char> first = {0, 1, 2, 1, 0, 3};
    const std::vector<unsigned char> second = {2, 2, 2, 2, 2, 2};
    // The second frame is all blue; only the first frame is read.
    const QImage image =
        LoadPictureAsBitmap(write("f.gif", fixtures::gif(3, 2, palette, {first, second}, 3)));
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    const QRgb want[] = {kRed, kGreen, kBlue, kGreen, kRed, kWhite}; // index 3 is transparent
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixel(i % 3, i / 3), want[i]) << i;
    }
}

TEST_F(LoadPicture, ReadsTheLargestImageOfAnIcon) {
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(kBlue);
    QImage large(48, 48, QImage::Format_ARGB32);
    large.fill(kRed);
    large.setPixel(5, 7, qRgba(0, 0, 0, 0));
    QImage middle(32, 32, QImage::Format_ARGB32);
    middle.fill(kGreen);
    // The largest image is chosen even though it is second in the file, and its transparent pixel
    // shows white.
    const QImage image = LoadPictureAsBitmap(write("i.ico", fixtures::ico({small, large, middle})));
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(20, 20), kRed);
    EXPECT_EQ(image.pixel(5, 7), kWhite);
}

TEST_F(LoadPicture, PhotosBeyondQtsDefaultAllocationLimitLoad) {
    QImage big(6000, 6000, QImage::Format_RGB32); // 144 MB decoded, above Qt's default 128 MB
    big.fill(qRgb(90, 120, 150));
    const QImage image = LoadPictureAsBitmap(write("big.jpg", encode(big, "jpeg", 50)));
    EXPECT_EQ(image.size(), QSize(6000, 6000));
}

struct BrokenCase {
    const char* name;
    QByteArray bytes;
    const char* reason; // empty: any reason
};

// Overwrites with.size() bytes starting at offset at, keeping the length, so one field is damaged
// in place.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

TEST_F(LoadPicture, BrokenFilesRaiseAndNameTheFile) {
    const QByteArray bmp = encode(quadrants(40, 30), "bmp");
    const QByteArray jpeg = encode(quadrants(40, 30), "jpeg");
    const QByteArray gif = fixtures::gif(3, 2, {kRed}, {{0, 0, 0, 0, 0, 0}});
    const QByteArray ico = fixtures::ico({quadrants(16, 16)});
    // The short cases cut into the headers. A BMP's file and info headers take 54 bytes, so 30
    // bytes stop inside them. A GIF's first 13 bytes are its header and screen descriptor, leaving
    // no image data. 6 + 16 keeps an icon's header and one directory entry, but no image.
    const BrokenCase cases[] = {
        {"text.bmp", "hello", "Not a bitmap file"},
        {"png.jpg", encode(quadrants(8, 8), "png"), "Not a JPEG file"},
        {"bmp.gif", bmp, "Not a GIF file"},
        {"empty.ico", QByteArray(), "Not an icon file"},
        {"junk.emf", QByteArray(200, 'x'), "Not a metafile"},
        {"empty.wmf", QByteArray(), "Not a metafile"},
        {"short.bmp", bmp.left(30), ""},
        {"header.jpg", jpeg.left(20), ""},
        {"short.gif", gif.left(13), ""},
        {"entries.ico", ico.left(6 + 16), ""},
        {"no_eof.emf", fixtures::emf({.withEof = false}), "The metafile is truncated"},
        {"description.emf", patched(fixtures::emf({}), 60, QByteArray("\x10\0\0\0\x58\0\0\0", 8)),
         "The metafile header is damaged"},
        {"bad_record.emf", patched(fixtures::emf({}), 92, QByteArray("\xff\xff\0\0", 4)),
         "The metafile has a damaged record"},
        {"short.wmf", fixtures::wmf({}).left(30), ""},
        {"max_record.wmf", patched(fixtures::wmf({}), 34, QByteArray("\0\0\0\x14", 4)),
         "The metafile header is damaged"}, // would make libwmf allocate 640 MB
        {"bad_record.wmf", patched(fixtures::wmf({}), 40, QByteArray("\xff\xff\xff\x7f", 4)), ""},
    };
    for (const BrokenCase& c : cases) {
        const std::string file = write(c.name, c.bytes);
        try {
            const QImage image = LoadPictureAsBitmap(file);
            ADD_FAILURE() << c.name << " gave a " << image.width() << " x " << image.height()
                          << " bitmap";
        } catch (const EPictureError& e) {
            EXPECT_EQ(e.fileName(), file);
            // An empty reason accepts any reason, but what() must still join the file name and
            // reason in the fixed form.
            if (*c.reason != '\0') {
                EXPECT_EQ(e.reason(), c.reason) << c.name;
            }
            EXPECT_EQ(std::string(e.what()), "Cannot read picture \"" + file + "\": " + e.reason());
        }
    }
}

// A file cut short, as an interrupted extraction leaves it, never gives a partly drawn picture.
TEST_F(LoadPicture, EveryShortenedFileRaisesOrGivesTheWholePicture) {
    const std::vector<QRgb> palette = {kRed, kGreen, kBlue};
    std::vector<unsigned char> first(20 * 10);
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<unsigned char>(i % 3);
    }
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"cut.bmp", encode(quadrants(12, 8), "bmp")},
        {"cut.jpg", encode(quadrants(16, 16), "jpeg")},
        {"cut.gif", fixtures::gif(20, 10, palette, {first, std::vector<unsigned char>(200, 2)})},
        {"cut.ico", fixtures::ico({quadrants(8, 8), quadrants(16, 16)})},
        {"cut.emf", fixtures::emf({})},
        {"cut.wmf", fixtures::wmf({})},
    };
    for (const auto& [name, bytes] : files) {
        const QImage whole = LoadPictureAsBitmap(write(name, bytes));
        ASSERT_FALSE(whole.isNull()) << name;
        // Every prefix, from no bytes up to one byte short, is written under the same name. Each
        // must raise EPictureError or equal the whole picture; any other exception escapes and
        // fails the test.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            const std::string file = write(name, bytes.left(length));
            try {
                const QImage image = LoadPictureAsBitmap(file);
                EXPECT_EQ(image, whole) << name << " cut to " << length << " bytes";
            } catch (const EPictureError&) {
            }
        }
    }
}

TEST_F(LoadPicture, HeadersClaimingHugeOrEmptyPicturesAreRefused) {
    const QByteArray bmp = encode(quadrants(40, 30), "bmp");
    const QByteArray jpeg = encode(quadrants(40, 30), "jpeg");
    const QByteArray gif = fixtures::gif(3, 2, {kRed}, {{0, 0, 0, 0, 0, 0}});
    // 0xFF 0xC0 is JPEG's baseline start-of-frame marker. Its width field starts 7 bytes after the
    // marker, following the length, precision and height.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // Width fields are patched in place: offset 18 in a BMP, the big-endian field after the SOF
    // marker in a JPEG, and offset 6, the screen width, in a GIF. These wide sizes are refused
    // even though the 6000-pixel photo above loads, and zero sizes are refused as well.
    const BrokenCase cases[] = {
        {"wide.bmp", patched(bmp, 18, QByteArray("\x21\x4E\x00\x00", 4)), ""}, // 20001
        {"empty.bmp", patched(bmp, 18, QByteArray(4, '\0')), ""},
        {"wide.jpg", patched(jpeg, sof + 7, QByteArray("\x4E\x21", 2)), ""},
        {"wide.gif", patched(gif, 6, QByteArray("\x21\x4E", 2)), ""},
        {"wide.emf", fixtures::emf({.frame = QRect(0, 0, 500100, 1250)}), ""}, // 20004 px
        {"flat.emf", fixtures::emf({.frame = QRect(0, 0, 2500, 0)}), ""},
        {"wide.wmf", fixtures::wmf({.right = 32767, .unitsPerInch = 96}), ""},
        {"flat.wmf", fixtures::wmf({.bottom = 0}), ""},
    };
    for (const BrokenCase& c : cases) {
        // A refused size must throw, not return a null image.
        EXPECT_THROW(LoadPictureAsBitmap(write(c.name, c.bytes)), EPictureError) << c.name;
    }
}

} // namespace
