/*
 * Checks the answer frames. The base TO_ra shows "unknown" after ResetAnswer, "Random choice..."
 * after BeginChoice and "decide is A;B" after ShowAnswer, and TO_ra_descktop answers in the same
 * way. TO_ra_yesorno turns a pair of dice into YES when the sum is 7 or more and NO otherwise. It
 * colours the caption and moves a 16-pixel pointer along a scale of six coloured shapes. Reset and
 * choice hide that pointer and turn the caption black.
 */
#include "frames/_ra_descktop.h"
#include "frames/_ra_yesorno.h"

#include <gtest/gtest.h>

namespace {

// Font colour of a NO answer.
const QColor Red(255, 0, 0);
// Font colour of a YES answer, and of Label2 on the scale.
const QColor Lime(0, 255, 0);

// Pointer's left edge for each sum from 2 to 12, on the design layout.
const int PointerLeft[13] = {0, 0, 90, 112, 167, 189, 244, 266, 321, 343, 398, 420, 475};

} // namespace

// Each call replaces the caption whatever came before, so two ShowAnswer calls in a row each show
// their own pair.
TEST(TO_ra, BaseLooks) {
    TO_ra frame;
    frame.ResetAnswer();
    EXPECT_EQ(frame.Label1->caption(), "unknown");
    frame.BeginChoice();
    EXPECT_EQ(frame.Label1->caption(), "Random choice...");
    frame.ShowAnswer(3, 5);
    EXPECT_EQ(frame.Label1->caption(), "decide is 3;5");
    frame.ShowAnswer(6, 1);
    EXPECT_EQ(frame.Label1->caption(), "decide is 6;1");
}

// "Random choice..." is longer than "unknown", so a label that sizes itself to its text must get
// wider.
TEST(TO_ra, LabelTakesTheSizeOfItsText) {
    TO_ra frame;
    frame.ResetAnswer();
    const int shortWidth = frame.Label1->width();
    frame.BeginChoice();
    EXPECT_GT(frame.Label1->width(), shortWidth);
}

// A 40-pixel font must enlarge the label in both directions without any call that sets the caption
// again.
TEST(TO_ra, LabelFollowsAFontChange) {
    TO_ra frame;
    frame.ShowAnswer(3, 5);
    const QSize small = frame.Label1->size();
    QFont big = frame.Label1->font();
    big.setPixelSize(40);
    frame.Label1->setFont(big);
    EXPECT_GT(frame.Label1->width(), small.width());
    EXPECT_GT(frame.Label1->height(), small.height());
}

TEST(TO_ra_descktop, AnswersAsTheBase) {
    TO_ra_descktop frame;
    frame.ShowAnswer(2, 4);
    EXPECT_EQ(frame.Label1->caption(), "decide is 2;4");
}

// All 36 ordered pairs are tried. Sums of 7 to 12 come from 6+5+4+3+2+1 = 21 pairs and sums of 2
// to 6 from 1+2+3+4+5 = 15 pairs. For example, 3 and 4 give "YES. (3 + 4 = 7)" in lime, with the
// pointer at 266, the left edge of Shape4.
TEST(TO_ra_yesorno, AllThirtySixPairs) {
    TO_ra_yesorno frame;
    int yes = 0, no = 0;
    for (int A = 1; A <= 6; ++A) {
        for (int B = 1; B <= 6; ++B) {
            frame.ResetAnswer();
            frame.ShowAnswer(A, B);
            const int S = A + B;
            const bool isYes = S >= 7;
            (isYes ? yes : no)++;
            const QString expected =
                QString("%1. (%2 + %3 = %4)").arg(isYes ? "YES" : "NO").arg(A).arg(B).arg(S);
            EXPECT_EQ(frame.Label1->caption(), expected);
            EXPECT_EQ(frame.Label1->fontColor(), isYes ? Lime : Red) << A << "+" << B;
            EXPECT_TRUE(frame.Image_pointer->isVisibleTo(&frame));
            // The table's values follow the scale: an odd sum puts the pointer at a shape's left
            // edge and an even sum at its right edge less 16. Sum 7 gives Shape4 at 35 + 3·77 =
            // 266, and sum 8 gives 266 + 71 - 16 = 321.
            EXPECT_EQ(frame.Image_pointer->x(), PointerLeft[S]) << "sum " << S;
            EXPECT_EQ(frame.Image_pointer->y(), 98) << "the pointer moves only sideways";
        }
    }
    EXPECT_EQ(yes, 21);
    EXPECT_EQ(no, 15);
}

