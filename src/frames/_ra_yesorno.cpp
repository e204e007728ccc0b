/*
 * Lays out a yes-or-no answer page on top of TO_ra and updates it as answers arrive. The
 * constructor places every widget at a fixed pixel position: a rounded background, a row of six
 * coloured scale shapes, the title labels, a hidden red arrow and a notice line. Label1 is not
 * created here; it is only moved and restyled. ResetAnswer and BeginChoice hide the arrow and turn
 * Label1 black. ShowAnswer colours Label1 by the sum of the two values and slides the arrow along
 * the row, using scale() to get the shapes in left-to-right order.
 */
#include "frames/_ra_yesorno.h"

#include "platform/FormFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Colours are given as the form library's values: red in the low byte.
QColor fromColorRef(unsigned value) {
    // Example: 0x0000FF gives QColor(255, 0, 0) and 0x00FF00 gives QColor(0, 255, 0), because the
    // low byte is read as red.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The 16 x 16 red arrow pointing down, drawn at twice the resolution so it
// stays crisp on high-density screens.
QImage pointerPicture() {
    // The image holds 32 x 32 real pixels. With a device pixel ratio of 2, it presents itself as
    // 16 x 16 logical pixels, the same as the box it is placed in.
    const int scale = 2;
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The path draws a shaft from x 5 to 11 running down to y 8. It then widens to a head from x 1
    // to 15, which closes at the tip (8, 15) on the bottom edge.
    arrow.moveTo(5, 1);
    arrow.lineTo(11, 1);
    arrow.lineTo(11, 8);
    arrow.lineTo(15, 8);
    arrow.lineTo(8, 15);
    arrow.lineTo(1, 8);
    arrow.lineTo(5, 8);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(128, 0, 0), 0.8));
    p.setBrush(QColor(255, 0, 0));
    p.drawPath(arrow);
    return image;
}

// An invalid colour skips setFontColor, so the label keeps whatever font colour it inherits.
TLabel* titleLabel(QWidget* parent, const char* name, const QString& caption, int x, int y,
                   const QColor& color) {
    auto* label = new TLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(formFont(16, true));
    if (color.isValid())
        label->setFontColor(color);
    label->setCaption(caption);
    label->move(x, y);
    return label;
}

// Every scale shape sits at y 119 and is 71 x 22. The callers step x by 77 (35, 112, ..., 420),
// which leaves a 6-pixel gap between neighbours.
TShape* scaleShape(QWidget* parent, const char* name, int x, unsigned colorRef) {
    auto* shape = new TShape(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(x, 119, 71, 22);
    shape->setBrushColor(fromColorRef(colorRef));
    return shape;
}

} // namespace

