#pragma once

#include "frames/_ra.h"
#include "frames/_ra_descktop.h"
#include "frames/_ra_yesorno.h"
#include "platform/TBevel.h"
#include "platform/TLabel.h"
#include "platform/TRxDice.h"
#include "platform/TShape.h"

#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

// The main window: two dice, the buttons and the pages of answers. It runs
// the roll cycle: the roll button starts the dice, a second press stops them,
// and 300 ms later the open page turns the two faces into an answer.
class TFmain : public QWidget {
public:
    explicit TFmain(QWidget* parent = nullptr);

    void SetRolling(bool Value);
    void ShowResult();
    void BeginAllChoices();
    void ResetAllAnswers();

    bool Rolling() const { return FRolling; }

    // Event handlers.
    void FormCreate();
    void SBonClick();
    void Timer1Timer();
    void PageControl1Change();
    void SB_exitClick();

    TBevel* Bevel1;
    TShape* Shape1;
    TShape* Shape2;
    TRxDice* RxDice1;
    TRxDice* RxDice2;
    TShape* Shape5;
    TShape* Shape3;
    QToolButton* SBon;
    QToolButton* SB_gol;
    QToolButton* SB_settings;
    QToolButton* SB_exit;
    TLabel* Label_url;
    TLabel* Label_about;
    QTabWidget* PageControl1;
    QWidget* TabSheet_yesorno;
    QWidget* TabSheet_url;
    QWidget* TabSheet_desck;
    TO_ra_yesorno* O_ra_yesorno1;
    TO_ra* O_ra_url1;
    TO_ra_descktop* O_ra_descktop1;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Starts (true) or stops and releases (false) the roll sound.
    void RollSoundStep(bool Value);
    TO_ra* OpenPageFrame() const;

    bool FRolling = false;
};

extern TFmain* Fmain;