// 6 and 6 first move the pointer to the far right at 475, so the reset can be shown to hide the
// pointer without moving it.
TEST(TO_ra_yesorno, ResetAndChoiceHideThePointerInBlack) {
    TO_ra_yesorno frame;
    frame.ShowAnswer(6, 6);
    ASSERT_EQ(frame.Label1->caption(), "YES. (6 + 6 = 12)");

    frame.ResetAnswer();
    EXPECT_EQ(frame.Label1->caption(), "unknown");
    EXPECT_EQ(frame.Label1->fontColor(), QColor(Qt::black));
    EXPECT_FALSE(frame.Image_pointer->isVisibleTo(&frame));
    EXPECT_EQ(frame.Image_pointer->x(), 475) << "hiding keeps the pointer's place";

    // The pointer is shown first, so BeginChoice has to hide it again.
    frame.ShowAnswer(1, 1);
    frame.BeginChoice();
    EXPECT_EQ(frame.Label1->caption(), "Random choice...");
    EXPECT_EQ(frame.Label1->fontColor(), QColor(Qt::black));
    EXPECT_FALSE(frame.Image_pointer->isVisibleTo(&frame));
}

// Moving Shape4 changes where sums 7 and 8 land, so the pointer position is taken from the scale's
// current geometry and not from fixed numbers.
TEST(TO_ra_yesorno, PointerFollowsTheScaleAsItIsNow) {
    TO_ra_yesorno frame;
    frame.Shape4->move(300, frame.Shape4->y());
    frame.ShowAnswer(3, 4); // S = 7: left edge of Shape4
    EXPECT_EQ(frame.Image_pointer->x(), 300);
    frame.ShowAnswer(4, 4); // S = 8: right edge of Shape4
    EXPECT_EQ(frame.Image_pointer->x(), 300 + 71 - 16);
}

TEST(TO_ra_yesorno, LayoutAndColours) {
    TO_ra_yesorno frame;
    EXPECT_EQ(frame.size(), QSize(517, 182));
    const TShape* scale[] = {frame.Shape1, frame.Shape2, frame.Shape3,
                             frame.Shape4, frame.Shape5, frame.Shape6};
    const QColor colours[] = {QColor(255, 0, 0),   QColor(255, 200, 0), QColor(255, 240, 0),
                              QColor(255, 255, 0), QColor(220, 255, 0), QColor(0, 255, 0)};
    for (int i = 0; i < 6; ++i) {
        // The six scale shapes are 71 pixels wide, start 77 pixels apart (a 6-pixel gap) and go
        // from red through yellow to lime.
        EXPECT_EQ(scale[i]->geometry(), QRect(35 + 77 * i, 119, 71, 22));
        EXPECT_EQ(scale[i]->brushColor(), colours[i]);
    }
    EXPECT_EQ(frame.Image_pointer->size(), QSize(16, 16));
    EXPECT_EQ(frame.Label1->pos(), QPoint(105, 49));
    EXPECT_EQ(frame.Label2->fontColor(), Lime);
    EXPECT_EQ(frame.Label4->fontColor(), Red);
    // Label7 runs along the whole scale, from 35 to 35 + 5·77 + 71 = 491.
    EXPECT_EQ(frame.Label7->geometry(), QRect(35, 147, 456, 13));
}
