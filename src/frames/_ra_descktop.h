#pragma once

#include "frames/_ra.h"

// The frame of the hidden "Random wallpaper" page. Its page cannot be opened,
// so it only follows the resets and choices of every other frame.
class TO_ra_descktop : public TO_ra {
public:
    explicit TO_ra_descktop(QWidget* parent = nullptr);

    void ShowAnswer(int A, int B) override;
};
