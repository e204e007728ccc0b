/*
 * Checks the TRxDice die widget, mostly through its face sequence. setRotate(true) starts a spin
 * in which each tick shows a new face that is never the one already shown. setRotate(false) only
 * asks for a stop, and the next tick carries it out with one last face. Some tests call tick() by
 * hand for fixed, repeatable sequences, and others let the die's own timer run.
 */
#include "platform/SharedRandom.h"
#include "platform/TRxDice.h"

#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <vector>

// The table pins the rule for replacing a repeated face. A draw that differs from the shown face
// is kept as drawn. A draw equal to it becomes a neighbouring face: one lower, except that face 1
// becomes 2.
TEST(TRxDice, NextFaceReplacesARepeat) {
    struct Case {
        int shown, draw, expected;
    };
    const Case cases[] = {
        {1, 1, 2}, {2, 2, 1}, {3, 3, 2}, {6, 6, 5}, {4, 2, 2}, {1, 6, 6}, {6, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRxDice::nextFace(c.shown, c.draw), c.expected)
            << "shown " << c.shown << " draw " << c.draw;
}

TEST(TRxDice, TicksNeverRepeatAFaceAndReachEveryFace) {
    // A fixed seed makes the 20000-tick run repeatable.
    seedSharedRandom(12345);
    TRxDice die;
    die.setRotate(true);
    std::set<int> seen;
    int previous = die.Value();
    for (int i = 0; i < 20000; ++i) {
        die.tick();
        ASSERT_NE(die.Value(), previous) << "tick " << i;
        ASSERT_GE(die.Value(), 1);
        ASSERT_LE(die.Value(), 6);
        seen.insert(die.Value());
        previous = die.Value();
    }
    // Twenty thousand draws must reach each of the six faces at least once.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(TRxDice, RotateOffTakesOneLastFaceAtTheNextTick) {
    TRxDice die;
    die.setRotate(true);
    EXPECT_TRUE(die.spinning());
    die.setRotate(false);
    EXPECT_TRUE(die.spinning()) << "switching off only marks the end";
    const int before = die.Value();
    die.tick();
    EXPECT_FALSE(die.spinning());
    EXPECT_NE(die.Value(), before);
    const int last = die.Value();
    // The wait is longer than one timer interval, so an unchanged face shows that the timer really
    // stopped.
    QTest::qWait(150);
    EXPECT_EQ(die.Value(), last);
}

TEST(TRxDice, SpinsOnItsOwnTimerAndStopsWithinATick) {
    TRxDice die;
    // Each sample waits 70 ms, a little longer than the 60 ms interval, so more than one face is
    // expected across the ten samples.
    EXPECT_EQ(die.Interval(), 60);
    die.setRotate(true);
    std::set<int> faces;
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(70);
        faces.insert(die.Value());
    }
    EXPECT_GT(faces.size(), 1u);
    die.setRotate(false);
    // The stop takes effect at the die's next tick, well within the one-second bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !die.spinning(); }, 1000));
}

TEST(TRxDice, TwoDiceMadeTogetherRollDifferentSequences) {
    // No seed is set here; the two 50-face sequences only need to differ somewhere.
    TRxDice first, second;
    first.setRotate(true);
    second.setRotate(true);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) {
        first.tick();
        second.tick();
        a.push_back(first.Value());
        b.push_back(second.Value());
    }
    EXPECT_NE(a, b);
}

TEST(TRxDice, ValueOutsideTheFacesIsIgnored) {
    TRxDice die;
    die.setValue(4);
    // Both 0 and 7 fall outside 1 to 6, so the face set before them stays.
    die.setValue(0);
    die.setValue(7);
    EXPECT_EQ(die.Value(), 4);
}

TEST(TRxDice, AccessibleNameCarriesTheFace) {
    TRxDice die;
    die.setAccessibleLabel("First die");
    die.setValue(5);
    // The accessible name is the label, a colon and a space, then the current face.
    EXPECT_EQ(die.accessibleName(), QString("First die: 5"));
}
