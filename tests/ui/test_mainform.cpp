/*
 * Drives the main window as the user would and checks the roll cycle. SBon toggles the roll: the
 * dice spin and every frame shows "Random choice...". A second click stops the roll and arms
 * Timer1. When that wait ends, only the frame on the current page answers from RxDice1 and
 * RxDice2, while the frames on the other pages read "unknown". Later clicks, page changes and exit
 * are checked against this wait.
 */
#include "app/mainform.h"
#include "app/startup.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window as start-up makes it, shown, for each test.
class MainForm : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateForms builds the global Fmain. Waiting until the window is exposed lets the
        // synthesized mouse and key events reach it.
        CreateForms();
        Fmain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Fmain));
    }
    // Forms are destroyed after each test, so each test starts from the start-up state.
    void TearDown() override { DestroyForms(); }

    void clickRoll() { QTest::mouseClick(Fmain->SBon, Qt::LeftButton); }

    QString yesornoText() const { return Fmain->O_ra_yesorno1->Label1->caption(); }
    QString urlText() const { return Fmain->O_ra_url1->Label1->caption(); }
    QString desckText() const { return Fmain->O_ra_descktop1->Label1->caption(); }

    // Timer1 is inactive once the wait after a stop has ended and the answer has been given, or
    // skipped. The two-second bound fails the test instead of letting it hang.
    bool waitForIdle() {
        return QTest::qWaitFor([] { return !Fmain->Timer1->isActive(); }, 2000);
    }

    void expectAllReset() {
        EXPECT_EQ(yesornoText(), "unknown");
        EXPECT_EQ(urlText(), "unknown");
        EXPECT_EQ(desckText(), "unknown");
    }

    // Builds the yes-or-no frame's text from the same formula as the frame. Faces 6 and 1 give
    // "YES. (6 + 1 = 7)".
    static QString yesNoAnswer(int A, int B) {
        const int S = A + B;
        return QString("%1. (%2 + %3 = %4)").arg(S >= 7 ? "YES" : "NO").arg(A).arg(B).arg(S);
    }
};

} // namespace

TEST_F(MainForm, StartState) {
    EXPECT_EQ(Fmain->windowTitle(), "Tossly");
    EXPECT_EQ(Fmain->size(), QSize(568, 371));
    // Equal minimum and maximum sizes fix the window at 568 by 371.
    EXPECT_EQ(Fmain->minimumSize(), Fmain->maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(Fmain->Rolling());
    EXPECT_FALSE(Fmain->SBon->isChecked());
    EXPECT_FALSE(Fmain->Timer1->isActive());
    EXPECT_EQ(Fmain->RxDice1->Value(), 6);
    EXPECT_EQ(Fmain->RxDice2->Value(), 1);
    EXPECT_FALSE(Fmain->RxDice1->spinning());
    EXPECT_EQ(Fmain->PageControl1->currentWidget(), Fmain->TabSheet_yesorno);
    expectAllReset();
    EXPECT_TRUE(Fmain->PageControl1->isTabVisible(0));
    EXPECT_TRUE(Fmain->PageControl1->isTabVisible(1));
    // The third tab exists but is hidden, so only two pages can be chosen.
    EXPECT_FALSE(Fmain->PageControl1->isTabVisible(2));
    EXPECT_EQ(Fmain->PageControl1->tabText(0), "Yes or No");
    EXPECT_EQ(Fmain->PageControl1->tabText(1), "Random Picture");
}

TEST_F(MainForm, ComponentsAtTheirPlaces) {
    struct Place {
        const char* name;
        QRect rect;
    };
    const Place places[] = {
        {"Shape1", {21, 14, 106, 106}},        {"Shape2", {133, 14, 106, 106}},
        {"RxDice1", {42, 35, 66, 66}},         {"RxDice2", {154, 35, 66, 66}},
        {"Shape5", {245, 21, 309, 92}},        {"Shape3", {249, 25, 301, 84}},
        {"SBon", {273, 14, 50, 50}},           {"SB_gol", {329, 14, 50, 50}},
        {"SB_settings", {420, 70, 50, 50}},    {"SB_exit", {476, 70, 50, 50}},
        {"PageControl1", {21, 147, 533, 204}}, {"Bevel1", {0, 0, 568, 134}},
    };
    for (const Place& p : places) {
        // Widgets are looked up by object name, so renaming one fails this test with that name in
        // the message.
        auto* w = Fmain->findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.rect) << p.name;
    }
    EXPECT_EQ(Fmain->Label_url->pos(), QPoint(434, 13));
    EXPECT_EQ(Fmain->Label_about->pos(), QPoint(308, 99));
    EXPECT_EQ(Fmain->Label_about->caption(), "about...");
    EXPECT_EQ(Fmain->SBon->toolTip(), "Roll dice");
    EXPECT_EQ(Fmain->SB_gol->toolTip(), "Gamble on-line");
    EXPECT_EQ(Fmain->SB_settings->toolTip(), "Settongs");
    EXPECT_EQ(Fmain->SB_exit->toolTip(), "Exit");
    EXPECT_EQ(Fmain->O_ra_yesorno1->geometry(), QRect(3, -4, 517, 182));
}

