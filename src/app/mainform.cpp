/*
 * Builds the main window in code, placing every widget at fixed pixel coordinates, and wires the
 * roll cycle. The roll button, or Space and Enter, flips FRolling through SetRolling. Starting
 * spins both dice and puts all three answer frames into their choosing state; stopping starts
 * Timer1. When it fires, ShowResult clears every frame's answer and asks only the frame on the
 * open page to answer from the two die values, or to keep choosing if rolling began again
 * meanwhile. Switching pages clears all answers.
 */
#include "app/mainform.h"

#include "app/glyphs.h"
#include "platform/FormFont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TFmain* Fmain = nullptr;

namespace {

// The maker's web host, shown as the link in the corner.
const char* const MakerHost = "www.pelmary.com";

// Each helper creates its widget with `parent` as Qt parent, so it is deleted along with the
// window.
TShape* makeShape(QWidget* parent, const char* name, TShape::Kind kind, const QRect& place) {
    auto* shape = new TShape(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setShape(kind);
    shape->setGeometry(place);
    return shape;
}

TRxDice* makeDie(QWidget* parent, const char* name, const QString& spoken, int x, int value) {
    auto* die = new TRxDice(parent);
    die->setObjectName(QLatin1String(name));
    // Every die is 66 px square at y 35; x 42 puts it roughly in the middle of its 106-px circle
    // starting at x 21.
    die->setGeometry(x, 35, 66, 66);
    die->setColor(Qt::white);
    die->setValue(value);
    die->setAccessibleLabel(spoken);
    return die;
}

QToolButton* makeSpeedButton(QWidget* parent, const char* name, const QString& hint,
                             const QIcon& glyph, const QRect& place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(glyph);
    // The icon size equals GlyphSize, so the 25-unit drawings appear at 1:1 inside the 50-px
    // buttons.
    button->setIconSize(QSize(GlyphSize, GlyphSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

TLabel* makeLink(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* label = new TLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setFontColor(Qt::red);
    label->setCursor(Qt::PointingHandCursor);
    label->setAutoFillBackground(true); // hides the frame lines it crosses
    label->setCaption(caption);
    label->move(x, y);
    return label;
}

QWidget* makePage(QTabWidget* tabs, const char* name, const QString& caption) {
    // The page is created without a parent; addTab gives it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    tabs->addTab(page, caption);
    return page;
}

template <class Frame> Frame* placeFrame(QWidget* page, const char* name, const QRect& place) {
    auto* frame = new Frame(page);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(place);
    return frame;
}

} // namespace

TFmain::TFmain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Tossly"));
    // Only a title and close button are requested, so there is no minimise or maximise button, and
    // setFixedSize keeps the size at 568 x 371.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(568, 371);
    setFont(formFont(11));

    Bevel1 = new TBevel(this, TBevel::Kind::BottomLine);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 0, 568, 134);

    Shape1 = makeShape(this, "Shape1", TShape::Kind::Circle, {21, 14, 106, 106});
    Shape2 = makeShape(this, "Shape2", TShape::Kind::Circle, {133, 14, 106, 106});
    RxDice1 = makeDie(this, "RxDice1", QStringLiteral("First die"), 42, 6);
    RxDice2 = makeDie(this, "RxDice2", QStringLiteral("Second die"), 154, 1);

    // Shape5 and Shape3 are nested rounded rectangles 4 px apart on every side, making a double
    // frame around the buttons.
    Shape5 = makeShape(this, "Shape5", TShape::Kind::RoundRect, {245, 21, 309, 92});
    Shape5->setBrushColor(QColor());
    Shape5->setPen(Qt::black, 2);
    Shape3 = makeShape(this, "Shape3", TShape::Kind::RoundRect, {249, 25, 301, 84});
    Shape3->setBrushColor(QColor());
    Shape3->setPen(Qt::black, 2);

    SBon =
        makeSpeedButton(this, "SBon", QStringLiteral("Roll dice"), rollGlyph(), {273, 14, 50, 50});
    // Checkable so the button's pressed look can follow FRolling, which SetRolling sets through
    // setChecked.
    SBon->setCheckable(true);
    SB_gol = makeSpeedButton(this, "SB_gol", QStringLiteral("Gamble on-line"), onlineGlyph(),
                             {329, 14, 50, 50});
    SB_settings = makeSpeedButton(this, "SB_settings", QStringLiteral("Settongs"), settingsGlyph(),
                                  {420, 70, 50, 50});
    SB_exit =
        makeSpeedButton(this, "SB_exit", QStringLiteral("Exit"), exitGlyph(), {476, 70, 50, 50});

    Label_url = makeLink(this, "Label_url", QLatin1String(MakerHost), 434, 13);
    Label_about = makeLink(this, "Label_about", QStringLiteral("about..."), 308, 99);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(21, 147, 533, 204);
    TabSheet_yesorno = makePage(PageControl1, "TabSheet_yesorno", QStringLiteral("Yes or No"));
    TabSheet_url = makePage(PageControl1, "TabSheet_url", QStringLiteral("Random Picture"));
    TabSheet_desck = makePage(PageControl1, "TabSheet_desck", QStringLiteral("Random wallpaper"));
    // The wallpaper page and its frame exist but its tab is hidden, so OpenPageFrame normally
    // never lands on it.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet_desck), false);
    PageControl1->setCurrentWidget(TabSheet_yesorno);

    O_ra_yesorno1 = placeFrame<TO_ra_yesorno>(TabSheet_yesorno, "O_ra_yesorno1", {3, -4, 517, 182});
    O_ra_url1 = placeFrame<TO_ra>(TabSheet_url, "O_ra_url1", {7, 7, 519, 274});
    O_ra_descktop1 =
        placeFrame<TO_ra_descktop>(TabSheet_desck, "O_ra_descktop1", {7, 14, 498, 127});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Not single-shot: Timer1Timer stops it on the first timeout, so it fires once per start.
    Timer1->setInterval(300);

    connect(SBon, &QToolButton::clicked, this, &TFmain::SBonClick);
    connect(SB_exit, &QToolButton::clicked, this, &TFmain::SB_exitClick);
    connect(Timer1, &QTimer::timeout, this, &TFmain::Timer1Timer);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFmain::PageControl1Change);

    // Centres the window on the primary screen's usable area; with no screen it keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = rect();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void TFmain::FormCreate() {
    ResetAllAnswers();
}

void TFmain::SetRolling(bool Value) {
    // Written first: a handler run by the message processing below sees it.
    FRolling = Value;
    SBon->setChecked(Value);
    RxDice1->setRotate(Value);
    RxDice2->setRotate(Value);
    RollSoundStep(Value);
    // Example: stop at 0 ms starts the timer; start at 100 ms leaves it running; stop at 200 ms
    // does not restart it. It fires at 300 ms and ShowResult sees FRolling false and shows an
    // answer. Without the second stop, it would see FRolling true and call BeginChoice instead.
    if (Value)
        BeginAllChoices();
    else if (!Timer1->isActive()) // a wait already running keeps its time
        Timer1->start();
}

void TFmain::RollSoundStep(bool) {}

void TFmain::BeginAllChoices() {
    O_ra_yesorno1->BeginChoice();
    O_ra_url1->BeginChoice();
    O_ra_descktop1->BeginChoice();
    // processEvents lets the frames repaint at once, but it may also run queued handlers, such as
    // a click or timeout, before returning.
    QCoreApplication::processEvents();
}

void TFmain::ResetAllAnswers() {
    O_ra_yesorno1->ResetAnswer();
    O_ra_url1->ResetAnswer();
    O_ra_descktop1->ResetAnswer();
    QCoreApplication::processEvents();
}

// Any page other than the picture and wallpaper pages maps to the yes/no frame.
TO_ra* TFmain::OpenPageFrame() const {
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet_url)
        return O_ra_url1;
    if (page == TabSheet_desck)
        return O_ra_descktop1;
    return O_ra_yesorno1;
}

void TFmain::ShowResult() {
    // Clearing all frames first leaves an answer on the open page only.
    ResetAllAnswers();
    TO_ra* frame = OpenPageFrame();
    if (FRolling)
        frame->BeginChoice();
    else
        frame->ShowAnswer(RxDice1->Value(), RxDice2->Value());
}

void TFmain::SBonClick() {
    SetRolling(!FRolling);
}

void TFmain::Timer1Timer() {
    Timer1->stop();
    ShowResult();
}

void TFmain::PageControl1Change() {
    // Answers from the previous page are cleared; the new page shows nothing until the next stop.
    ResetAllAnswers();
}

void TFmain::SB_exitClick() {
    close();
}

void TFmain::keyPressEvent(QKeyEvent* event) {
    // Space and Enter roll as the button would; held keys do not repeat the roll.
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Repeats are still accepted below, so a held key neither re-rolls nor reaches the parent.
        if (!event->isAutoRepeat())
            SBon->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
