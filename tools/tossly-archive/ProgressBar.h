// A one-line progress bar on a terminal; silent when the stream is not one.
#pragma once

#include <cstdio>

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    ~ProgressBar() { finish(); }

    void show(int percent);
    // Ends the bar's line, if one was drawn.
    void finish();

private:
    std::FILE* out_;
    bool enabled_;
    int shown_ = -1;
};
