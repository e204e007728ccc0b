/*
 * Tests FitBitmap, which scales a picture to fit a box given as height then width. It keeps the
 * proportions and fills one side of the box. The parameterised cases check result sizes. The other
 * tests check that pixels are picked by nearest sampling, that the source is left alone, that
 * transparency shows as white, and that an empty source or box gives a null image.
 */
#include "picture/graph_convertor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each pixel tells where it came from: red = column, green = row.
QImage coordinates(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // qRgb keeps only the low 8 bits, so coordinates above 255 wrap. The pixel checks only
            // use small pictures.
            image.setPixel(x, y, qRgb(x, y, 0));
        }
    }
    return image;
}

struct FitCase {
    // The box is given height before width, the same order FitBitmap takes it.
    int srcW, srcH, boxH, boxW, wantW, wantH;
};

class FitSizes : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitSizes, TouchesOneSideAndKeepsTheProportions) {
    const FitCase c = GetParam();
    const QImage fitted = FitBitmap(coordinates(c.srcW, c.srcH), c.boxH, c.boxW);
    EXPECT_EQ(fitted.width(), c.wantW);
    EXPECT_EQ(fitted.height(), c.wantH);
    EXPECT_EQ(fitted.format(), QImage::Format_RGB32);
}

// Expected sizes are truncated, not rounded. 105 x 106 scaled to height 141 is 139.67 wide and
// becomes 139. 640 x 480 scaled to width 141 is 105.75 high and is kept as 105.
INSTANTIATE_TEST_SUITE_P(
    Examples, FitSizes,
    ::testing::Values(FitCase{105, 106, 141, 141, 139, 141}, // the fallback picture
                      FitCase{640, 480, 141, 141, 141, 105}, FitCase{640, 480, 288, 386, 384, 288},
                      FitCase{300, 300, 141, 141, 141, 141}, // equal ratios keep the height
                      FitCase{500, 50, 10, 100, 99, 10},     // 0.1 as a double is above 0.1
                      FitCase{10, 20, 141, 141, 70, 141},    // enlarged
                      FitCase{4000, 3000, 141, 141, 141, 105},
                      FitCase{4000, 3000, 1080, 1920, 1440, 1080}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        // gtest needs a distinct name of letters, digits and underscores for each case, so the box
        // size is joined to the source size.
        const FitCase& c = info.param;
        return std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + "_into_" +
               std::to_string(c.boxW) + "x" + std::to_string(c.boxH);
    });

TEST(FitBitmap, ReducesByTakingThePixelUnderEachCentre) {
    // 6 x 3 into a box 2 high and 4 wide: columns 0, 2, 3, 5 and rows 0, 2 are kept.
    const QImage fitted = FitBitmap(coordinates(6, 3), 2, 4);
    ASSERT_EQ(fitted.size(), QSize(4, 2));
    const int columns[] = {0, 2, 3, 5};
    const int rows[] = {0, 2};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(fitted.pixel(x, y), qRgb(columns[x], rows[y], 0)) << x << "," << y;
        }
    }
}

TEST(FitBitmap, EnlargesByRepeatingPixels) {
    const QImage fitted = FitBitmap(coordinates(2, 2), 6, 6);
    ASSERT_EQ(fitted.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Each source pixel covers a 3 x 3 block of the result.
            EXPECT_EQ(fitted.pixel(x, y), qRgb(x / 3, y / 3, 0)) << x << "," << y;
        }
    }
}

TEST(FitBitmap, LeavesTheSourceAlone) {
    const QImage source = coordinates(8, 8);
    const QImage before = source.copy();
    QImage fitted = FitBitmap(source, 4, 4);
    // QImage shares data implicitly, so filling the result must not change the source.
    fitted.fill(Qt::black);
    EXPECT_EQ(source, before);
}

TEST(FitBitmap, TransparentPartsOfTheSourceShowWhite) {
    QImage source(2, 2, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixel(0, 0, qRgba(10, 20, 30, 255));
    const QImage fitted = FitBitmap(source, 2, 2);
    EXPECT_EQ(fitted.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(fitted.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(FitBitmap, NothingToFitGivesNoBitmap) {
    EXPECT_TRUE(FitBitmap(QImage(), 141, 141).isNull());
    EXPECT_TRUE(FitBitmap(coordinates(5, 5), 0, 141).isNull());
    EXPECT_TRUE(FitBitmap(coordinates(5, 5), 141, -3).isNull());
}

} // namespace
