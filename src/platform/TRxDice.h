#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A die that shows one face and can spin. While it rotates it shows a new
// face every Interval ms, never the same face twice in a row; when rotation
// is switched off it takes one last face at the next tick and stays there.
class TRxDice : public QWidget {
public:
    static constexpr int DefaultInterval = 60;

    explicit TRxDice(QWidget* parent = nullptr);

    int Value() const { return FValue; }
    void setValue(int value);

    bool Rotate() const { return FRotate; }
    void setRotate(bool on);

    int Interval() const { return FTimer.interval(); }
    void setInterval(int ms) { FTimer.setInterval(ms); }

    bool spinning() const { return FTimer.isActive(); }

    QColor Color() const { return FColor; }
    void setColor(const QColor& color);

    // The name a screen reader gives the die; the face is added to it.
    void setAccessibleLabel(const QString& label);

    // One step of the spin, as a timer tick does it.
    void tick();

    // The face after `shown` for a random draw: a draw equal to the face shown
    // becomes the face below it, or 2 below the 1.
    static int nextFace(int shown, int draw);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QTimer FTimer;
    int FValue = 1;
    bool FRotate = false;
    QColor FColor = Qt::white;
    QString FAccessibleLabel;
};
