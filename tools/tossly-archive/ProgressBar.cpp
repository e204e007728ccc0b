/*
 * Draws a 40-cell text bar with a percentage and redraws it in place with a carriage return, only
 * when the stream is a terminal. show skips a repeat of the percentage on screen, and finish ends
 * the line.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

ProgressBar::ProgressBar(std::FILE* out) : out_(out), enabled_(::isatty(::fileno(out)) != 0) {}

void ProgressBar::show(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (!enabled_ || percent == shown_)
        return;
    constexpr int width = 40;
    // Integer division rounds the cells down: 37% gives 37·40/100 = 14 filled cells.
    const int filled = percent * width / 100;
    const std::string bar = std::string(filled, '#') + std::string(width - filled, '.');
    std::fprintf(out_, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(out_);
    shown_ = percent;
}

void ProgressBar::finish() {
    if (enabled_ && shown_ >= 0)
        std::fputc('\n', out_);
    // Resetting to -1 makes a second finish print nothing and lets the next show draw again.
    shown_ = -1;
}
