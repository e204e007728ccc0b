/*
 * Sets up the base answer frame, a 320 by 240 widget with one label whose caption each of the
 * three operations replaces.
 */
#include "frames/_ra.h"

#include <QCoreApplication>

TO_ra::TO_ra(QWidget* parent) : QWidget(parent), Label1(new TLabel(this)) {
    resize(320, 240);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessiblePrefix(QStringLiteral("Answer"));
    Label1->move(28, 21);
}

void TO_ra::ResetAnswer() {
    Label1->setCaption(QStringLiteral("unknown"));
}

void TO_ra::BeginChoice() {
    Label1->setCaption(QStringLiteral("Random choice..."));
    // Paint the new text now, before the roll goes on.
    QCoreApplication::processEvents();
}

void TO_ra::ShowAnswer(int A, int B) {
    // For A of 3 and B of 5 the caption reads "decide is 3;5".
    Label1->setCaption(QStringLiteral("decide is %1;%2").arg(A).arg(B));
}
