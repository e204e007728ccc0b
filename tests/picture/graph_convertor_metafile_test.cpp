/*
 * Checks that LoadPictureAsBitmap turns enhanced and placeable Windows metafiles into 100 x 50
 * RGB32 bitmaps holding one filled box. Each test builds its file fresh with the fixtures writers
 * and saves it in the test's own folder. Most tests change one header field (frame, reference
 * device, bounds, units per inch, window origin) and then probe the same box with expectFilledBox,
 * so the expected pixels stay fixed while the coordinates move. Damaged files must raise
 * EPictureError while errorOutput captures descriptor 2. The last test loads the default drawings
 * with the thread in a decimal-comma locale.
 */
#include "load_test_support.h"
#include "picture/graph_convertor.h"

#include <QDir>
#include <QProcess>

#include <clocale>
#include <cstdio>
#include <functional>
#include <locale.h>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// The fixtures fill (20, 10)-(60, 30) of a 100 x 50 picture, right and bottom excluded.
void expectFilledBox(const QImage& image, QRgb color) {
    // On a wrong size the helper stops here, because every probe below assumes a 100 x 50 image.
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Three probes lie inside the box, one in the centre and two just within opposite corners. Six
    // lie outside, two or three pixels past each edge or near the image corners. Each channel may
    // miss by 2.
    const struct {
        int x, y;
        bool inside;
    } probes[] = {{40, 20, true},  {21, 11, true}, {58, 28, true},  {5, 5, false},  {18, 20, false},
                  {62, 20, false}, {40, 8, false}, {40, 32, false}, {95, 45, false}};
    for (const auto& p : probes) {
        EXPECT_TRUE(near(image.pixel(p.x, p.y), p.inside ? color : kWhite, 2))
            << "at " << p.x << "," << p.y;
    }
}

class LoadMetafile : public PictureFolderTest {};

TEST_F(LoadMetafile, EnhancedMetafileTakesTheSizeOfItsFrame) {
    const fixtures::EmfDrawing drawing; // drawn extent 40 x 20, frame 100 x 50 px
    expectFilledBox(LoadPictureAsBitmap(write("box.emf", fixtures::emf(drawing))), drawing.color);
}

TEST_F(LoadMetafile, EnhancedMetafileDrawsRelativeToItsFrame) {
    fixtures::EmfDrawing drawing;
    // The frame starts 2.5 mm in, which is 10 px at the default 4 px/mm. The box at (30, 20)-(70,
    // 40) therefore lands on (20, 10)-(60, 30) of the bitmap, and the 25 mm x 12.5 mm size still
    // gives 100 x 50.
    drawing.frame = QRect(250, 250, 2500, 1250); // begins at device pixel (10, 10)
    drawing.bounds = QRect(30, 20, 40, 20);
    drawing.box = QRect(QPoint(30, 20), QPoint(70, 40));
    expectFilledBox(LoadPictureAsBitmap(write("moved.emf", fixtures::emf(drawing))), drawing.color);
}

TEST_F(LoadMetafile, EnhancedMetafileSizeFollowsTheReferenceDevice) {
    fixtures::EmfDrawing drawing;
    drawing.device = QSize(2000, 1000);
    drawing.millimetres = QSize(254, 127);   // 7.874 px/mm
    drawing.frame = QRect(0, 0, 2540, 1270); // 25.4 mm x 12.7 mm
    const QImage image = LoadPictureAsBitmap(write("dense.emf", fixtures::emf(drawing)));
    // 25.4 mm at 7.874 px/mm is 200 px and 12.7 mm is 100 px, so the size follows the reference
    // device's pixels per millimetre.
    EXPECT_EQ(image.size(), QSize(200, 100));
}

TEST_F(LoadMetafile, PlaceableMetafileTakesTheSizeOfItsBounds) {
    const fixtures::WmfDrawing drawing; // 200 x 100 units at 192 per inch
    expectFilledBox(LoadPictureAsBitmap(write("box.wmf", fixtures::wmf(drawing))), drawing.color);
}

TEST_F(LoadMetafile, PlaceableMetafileFillsStayOpaqueOverATransparentBackgroundMode) {
    fixtures::WmfDrawing drawing;
    // Setting the transparent background mode must not make the filled box see-through.
    drawing.transparentBackground = true;
    expectFilledBox(LoadPictureAsBitmap(write("clear.wmf", fixtures::wmf(drawing))), drawing.color);
}

TEST_F(LoadMetafile, PlaceableMetafileDrawsRelativeToItsWindowOrigin) {
    fixtures::WmfDrawing drawing;
    drawing.left = 100;
    drawing.top = 50;
    drawing.right = 300;
    drawing.bottom = 150;
    // Minus the origin (100, 50), the box is (40, 20)-(120, 60) in units. At 2 units per pixel
    // (192 per inch against 96 dpi) it becomes (20, 10)-(60, 30).
    drawing.box = QRect(QPoint(140, 70), QPoint(220, 110));
    expectFilledBox(LoadPictureAsBitmap(write("moved.wmf", fixtures::wmf(drawing))), drawing.color);
}

