#pragma once

#include <QIODevice>

namespace tossly::picture {

// Passes reads through to another device, one request at a time, and notes whether a reader
// asked for more than the data holds. Qt's readers stop quietly at the end of a truncated BMP,
// JPEG or GIF and hand back a partly drawn picture; this is how such a file is caught.
class WatchedDevice : public QIODevice {
public:
    explicit WatchedDevice(QIODevice& source) : source_(source) {}

    // Opens for reading from the start of the source.
    bool openAtStart();

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override;

    // Forget what was asked so far.
    void resetWatch() { pastEnd_ = atEnd_ = false; }
    // Some read asked for more bytes than were left.
    bool askedPastEnd() const { return pastEnd_; }
    // Some read came when no byte was left at all.
    bool askedAtEnd() const { return atEnd_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& source_;
    qint64 size_ = 0; // taken once: asking a file for its size costs a system call
    bool pastEnd_ = false;
    bool atEnd_ = false;
};

} // namespace tossly::picture
