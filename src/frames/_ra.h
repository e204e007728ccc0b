#pragma once

#include "platform/TLabel.h"

#include <QWidget>

// An answer frame: the panel of one page that turns a finished roll into an
// answer. The main window talks to its frames only through these three
// operations; each sets the frame's whole look, whatever it was before.
class TO_ra : public QWidget {
public:
    explicit TO_ra(QWidget* parent = nullptr);

    // The idle look.
    virtual void ResetAnswer();
    // A roll is running.
    virtual void BeginChoice();
    // The roll's result: A from the first die, B from the second.
    virtual void ShowAnswer(int A, int B);

    TLabel* Label1;
};
