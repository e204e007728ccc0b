// tossly-bench-tags-tinyxml2 [FILE]: the same measurement as tossly-bench-tags,
// done with tinyxml2 on the same text, for comparison.

#include "TagBenchSupport.h"

#include <tinyxml2.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    const std::string Text = benchInput(argc, argv);

    std::vector<double> ParseSeconds;
    std::unique_ptr<tinyxml2::XMLDocument> Doc;
    for (int Run = 0; Run < BenchRuns; ++Run) {
        auto Next = std::make_unique<tinyxml2::XMLDocument>();
        tinyxml2::XMLError Result = tinyxml2::XML_SUCCESS;
        ParseSeconds.push_back(timeOnce([&] { Result = Next->Parse(Text.data(), Text.size()); }));
        if (Result != tinyxml2::XML_SUCCESS) {
            std::fprintf(stderr, "tinyxml2: %s\n", Next->ErrorStr());
            return 1;
        }
        Doc = std::move(Next); // the old document is freed outside the timing
    }

    std::vector<double> WriteSeconds;
    std::size_t Written = 0;
    for (int Run = 0; Run < BenchRuns; ++Run) {
        auto Printer = std::make_unique<tinyxml2::XMLPrinter>();
        WriteSeconds.push_back(timeOnce([&] { Doc->Print(Printer.get()); }));
        Written = static_cast<std::size_t>(Printer->CStrSize() - 1);
    }

    printMedianRate("parse", Text.size(), ParseSeconds);
    printMedianRate("write", Written, WriteSeconds);
    return 0;
}
