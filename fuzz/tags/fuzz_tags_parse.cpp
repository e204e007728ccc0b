// Reads arbitrary bytes as tag text and writes the tree back. A text that reads
// cleanly must give writer output that reads again, settling on one text.

#include "settings/MoxPigger.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool Condition) {
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1u << 20))
        return 0;
    const std::string_view View(reinterpret_cast<const char*>(Data), Size);
    const std::string Text(View);

    // The fuzzer's buffer has no byte after its end, so any over-read shows.
    {
        TMoxPigger Node;
        int32_t Pos = 1;
        try {
            Node.ParseElement(View, Pos);
            check(Pos >= 1 && Pos <= static_cast<int32_t>(Size) + 1);
        } catch (const EMoxPiggerError& E) {
            check(E.Position >= 1 && E.Position <= static_cast<int32_t>(Size) + 1);
        }
        (void)Node.SaveToText();
    }

    TMoxPigger Node;
    bool Parsed = true;
    try {
        Node.LoadFromText(Text);
    } catch (const EMoxPiggerError&) {
        Parsed = false;
    }
    const std::string First = Node.SaveToText();
    if (Parsed) {
        TMoxPigger Second;
        Second.LoadFromText(First);
        const std::string Written = Second.SaveToText();
        TMoxPigger Third;
        Third.LoadFromText(Written);
        check(Third.SaveToText() == Written);
    }

    std::istringstream Stream(Text);
    TMoxPigger FromStream;
    try {
        FromStream.LoadFromStream(Stream);
    } catch (const EMoxPiggerError&) {
    }

    check(UnescapeText(EscapeText(View)) == Text);
    return 0;
}
