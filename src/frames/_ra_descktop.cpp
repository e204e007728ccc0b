/*
 * A frame whose ShowAnswer only hands its values to the base frame's.
 */
#include "frames/_ra_descktop.h"

TO_ra_descktop::TO_ra_descktop(QWidget* parent) : TO_ra(parent) {}

void TO_ra_descktop::ShowAnswer(int A, int B) {
    TO_ra::ShowAnswer(A, B);
}
