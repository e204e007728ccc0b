#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>

// Ends the program right after a widget's first paint and prints how long
// it took since the clock was started.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(const QElapsedTimer& clock) : FClock(clock) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Zero-time timer: runs once this paint has been done and flushed.
            QTimer::singleShot(0, [this] {
                std::printf("first paint after %lld ms\n",
                            static_cast<long long>(FClock.elapsed()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& FClock;
    bool FSeen = false;
};
