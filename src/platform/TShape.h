#pragma once

#include <QColor>
#include <QWidget>

// A painted geometric shape, used for frames, circles and colour swatches.
class TShape : public QWidget {
public:
    enum class Kind { Rectangle, RoundRect, Circle };

    explicit TShape(QWidget* parent = nullptr);

    Kind shape() const { return FKind; }
    void setShape(Kind kind);

    // The fill; an invalid colour means no fill.
    QColor brushColor() const { return FBrush; }
    void setBrushColor(const QColor& color);

    QColor penColor() const { return FPen; }
    int penWidth() const { return FPenWidth; }
    void setPen(const QColor& color, int width = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind FKind = Kind::Rectangle;
    QColor FBrush = Qt::white;
    QColor FPen = Qt::black;
    int FPenWidth = 1;
};
