#pragma once

// Shared by the tag benchmarks: the input text and the figures they print.

#include <chrono>
#include <string>
#include <vector>

// The default input: 50,000 elements four levels deep, three attributes each, some
// inner text and %XX escapes, about 5 MB.
std::string makeBenchDocument();

// The text of the file named on the command line, or the default document.
// Exits with a message when the file cannot be read.
std::string benchInput(int argc, char** argv);

// Times Fn once; gives seconds.
template <typename F> double timeOnce(F&& Fn) {
    const auto Start = std::chrono::steady_clock::now();
    Fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Prints "<Label> MB/s X": Bytes over the median of the timings.
void printMedianRate(const char* Label, std::size_t Bytes, std::vector<double> Seconds);

constexpr int BenchRuns = 10;
