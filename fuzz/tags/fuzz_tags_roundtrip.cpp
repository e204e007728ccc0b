// Builds a tree of named nodes from the fuzzer's bytes, writes it, reads it back
// and checks that it writes the very same text again.

#include "settings/MoxPigger.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void check(bool Condition) {
    if (!Condition)
        std::abort();
}

class Bytes {
public:
    Bytes(const uint8_t* Data, size_t Size) : Data(Data), Size(Size) {}
    bool empty() const { return Pos >= Size; }
    uint8_t next() { return Pos < Size ? Data[Pos++] : 0; }
    std::string take(size_t MaxLen) {
        const size_t Len = next() % (MaxLen + 1);
        std::string S;
        for (size_t I = 0; I < Len && !empty(); ++I)
            S += static_cast<char>(next());
        return S;
    }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
};

bool isDelimiter(char C) {
    return C == ' ' || C == '=' || C == '/' || C == '>' || C == '\r' || C == '\n' || C == '\t';
}

bool isBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

// Names that the reader gives back unchanged: no delimiters, no blank in front
// (tag names: none at either end, as they are trimmed).
std::string cleanName(std::string S, bool TrimEnd) {
    std::string R;
    for (char C : S)
        if (!isDelimiter(C))
            R += C;
    while (!R.empty() && isBlank(R.front()))
        R.erase(R.begin());
    while (TrimEnd && !R.empty() && isBlank(R.back()))
        R.pop_back();
    return R;
}

// Inner text loses blanks that are written unescaped at its ends.
std::string cleanText(std::string S) {
    auto loose = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!S.empty() && loose(S.front()))
        S.erase(S.begin());
    while (!S.empty() && loose(S.back()))
        S.pop_back();
    return S;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    Bytes In(Data, Size);
    TMoxPigger Root;
    Root.SetName("ROOT");
    TMoxPigger* Current = &Root;
    int Nodes = 1;
    while (!In.empty() && Nodes < 4000) {
        switch (In.next() % 5) {
        case 0:
            if (Current->Depth() + 1 < TMoxPigger::MaxNesting) {
                std::string Name = cleanName(In.take(12), true);
                Current = new TMoxPigger(Current);
                Current->SetName(Name.empty() ? "N" : Name);
                ++Nodes;
            }
            break;
        case 1:
            if (Current->Parent())
                Current = Current->Parent();
            break;
        case 2: {
            const std::string Name = cleanName(In.take(8), false);
            Current->SetAttribute(Name, In.take(24));
            break;
        }
        case 3:
            Current->SetText(cleanText(In.take(24)));
            break;
        case 4:
            // Move the subtree one level up.
            if (Current->Parent() && Current->Parent()->Parent())
                Current->SetParent(Current->Parent()->Parent());
            break;
        }
    }

    const std::string Written = Root.SaveToText();
    TMoxPigger Read;
    Read.LoadFromText(Written);
    check(Read.SaveToText() == Written);

    const auto Copy = std::make_unique<TMoxPigger>();
    Copy->Assign(Root);
    check(Copy->SaveToText() == Written);
    return 0;
}
