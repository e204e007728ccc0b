/*
 * A plain-text label whose setters all end in refresh, which fits the label to its text when
 * auto-size is on and rebuilds the accessible name from the prefix and text.
 */
#include "platform/TLabel.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(parent) {
    // Plain text, so markup characters in a caption show as typed.
    setTextFormat(Qt::PlainText);
    setCaption(caption);
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    refresh();
}

void TLabel::setAutoSize(bool on) {
    FAutoSize = on;
    refresh();
}

void TLabel::setAccessiblePrefix(const QString& prefix) {
    FAccessiblePrefix = prefix;
    refresh();
}

void TLabel::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QColor TLabel::fontColor() const {
    return palette().color(QPalette::WindowText);
}

void TLabel::refresh() {
    if (FAutoSize)
        adjustSize();
    // An empty prefix leaves an accessible name set elsewhere untouched.
    if (!FAccessiblePrefix.isEmpty())
        setAccessibleName(FAccessiblePrefix + QStringLiteral(": ") + text());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes the text's size.
    if (event->type() == QEvent::FontChange && FAutoSize)
        adjustSize();
}
