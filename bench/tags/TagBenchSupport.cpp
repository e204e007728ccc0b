/*
 * Builds the default tag document as text, or reads a file in its place, and turns timings into
 * MB/s figures for the tag benchmarks. makeBenchDocument nests element calls four levels deep,
 * TAGS, GROUP, SECTION and ITEM, and each call appends straight to one string. The words helper
 * derives every name and text from the element's ID and a slot number, so the same document comes
 * out on every run.
 */
#include "TagBenchSupport.h"

#include "settings/MoxPigger.h" // EscapeText

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// IDs run from 0 to 49,999: the root is 0, the groups and sections take 1 to 1,020, and the items
// start at FirstItem = 1 + 20 + 1,000 = 1,021.
constexpr int Elements = 50000;
constexpr int Groups = 20;
constexpr int SectionsPerGroup = 50;
constexpr int Sections = Groups * SectionsPerGroup;
constexpr int FirstItem = 1 + Groups + Sections;

// Words picked by a hash of the element and slot, so that the text can be written
// straight out in document order, with no tree (whose freeing would leave the heap
// fragmented for the parse that is measured).
std::string words(int Id, int Slot, int Count) {
    // Entries such as "a<b", "\"q\"" and "50%" make EscapeText produce escapes.
    static const char* const List[] = {"dice",  "roll", "yes",   "no",      "picture",
                                       "sound", "wall", "paper", "archive", "50%",
                                       "six",   "a<b",  "\"q\"", "tossly",  "image"};
    std::string R;
    // A 64-bit linear congruential step; the high bits (>> 33) pick the word, and the same Id and
    // Slot always give the same words.
    std::uint64_t State = static_cast<std::uint64_t>(Id) * 977 + static_cast<std::uint64_t>(Slot);
    for (int I = 0; I < Count; ++I) {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        if (I)
            R += ' ';
        R += List[(State >> 33) % std::size(List)];
    }
    return R;
}

// Writes one element as the tag tree's writer would; Children writes its content.
template <typename F>
void element(std::string& Out, int Depth, const char* Name, int Id, F&& Children) {
    const std::string Indent = "\r\n" + std::string(static_cast<std::size_t>(Depth), '\t');
    char Path[32];
    // Id % 97 keeps the paths to 97 names, e.g. Id 100 gives images-003.i4r.
    std::snprintf(Path, sizeof Path, "..\\data\\images-%03d.i4r", Id % 97);
    Out += Indent + "<" + Name + " ID=\"" + std::to_string(Id) + "\" NAME=\"" +
           EscapeText(words(Id, 0, 3)) + "\" PATH=\"" + EscapeText(Path) + "\"";
    // Every ID divisible by 3 has no inner text.
    const std::string Text = Id % 3 != 0 ? words(Id, 1, 4) : std::string();
    // Before marks where '>' goes, so an element left with no text and no children can be
    // rewritten as "/>".
    const std::size_t Before = Out.size();
    Out += '>';
    Out += EscapeText(Text);
    const std::size_t Opened = Out.size();
    Children();
    if (Out.size() == Opened && Text.empty()) {
        Out.resize(Before);
        Out += "/>";
        return;
    }
    Out += Indent + "</" + Name + ">";
}

} // namespace

std::string makeBenchDocument() {
    std::string Out;
    // Reserving about the final size keeps the string from reallocating while it is built.
    Out.reserve(5200000);
    element(Out, 0, "TAGS", 0, [&] {
        for (int G = 0; G < Groups; ++G) {
            // Group G takes ID 1 + G * 51 and its sections the next 50, e.g. group 0 is 1 with
            // sections 2 to 51, and group 1 is 52.
            const int GroupId = 1 + G * (SectionsPerGroup + 1);
            element(Out, 1, "GROUP", GroupId, [&] {
                for (int S = 0; S < SectionsPerGroup; ++S) {
                    const int SectionIndex = G * SectionsPerGroup + S;
                    element(Out, 2, "SECTION", GroupId + 1 + S, [&] {
                        // Items are dealt out to the sections in turn.
                        for (int Item = FirstItem + SectionIndex; Item < Elements; Item += Sections)
                            element(Out, 3, "ITEM", Item, [] {});
                    });
                }
            });
        }
    });
    return Out;
}

std::string benchInput(int argc, char** argv) {
    if (argc < 2)
        return makeBenchDocument();
    std::ifstream In(argv[1], std::ios::binary);
    if (!In.is_open()) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        std::exit(1);
    }
    std::string Text(std::istreambuf_iterator<char>(In), {});
    // Only bad() is checked, since reading to the end of the file sets eof and fail.
    if (In.bad()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        std::exit(1);
    }
    return Text;
}

void printMedianRate(const char* Label, std::size_t Bytes, std::vector<double> Seconds) {
    std::sort(Seconds.begin(), Seconds.end());
    const std::size_t N = Seconds.size();
    // 5,000,000 bytes with a median of 0.05 s prints 100.0.
    const double Median = N % 2 ? Seconds[N / 2] : (Seconds[N / 2 - 1] + Seconds[N / 2]) / 2;
    std::printf("%s MB/s %.1f\n", Label, static_cast<double>(Bytes) / 1e6 / Median);
}