TO_ra_yesorno::TO_ra_yesorno(QWidget* parent) : TO_ra(parent) {
    resize(517, 182);

    // Created first so that it lies beneath the scale, the pointer and the notice.
    Shape_bg = new TShape(this);
    Shape_bg->setObjectName(QStringLiteral("Shape_bg"));
    Shape_bg->setShape(TShape::Kind::RoundRect);
    Shape_bg->setGeometry(21, 84, 484, 85);

    // This runs left to right from 0x0000FF, which is red through fromColorRef, to 0x00FF00, which
    // is green. The order must match the x positions, because scale() and ShowAnswer index the
    // shapes in this order.
    Shape1 = scaleShape(this, "Shape1", 35, 0x0000FF);
    Shape2 = scaleShape(this, "Shape2", 112, 51455);
    Shape3 = scaleShape(this, "Shape3", 189, 61695);
    Shape4 = scaleShape(this, "Shape4", 266, 0x00FFFF);
    Shape5 = scaleShape(this, "Shape5", 343, 65500);
    Shape6 = scaleShape(this, "Shape6", 420, 0x00FF00);

    // A default-constructed QColor is invalid, so titleLabel leaves the colour of these labels
    // alone.
    const QColor text; // invalid: keep the window text colour
    Label2 = titleLabel(this, "Label2", QStringLiteral("YES"), 35, 21, QColor(0, 255, 0));
    Label3 = titleLabel(this, "Label3", QStringLiteral("or"), 84, 21, text);
    Label4 = titleLabel(this, "Label4", QStringLiteral("NO"), 112, 21, QColor(255, 0, 0));
    Label5 = titleLabel(this, "Label5", QStringLiteral("?"), 147, 21, text);
    Label6 = titleLabel(this, "Label6", QStringLiteral("Answer:"), 35, 49, text);

    // Label1 comes from TO_ra. Here it is moved beside "Answer:" at (105, 49). raise() then stacks
    // it above the siblings created so far.
    Label1->setFont(formFont(16, true));
    Label1->move(105, 49);
    Label1->raise();

    Image_pointer = new TImage(this);
    Image_pointer->setObjectName(QStringLiteral("Image_pointer"));
    // At y 98 the 16-pixel arrow ends at 114, just above the scale row at 119. Only its x changes
    // later.
    Image_pointer->setGeometry(35, 98, 16, 16);
    Image_pointer->setAutoSize(true);
    Image_pointer->setPicture(pointerPicture());
    // The arrow stays hidden until ShowAnswer places it.
    Image_pointer->hide();

    Label7 = new TLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    // Auto-size is off so the fixed 456 x 13 box stays put and the centred text does not resize
    // the label.
    Label7->setAutoSize(false);
    Label7->setFont(formFont(11));
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7->setGeometry(35, 147, 456, 13);
    Label7->setCaption(QStringLiteral(
        "This is random number generator only. Do NOT use it for important decisions !"));
}

// Index i holds Shape(i + 1), so the order runs from the leftmost shape (x 35) to the rightmost (x
// 420).
std::array<TShape*, 6> TO_ra_yesorno::scale() const {
    return {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6};
}

void TO_ra_yesorno::ResetAnswer() {
    TO_ra::ResetAnswer();
    // This runs after the base reset, so these settings override whatever TO_ra::ResetAnswer left
    // on Label1 and the arrow.
    Label1->setFontColor(Qt::black);
    Image_pointer->hide();
}

// This does not call TO_ra. It only hides the arrow and shows a black progress text in Label1.
void TO_ra_yesorno::BeginChoice() {
    Image_pointer->hide();
    Label1->setCaption(QStringLiteral("Random choice..."));
    Label1->setFontColor(Qt::black);
}

void TO_ra_yesorno::ShowAnswer(int A, int B) {
    TO_ra::ShowAnswer(A, B);
    // The arrow is shown before the range check. For a sum outside 1 to 12 it stays visible at its
    // previous x.
    Image_pointer->show();

    const int S = A + B;
    // Example: 3 + 4 = 7 gives YES in green, while 3 + 3 = 6 gives NO in red.
    const bool yes = S >= 7;
    Label1->setFontColor(yes ? QColor(0, 255, 0) : QColor(255, 0, 0));
    // Example: A 3 and B 4 give the caption "YES. (3 + 4 = 7)".
    Label1->setCaption(QStringLiteral("%1. (%2 + %3 = %4)")
                           .arg(yes ? QStringLiteral("YES") : QStringLiteral("NO"))
                           .arg(A)
                           .arg(B)
                           .arg(S));

    // Odd sums point at a shape's left end, even sums at its right end.
    const int K = (S + 1) / 2;
    // K falls in 1..6 only for sums from 1 to 12. Example: S 13 gives K 7 and returns here.
    if (K < 1 || K > 6)
        return; // not a pair of die faces: no place on the scale
    // Examples: S 2 gives K 1 and the right end of Shape1. S 7 gives K 4, so the arrow's left edge
    // is Shape4's x of 266. S 8 also gives K 4, so the arrow is flush with Shape4's right edge
    // (266 + 71 minus the arrow's width).
    const TShape* shape = scale()[K - 1];
    const int left =
        (S % 2 != 0) ? shape->x() : shape->x() + shape->width() - Image_pointer->width();
    // Only x changes; the arrow keeps the y of 98 set in the constructor.
    Image_pointer->move(left, Image_pointer->y());
}
