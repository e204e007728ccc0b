#include "settings/MoxPigger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool inEscapeSet(int Byte) {
    if (Byte == 9 || Byte == 10 || Byte == 13)
        return false;
    return Byte < 32 || Byte == '"' || Byte == '%' || Byte == '<' || Byte == '>';
}

// Writes a tree while the program's static objects are destroyed, as a holder of
// the settings that saves them at program end does. Ends the process with a failure
// code when the text is wrong.
struct WritesAtExit {
    TMoxPigger* Root = nullptr;
    std::string Expected;
    ~WritesAtExit() {
        if (!Root)
            return;
        const bool Same = Root->SaveToText() == Expected;
        delete Root;
        if (!Same)
            std::_Exit(3);
    }
} AtExit;

} // namespace

TEST(MoxPiggerWrite, ExactBytesWithLineBreaksAndTabs) {
    TMoxPigger Root;
    Root.SetName("R");
    Root.SetAttribute("K", "v");
    TMoxPigger* Q = new TMoxPigger(&Root);
    Q->SetName("Q");
    Q->SetText("x");
    EXPECT_EQ(Root.SaveToText(), "\r\n<R K=\"v\">\r\n\t<Q>x\r\n\t</Q>\r\n</R>");
    // A subtree is written with its own indentation.
    EXPECT_EQ(Q->SaveToText(), "\r\n\t<Q>x\r\n\t</Q>");
}

TEST(MoxPiggerWrite, WritesWhileStaticObjectsAreDestroyed) {
    AtExit.Root = new TMoxPigger;
    AtExit.Root->SetName("SETTINGS");
    AtExit.Root->SetAttribute("ISD", std::string(100, 'p'));
    AtExit.Expected = AtExit.Root->SaveToText(); // this thread has written a long text before
    EXPECT_EQ(AtExit.Expected, "\r\n<SETTINGS ISD=\"" + std::string(100, 'p') + "\"/>");
}

TEST(MoxPiggerWrite, FirstFormOfTheSettingsFile) {
    TMoxPigger Root;
    Root.SetName("SETTINGS");
    EXPECT_EQ(Root.SaveToText(), "\r\n<SETTINGS/>");
}

TEST(MoxPiggerWrite, ValuesAndTextAreEscapedNamesAreNot) {
    TMoxPigger Root;
    Root.SetName("a<b");
    Root.SetAttribute("k%", "q\"%<>\x01\t\r\n &/=\x7F\xFF");
    Root.SetAttribute("E", "1");
    Root.SetText("t<%>\x1F");
    new TMoxPigger(&Root); // nameless child: not written, yet it makes the node non-empty
    EXPECT_EQ(Root.SaveToText(), "\r\n<A<B K%=\"q%22%25%3C%3E%01\t\r\n &/=\x7F\xFF\" E=\"1\">"
                                 "t%3C%25%3E%1F\r\n</A<B>");
}

TEST(MoxPiggerWrite, NodeWithEmptyNameWritesNothingBelowIt) {
    TMoxPigger Root;
    TMoxPigger* Child = new TMoxPigger(&Root);
    Child->SetName("C");
    EXPECT_EQ(Root.SaveToText(), "");
    Root.SetName("R");
    EXPECT_EQ(Root.SaveToText(), "\r\n<R>\r\n\t<C/>\r\n</R>");
}

TEST(MoxPiggerWrite, EmptyElementReadsAndWritesAsShortForm) {
    TMoxPigger Node;
    Node.LoadFromText("<A></A>");
    EXPECT_EQ(Node.ChildCount(), 0);
    EXPECT_EQ(Node.Text(), "");
    EXPECT_EQ(Node.SaveToText(), "\r\n<A/>");
}

// Text to tree to text: the writer's own output reads back to the same bytes.
TEST(MoxPiggerWrite, WrittenTextReadsBackToTheSameBytes) {
    const std::string Texts[] = {
        "\r\n<R K=\"v\">\r\n\t<Q>x\r\n\t</Q>\r\n</R>",
        "\r\n<SETTINGS ISD=\"..\\data\\images.i4r\" SOUND=\"Y\"/>",
        "\r\n<A B=\"\" B=\"2\" =\"%22%25\">a%3Cb\t%01%01\r\n\t<C>\r\n\t\t<D E=\"\r\"/>\r\n\t</C>"
        "\r\n\t<F/>\r\n</A>",
    };
    for (const std::string& Text : Texts) {
        SCOPED_TRACE(Text);
        TMoxPigger Node;
        Node.LoadFromText(Text);
        EXPECT_EQ(Node.SaveToText(), Text);
    }
}

TEST(MoxPiggerWrite, LargeTreeWritesEveryNode) {
    TMoxPigger Root;
    Root.SetName("R");
    std::string Expected = "\r\n<R>";
    for (int I = 0; I < 20000; ++I) {
        TMoxPigger* Child = new TMoxPigger(&Root);
        Child->SetName("C");
        Child->SetAttribute("I", std::to_string(I));
        Expected += "\r\n\t<C I=\"" + std::to_string(I) + "\"/>";
    }
    Expected += "\r\n</R>";
    EXPECT_EQ(Root.SaveToText(), Expected);
}

TEST(MoxPiggerEscape, EveryByteFollowsTheEscapeTable) {
    for (int Byte = 0; Byte < 256; ++Byte) {
        SCOPED_TRACE(Byte);
        const std::string One(1, static_cast<char>(Byte));
        char Code[4];
        std::snprintf(Code, sizeof Code, "%%%02X", Byte);
        EXPECT_EQ(EscapeText(One), inEscapeSet(Byte) ? std::string(Code) : One);
        EXPECT_EQ(UnescapeText(Code), One);
    }
}

TEST(MoxPiggerEscape, UnescapeCases) {
    const struct {
        std::string In;
        std::string Out;
    } Cases[] = {
        {"%41", "A"},
        {"%4a", "j"}, // lower-case letters are not hex digits here
        {"%4A", "J"},
        {"a%20b%25c", "a b%c"},
        {"%zz", "s"},   // digit values taken as they come, modulo 256
        {"%%41", "T1"}, // the second '%' is a digit of the first
        {"", ""},
        {"%", "%"}, // fewer than two characters after '%' stay as they are
        {"ab%4", "ab%4"},
        {"ab%", "ab%"},
        {std::string("%00x", 4), std::string("\0x", 2)},
        {"plain", "plain"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.In);
        EXPECT_EQ(UnescapeText(Case.In), Case.Out);
    }
}

TEST(MoxPiggerEscape, EmptyViewsGiveEmptyText) {
    EXPECT_EQ(EscapeText(std::string_view()), "");
    EXPECT_EQ(UnescapeText(std::string_view()), "");
}

TEST(MoxPiggerEscape, EscapedTextUnescapesToTheOriginal) {
    std::string All;
    for (int Byte = 0; Byte < 256; ++Byte)
        All += static_cast<char>(Byte);
    All += "%%4a%";
    EXPECT_EQ(UnescapeText(EscapeText(All)), All);
}
