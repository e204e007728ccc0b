#include "TagBenchSupport.h"

#include "settings/MoxPigger.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr int Elements = 50000;
constexpr int Groups = 20;
constexpr int SectionsPerGroup = 50;

// Deterministic words so that every run sees the same text.
class Words {
public:
    std::string next(int Count) {
        static const char* const List[] = {"dice",  "roll", "yes",   "no",      "picture",
                                           "sound", "wall", "paper", "archive", "50%",
                                           "six",   "a<b",  "\"q\"", "tossly",  "image"};
        std::string R;
        for (int I = 0; I < Count; ++I) {
            State = State * 6364136223846793005ULL + 1442695040888963407ULL;
            if (I)
                R += ' ';
            R += List[(State >> 33) % std::size(List)];
        }
        return R;
    }

private:
    std::uint64_t State = 42;
};

void fill(TMoxPigger* Node, const char* Name, int Id, Words& W) {
    Node->SetName(Name);
    Node->SetAttribute("ID", std::to_string(Id));
    Node->SetAttribute("NAME", W.next(3));
    char Path[32];
    std::snprintf(Path, sizeof Path, "..\\data\\images-%03d.i4r", Id % 97);
    Node->SetAttribute("PATH", Path);
    if (Id % 3 != 0)
        Node->SetText(W.next(4));
}

} // namespace

std::string makeBenchDocument() {
    Words W;
    TMoxPigger Root;
    int Id = 0;
    fill(&Root, "TAGS", Id++, W);
    std::vector<TMoxPigger*> Sections;
    for (int G = 0; G < Groups; ++G) {
        TMoxPigger* Group = new TMoxPigger(&Root);
        fill(Group, "GROUP", Id++, W);
        for (int S = 0; S < SectionsPerGroup; ++S) {
            Sections.push_back(new TMoxPigger(Group));
            fill(Sections.back(), "SECTION", Id++, W);
        }
    }
    for (std::size_t I = 0; Id < Elements; ++I)
        fill(new TMoxPigger(Sections[I % Sections.size()]), "ITEM", Id++, W);
    return Root.SaveToText();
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
    if (In.bad()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        std::exit(1);
    }
    return Text;
}

void printMedianRate(const char* Label, std::size_t Bytes, std::vector<double> Seconds) {
    std::sort(Seconds.begin(), Seconds.end());
    const std::size_t N = Seconds.size();
    const double Median = N % 2 ? Seconds[N / 2] : (Seconds[N / 2 - 1] + Seconds[N / 2]) / 2;
    std::printf("%s MB/s %.1f\n", Label, static_cast<double>(Bytes) / 1e6 / Median);
}
