#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture: at its own size from the top-left corner, centred, or
// stretched over the whole control. With auto-size on, the control takes the
// size of its picture.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& picture() const { return FPicture; }
    void setPicture(const QImage& picture);

    bool center() const { return FCenter; }
    void setCenter(bool on);
    bool stretch() const { return FStretch; }
    void setStretch(bool on);
    bool autoSize() const { return FAutoSize; }
    void setAutoSize(bool on);

    // The picture's size in device-independent pixels.
    QSize pictureSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyAutoSize();

    QImage FPicture;
    bool FCenter = false;
    bool FStretch = false;
    bool FAutoSize = false;
};
