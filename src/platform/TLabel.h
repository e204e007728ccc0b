#pragma once

#include <QLabel>

// A text label that, with auto-size on, always takes the size of its text.
// With an accessible prefix it also keeps its accessible name current, so a
// screen reader announces the label's purpose together with its text.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent = nullptr, const QString& caption = {});

    QString caption() const { return text(); }
    void setCaption(const QString& caption);

    bool autoSize() const { return FAutoSize; }
    void setAutoSize(bool on);

    void setAccessiblePrefix(const QString& prefix);

    // Sets the text colour through the palette.
    void setFontColor(const QColor& color);
    QColor fontColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    bool FAutoSize = true;
    QString FAccessiblePrefix;
};