TEST_F(MainForm, RollStopAndAnswer) {
    clickRoll();
    EXPECT_TRUE(Fmain->Rolling());
    EXPECT_TRUE(Fmain->SBon->isChecked());
    EXPECT_TRUE(Fmain->RxDice1->spinning());
    EXPECT_TRUE(Fmain->RxDice2->spinning());
    EXPECT_EQ(yesornoText(), "Random choice...");
    EXPECT_EQ(urlText(), "Random choice...");
    EXPECT_EQ(desckText(), "Random choice...");
    EXPECT_FALSE(Fmain->O_ra_yesorno1->Image_pointer->isVisible());

    // The wait lets the dice spin on their own timers for a while before the stop.
    QTest::qWait(150);
    clickRoll();
    EXPECT_FALSE(Fmain->Rolling());
    EXPECT_FALSE(Fmain->SBon->isChecked());
    // Stopping does not answer at once; it arms Timer1, and the answer comes when that wait ends.
    EXPECT_TRUE(Fmain->Timer1->isActive());
    EXPECT_EQ(yesornoText(), "Random choice...") << "no answer before the wait ends";

    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(Fmain->RxDice1->spinning());
    EXPECT_FALSE(Fmain->RxDice2->spinning());
    const int A = Fmain->RxDice1->Value(), B = Fmain->RxDice2->Value();
    EXPECT_EQ(yesornoText(), yesNoAnswer(A, B)) << "A from the first die, B from the second";
    EXPECT_TRUE(Fmain->O_ra_yesorno1->Image_pointer->isVisible());
    // Only the frame of the current page answers; the other pages' frames are back to "unknown".
    EXPECT_EQ(urlText(), "unknown");
    EXPECT_EQ(desckText(), "unknown");

    // The wait is longer than a die's tick, so unchanged faces show that both dice have stopped.
    QTest::qWait(200);
    EXPECT_EQ(Fmain->RxDice1->Value(), A) << "the faces stay after the answer";
    EXPECT_EQ(Fmain->RxDice2->Value(), B);
}

TEST_F(MainForm, NewRollDuringTheWaitKeepsTheTimerAndShowsTheChoice) {
    clickRoll();
    clickRoll(); // stop: the wait starts
    // The timer id identifies this particular arming, so an equal id later shows that the wait was
    // not restarted.
    const int timerId = Fmain->Timer1->timerId();
    QTest::qWait(50);
    clickRoll(); // a new roll within 300 ms
    EXPECT_TRUE(Fmain->Rolling());
    EXPECT_TRUE(Fmain->Timer1->isActive()) << "the wait stays armed";
    EXPECT_EQ(Fmain->Timer1->timerId(), timerId);

    // When the first wait ends while the new roll is still running, no answer is given. The
    // yes-or-no frame keeps showing the choice and the other frames read "unknown".
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(Fmain->Rolling()) << "the new roll goes on";
    EXPECT_TRUE(Fmain->RxDice1->spinning());
    EXPECT_EQ(yesornoText(), "Random choice...");
    EXPECT_EQ(urlText(), "unknown");
    EXPECT_EQ(desckText(), "unknown");

    // The new roll's own stop arms a fresh wait, and that wait answers as usual.
    clickRoll(); // its own stop answers as usual
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(yesornoText(), yesNoAnswer(Fmain->RxDice1->Value(), Fmain->RxDice2->Value()));
}