TEST_F(LoadMetafile, PlaceableMetafileSizeFollowsItsUnitsPerInch) {
    fixtures::WmfDrawing drawing;
    drawing.right = 1440;
    drawing.bottom = 720;
    drawing.unitsPerInch = 1440; // twips: one inch by half an inch
    drawing.box = QRect(QPoint(100, 100), QPoint(200, 200));
    const QImage image = LoadPictureAsBitmap(write("twips.wmf", fixtures::wmf(drawing)));
    // 1440 x 720 twips is 1 x 0.5 inch, which at 96 dpi is 96 x 48.
    EXPECT_EQ(image.size(), QSize(96, 48));
}

TEST_F(LoadMetafile, TheContentTellsTheTwoMetafileKindsApart) {
    const fixtures::EmfDrawing drawing;
    // EMF bytes saved under a .wmf name must still load as an enhanced metafile.
    expectFilledBox(LoadPictureAsBitmap(write("enhanced.wmf", fixtures::emf(drawing))),
                    drawing.color);
}

// Everything written to the error stream while the work runs.
std::string errorOutput(const std::function<void()>& work) {
    // Earlier buffered output is flushed first so that it does not land in the capture.
    std::fflush(stderr);
    std::FILE* sink = std::tmpfile();
    // A copy of descriptor 2 restores the real error stream afterwards.
    const int saved = ::dup(2);
    if (sink == nullptr || saved < 0 || ::dup2(::fileno(sink), 2) < 0) {
        ADD_FAILURE() << "cannot redirect the error stream";
        return std::string();
    }
    work();
    // Flushing again moves anything the work left in stdio's buffer into the file before
    // descriptor 2 is put back.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::rewind(sink);
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(sink);
    return text;
}

TEST_F(LoadMetafile, DamagedPlaceableMetafilesRaiseWithoutWritingToTheErrorStream) {
    const QByteArray whole = fixtures::wmf({});
    QByteArray badRecord = whole;
    // Offset 50 is the size field of the second record: 22 bytes of leading header, 18 of standard
    // header and 10 for the window origin record.
    badRecord.replace(50, 4, QByteArray("\xff\x7f\xff\x7f", 4));
    // The first 60 bytes end right after the window extent record. Dropping the last 6 bytes
    // removes only the 3-word end record.
    const QByteArray damaged[] = {whole.left(60), whole.left(whole.size() - 6), badRecord};
    int raised = 0;
    const std::string output = errorOutput([&] {
        for (const QByteArray& bytes : damaged) {
            try {
                LoadPictureAsBitmap(write("damaged.wmf", bytes));
            } catch (const EPictureError&) {
                ++raised;
            }
        }
    });
    // Each of the three damaged files must raise EPictureError and write nothing to the error
    // stream.
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(output, "");
}

// A locale that writes numbers with a decimal comma must not break the converters' output.
TEST_F(LoadMetafile, DrawsTheSameUnderADecimalCommaLocale) {
    const std::string locales = path("locales");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locales)));
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8",
                                  QString::fromStdString(locales + "/de_DE.UTF-8")});
    // Exit code 1 is still accepted; only a timeout after 60 seconds or a higher code skips the
    // test.
    if (!localedef.waitForFinished(60000) || localedef.exitCode() > 1) {
        GTEST_SKIP() << "cannot build a German locale here";
    }
    // This thread alone takes the German numbers, as a German user's program would.
    qputenv("LOCPATH", QByteArray::fromStdString(locales));
    locale_t german;
    {
#if defined(__SANITIZE_ADDRESS__)
        // glibc keeps the search path of a locale loaded through LOCPATH for good.
        const __lsan::ScopedDisabler keptByGlibc;
#endif
        german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    }
    // LOCPATH is unset right away, so only this newlocale call searches the private folder.
    qunsetenv("LOCPATH");
    if (german == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "the German locale cannot be used";
    }
    // uselocale changes only this thread, and both pictures are loaded while it is in force.
    const locale_t previous = uselocale(german);
    char comma[16];
    // This number, checked after the locale is restored, shows that the German number format was
    // really active.
    std::snprintf(comma, sizeof comma, "%.1f", 1.5);
    fixtures::WmfDrawing wmfDrawing;
    fixtures::EmfDrawing emfDrawing;
    const QImage wmf = LoadPictureAsBitmap(write("box.wmf", fixtures::wmf(wmfDrawing)));
    const QImage emf = LoadPictureAsBitmap(write("box.emf", fixtures::emf(emfDrawing)));
    // The previous locale comes back before any assertion, since a failing ASSERT returns from the
    // test at once.
    uselocale(previous);
    freelocale(german);
    ASSERT_STREQ(comma, "1,5");
    expectFilledBox(wmf, wmfDrawing.color);
    expectFilledBox(emf, emfDrawing.color);
}

} // namespace
