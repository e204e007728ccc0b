/*
 * Checks splitNameList and countNames on byte text. A name ends at CR LF, at a lone CR or at a
 * lone LF, and a last name needs no line end. A NUL byte ends the whole list. Bytes are kept as
 * they are, including spaces and non-UTF-8. Each table case runs through both functions, so the
 * count must match the number of split names. Names past maxNames are counted but not kept.
 */
#include "archive/NameList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using archive::countNames;
using archive::splitNameList;
using Names = std::vector<std::string>;

// The default of SIZE_MAX keeps every name.
Names split(const std::string& text, std::size_t maxNames = SIZE_MAX) {
    return splitNameList(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), maxNames);
}

std::size_t count(const std::string& text) {
    return countNames(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(NameList, LineEndsAndEndOfText) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        Names names;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\n", {"a"}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        // LF CR is two line ends, unlike CR LF.
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\nb\r", {"a", "", "b"}},
        {"\0abc"s, {}},
        {"a\r\n\0b\r\n"s, {"a"}},
        {"a\r\0\nb"s, {"a"}},
        {" spaced \t\r\nx\r\nx", {" spaced \t", "x", "x"}},
        {"caf\xe9.jpg\n", {"caf\xe9.jpg"}},
    };
    for (const Case& c : cases) {
        // Prints the case's text, with control bytes escaped, next to any failure.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(split(c.text), c.names);
        EXPECT_EQ(count(c.text), c.names.size());
    }
}

TEST(NameList, NamesPastTheLimitAreCountedButNotKept) {
    // A limit of 0 keeps nothing, while count has no limit and still sees all three names.
    EXPECT_EQ(split("a\nb\nc", 2), (Names{"a", "b"}));
    EXPECT_EQ(split("a\nb\nc", 0), Names{});
    EXPECT_EQ(count("a\nb\nc"), 3u);
}

TEST(NameList, NoTextHoldsNoNames) {
    EXPECT_EQ(splitNameList(nullptr, 0), Names{});
    EXPECT_EQ(countNames(nullptr, 0), 0u);
}

} // namespace
