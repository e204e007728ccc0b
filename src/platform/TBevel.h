#pragma once

#include <QWidget>

// A sunken dividing line or box, as dialogs use to group their parts.
class TBevel : public QWidget {
public:
    enum class Kind { Box, TopLine, BottomLine };

    explicit TBevel(QWidget* parent = nullptr, Kind kind = Kind::Box);

    Kind shape() const { return FKind; }
    void setShape(Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind FKind;
};
