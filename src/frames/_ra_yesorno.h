#pragma once

#include "frames/_ra.h"
#include "platform/TImage.h"
#include "platform/TShape.h"

#include <array>

// Answers YES or NO by the sum of the dice, and points at the sum on a scale
// of six colours from red (NO) to green (YES).
class TO_ra_yesorno : public TO_ra {
public:
    explicit TO_ra_yesorno(QWidget* parent = nullptr);

    void ResetAnswer() override;
    void BeginChoice() override;
    void ShowAnswer(int A, int B) override;

    TShape* Shape_bg;
    TShape* Shape1;
    TShape* Shape2;
    TShape* Shape3;
    TShape* Shape4;
    TShape* Shape5;
    TShape* Shape6;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TImage* Image_pointer;
    TLabel* Label7;

private:
    std::array<TShape*, 6> scale() const;
};
