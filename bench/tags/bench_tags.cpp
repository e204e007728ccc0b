// tossly-bench-tags [FILE]: parses the tag text (FILE, or a generated 5 MB
// document) and writes it back, 10 times each, and prints the median rates.

#include "TagBenchSupport.h"

#include "settings/MoxPigger.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    const std::string Text = benchInput(argc, argv);

    std::vector<double> ParseSeconds;
    std::unique_ptr<TMoxPigger> Tree;
    for (int Run = 0; Run < BenchRuns; ++Run) {
        auto Node = std::make_unique<TMoxPigger>();
        try {
            ParseSeconds.push_back(timeOnce([&] { Node->LoadFromText(Text); }));
        } catch (const EMoxPiggerError& E) {
            std::fprintf(stderr, "%s at %d\n", E.what(), E.Position);
            return 1;
        }
        Tree = std::move(Node); // the old tree is freed outside the timing
    }

    std::vector<double> WriteSeconds;
    std::string Out;
    for (int Run = 0; Run < BenchRuns; ++Run) {
        Out.clear();
        Out.shrink_to_fit();
        WriteSeconds.push_back(timeOnce([&] { Out = Tree->SaveToText(); }));
    }
    // The generated document is in the writer's own form, so it must come back whole.
    if (argc < 2 && Out != Text) {
        std::fprintf(stderr, "the generated document did not write back unchanged\n");
        return 1;
    }
    const std::size_t Written = Out.size();

    printMedianRate("parse", Text.size(), ParseSeconds);
    printMedianRate("write", Written, WriteSeconds);
    return 0;
}
