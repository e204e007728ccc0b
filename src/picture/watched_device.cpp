#include "picture/watched_device.h"

namespace tossly::picture {

bool WatchedDevice::openAtStart() {
    // Unbuffered, so that each read reaches readData with the size the reader asked for.
    size_ = source_.size();
    return source_.seek(0) && QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool WatchedDevice::seek(qint64 pos) {
    return QIODevice::seek(pos) && source_.seek(pos);
}

qint64 WatchedDevice::readData(char* data, qint64 maxSize) {
    const qint64 left = size_ - source_.pos();
    if (maxSize > left) {
        pastEnd_ = true;
        atEnd_ = atEnd_ || left <= 0;
    }
    return source_.read(data, maxSize);
}

} // namespace tossly::picture