TEST_F(MainForm, StopDuringARunningWaitDoesNotRestartIt) {
    clickRoll();
    clickRoll();
    const int timerId = Fmain->Timer1->timerId();
    clickRoll();
    // This is a second stop while the first wait still runs. The unchanged id shows that the wait
    // keeps its original end time.
    clickRoll(); // a second stop while the first wait runs
    EXPECT_EQ(Fmain->Timer1->timerId(), timerId);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(yesornoText(), yesNoAnswer(Fmain->RxDice1->Value(), Fmain->RxDice2->Value()));
}

TEST_F(MainForm, PageChangeDuringTheWaitAnswersOnTheNewPage) {
    clickRoll();
    clickRoll();
    // Changing the page resets every frame at once, and the pending answer then goes to the newly
    // current url page.
    Fmain->PageControl1->setCurrentWidget(Fmain->TabSheet_url);
    expectAllReset();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(urlText(),
              QString("decide is %1;%2").arg(Fmain->RxDice1->Value()).arg(Fmain->RxDice2->Value()));
    EXPECT_EQ(yesornoText(), "unknown");
    EXPECT_EQ(desckText(), "unknown");
}

TEST_F(MainForm, PageChangeDuringARollResetsEveryFrame) {
    clickRoll();
    // A real click on the second tab goes through the tab bar, as the user's would.
    QTest::mouseClick(Fmain->PageControl1->tabBar(), Qt::LeftButton, {},
                      Fmain->PageControl1->tabBar()->tabRect(1).center());
    EXPECT_EQ(Fmain->PageControl1->currentWidget(), Fmain->TabSheet_url);
    expectAllReset();
    // The page change resets the frames but does not stop the roll.
    EXPECT_TRUE(Fmain->Rolling());
    EXPECT_TRUE(Fmain->RxDice1->spinning());
}

TEST_F(MainForm, StopWhileIdleShowsTheAnswerAgain) {
    // A stop that comes with no roll running still arms the wait. The answer then uses the start
    // faces 6 and 1.
    Fmain->SetRolling(false); // as the end of a sound arriving after a stop
    EXPECT_TRUE(Fmain->Timer1->isActive());
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(yesornoText(), yesNoAnswer(6, 1));
}

TEST_F(MainForm, SpaceAndEnterRollAsTheButtonWould) {
    Fmain->activateWindow();
    Fmain->setFocus();
    // Space starts a roll, Return stops it, and Enter starts the next one, so each key toggles
    // like the button.
    QTest::keyClick(Fmain, Qt::Key_Space);
    EXPECT_TRUE(Fmain->Rolling());
    EXPECT_TRUE(Fmain->SBon->isChecked());
    QTest::keyClick(Fmain, Qt::Key_Return);
    EXPECT_FALSE(Fmain->Rolling());
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(yesornoText(), yesNoAnswer(Fmain->RxDice1->Value(), Fmain->RxDice2->Value()));
    QTest::keyClick(Fmain, Qt::Key_Enter);
    EXPECT_TRUE(Fmain->Rolling());
}

TEST_F(MainForm, ExitDuringTheWaitEndsTheProgramWithoutAnAnswer) {
    clickRoll();
    clickRoll();
    // The click is queued so that it runs inside the message loop that exec() starts next.
    QTimer::singleShot(0, [] { QTest::mouseClick(Fmain->SB_exit, Qt::LeftButton); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "closing the main window ends the message loop";
    EXPECT_FALSE(Fmain->isVisible());
    // Closing the window ends the loop before the wait can answer, so the choice text stays.
    EXPECT_EQ(yesornoText(), "Random choice...");
}

TEST_F(MainForm, DiceAndAnswerHaveAccessibleNames) {
    // The dice carry the labels "First die" and "Second die", followed by their start faces.
    EXPECT_EQ(Fmain->RxDice1->accessibleName(), "First die: 6");
    EXPECT_EQ(Fmain->RxDice2->accessibleName(), "Second die: 1");
    Fmain->O_ra_yesorno1->ShowAnswer(3, 5);
    // The answer label's accessible name puts "Answer: " before the caption text.
    EXPECT_EQ(Fmain->O_ra_yesorno1->Label1->accessibleName(), "Answer: YES. (3 + 5 = 8)");
}
