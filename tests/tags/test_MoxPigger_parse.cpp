#include "settings/MoxPigger.h"

#include "AttributeLists.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <optional>
#include <string>

using namespace std::string_literals;

namespace {

struct ErrorCase {
    std::string Text;
    std::string Message;
    int32_t Position;
};

// Parses Text and gives the error it raised, if any.
std::optional<EMoxPiggerError> parseError(const std::string& Text) {
    TMoxPigger Node;
    try {
        Node.LoadFromText(Text);
    } catch (const EMoxPiggerError& E) {
        return E;
    }
    return std::nullopt;
}

std::string repeat(const std::string& S, int N) {
    std::string R;
    for (int I = 0; I < N; ++I)
        R += S;
    return R;
}

} // namespace

TEST(MoxPiggerParse, SettingsFileOfTheProgram) {
    TMoxPigger Node;
    Node.LoadFromText("\r\n<SETTINGS ISD=\"..\\data\\images.i4r\" SOUND=\"Y\"/>\r\n");
    EXPECT_EQ(Node.Name(), "SETTINGS");
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"ISD", "SOUND"}));
    EXPECT_EQ(attrValues(Node), (std::vector<std::string>{"..\\data\\images.i4r", "Y"}));
    EXPECT_EQ(Node.ChildCount(), 0);
    EXPECT_EQ(Node.Text(), "");
    EXPECT_EQ(Node.SaveToText(), "\r\n<SETTINGS ISD=\"..\\data\\images.i4r\" SOUND=\"Y\"/>");
}

// Each text is parsed and written back; the written bytes show the tree exactly.
TEST(MoxPiggerParse, TextsAndTheTreeTheyGive) {
    const struct {
        std::string Text;
        std::string Written;
    } Cases[] = {
        // Unquoted value ends at '/'; names upper-cased, values keep their case.
        {"<a b=c/>", "\r\n<A B=\"c\"/>"},
        // An attribute without '=' stays, with an empty value.
        {"<A B>x</A>", "\r\n<A B=\"\">x\r\n</A>"},
        // Text pieces join with nothing between them and go in front of the children.
        {"<A> x <B/> y </A>", "\r\n<A>xy\r\n\t<B/>\r\n</A>"},
        // Closing tags match without regard to case and may have blanks before '>'.
        {"<A></a>", "\r\n<A/>"},
        {"<settings></SETTINGS \r\n >", "\r\n<SETTINGS/>"},
        // Text in front of the first '<' and after the first element is ignored.
        {"junk <A/> trailing <B/>", "\r\n<A/>"},
        // An empty attribute name when '=' follows at once.
        {"<A =\"x\"/>", "\r\n<A =\"x\"/>"},
        // Blanks around '=' and between attributes; quotes are only double quotes.
        {"<  a\r\n b = \"1\"\tc='2'/>", "\r\n<A B=\"1\" C=\"'2'\"/>"},
        // Attribute names are not trimmed of blanks that are not delimiters.
        {"<A b\x01=1/>", "\r\n<A B\x01=\"1\"/>"},
        // Escapes in values and text are read and written back.
        {"<A V=\"%22%25%3C%3E%01\">a%3Cb</A>", "\r\n<A V=\"%22%25%3C%3E%01\">a%3Cb\r\n</A>"},
        // Trimming comes before unescaping, so escaped control characters survive.
        {"<A>\t %01 \r\n</A>", "\r\n<A>%01\r\n</A>"},
        // Letters beyond ASCII keep their case.
        {"<\xE4 \xE4=\xE4/>", "\r\n<\xE4 \xE4=\"\xE4\"/>"},
        // A nameless element with text is read but not written.
        {"<>x</>", ""},
        {"< />", ""},
        // A nameless child is not written, nor are its descendants.
        {"<A><><B/></></A>", "\r\n<A>\r\n</A>"},
        // The same attribute twice keeps both entries.
        {"<A K=1 k=2/>", "\r\n<A K=\"1\" K=\"2\"/>"},
        // A name in a start tag may hold '=' and '<'.
        {"<A=b<c/>", "\r\n<A=B<C/>"},
        // A single '>' ends the start tag even right after a value.
        {"<A B=\"1\"><C D=2></C></A>", "\r\n<A B=\"1\">\r\n\t<C D=\"2\"/>\r\n</A>"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TMoxPigger Node;
        Node.LoadFromText(Case.Text);
        EXPECT_EQ(Node.SaveToText(), Case.Written);
    }
}

TEST(MoxPiggerParse, EmptyTextGivesAnEmptyNode) {
    TMoxPigger Node;
    Node.SetName("old");
    Node.SetAttribute("k", "v");
    new TMoxPigger(&Node);
    Node.LoadFromText("");
    EXPECT_EQ(Node.Name(), "");
    EXPECT_TRUE(attrNames(Node).empty());
    EXPECT_EQ(Node.ChildCount(), 0);
}

TEST(MoxPiggerParse, ErrorsGiveMessageAndPosition) {
    const ErrorCase Cases[] = {
        // No '<' where an element must begin: at the last blank, or where the search began.
        {"   ", "Syntax error", 3},
        {"abc", "Syntax error", 1},
        {"<A><B/>xyz", "Syntax error", 8},
        // The start tag's name is not ended by a tag-set character.
        {"<ABC", "Syntax error", 1},
        {"  <ABC", "Syntax error", 3},
        {"<A><BC", "Syntax error", 4},
        {"<A>x<B", "Syntax error", 5},
        // The text ends inside the start tag.
        {"<A B=\"x\"", "Syntax error", 9},
        {"<A B", "Syntax error", 4},
        {"<A ", "Syntax error", 3},
        // A quoted value without its closing quote: at the opening one.
        {"<A B=\"xyz>", "Syntax error", 6},
        {"<A B = \"", "Syntax error", 8},
        // An unquoted value that runs to the end: at its first character.
        {"<A B=xyz", "Syntax error", 6},
        {"<A B=", "Syntax error", 6},
        // A '/' not followed by '>': at the character after the '/'.
        {"<A / >", "Syntax error", 5},
        {"<A/", "Syntax error", 4},
        // The closing tag is missing: at the first non-blank of the rest.
        {"<A>x", "Syntax error", 4},
        {"<A>  x  ", "Syntax error", 6},
        {"<A>", "Syntax error", 4},
        {"<A><B/>", "Syntax error", 8},
        // A closing tag that does not fit names the element still open, at its '<'.
        {"<A></B>", "Unclosed tag: A", 4},
        {"<A><B></A>", "Unclosed tag: B", 7},
        {"<A></A", "Unclosed tag: A", 4},
        {"<A></ A>", "Unclosed tag: A", 4},
        {"<A></A x>", "Unclosed tag: A", 4},
        {"<A></AB>", "Unclosed tag: A", 4},
        {"<A\x01></A\x01>", "Unclosed tag: A", 5},
        {"<></", "Unclosed tag: ", 3},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const auto Error = parseError(Case.Text);
        ASSERT_TRUE(Error.has_value());
        EXPECT_STREQ(Error->what(), Case.Message.c_str());
        EXPECT_EQ(Error->Position, Case.Position);
    }
}

TEST(MoxPiggerParse, TreeKeepsWhatWasBuiltBeforeAnError) {
    TMoxPigger Node;
    EXPECT_THROW(Node.LoadFromText("<A K=1>text<B L=2/><C>"), EMoxPiggerError);
    EXPECT_EQ(Node.Name(), "A");
    EXPECT_EQ(Node.GetAttribute("K"), "1");
    EXPECT_EQ(Node.Text(), "text");
    ASSERT_EQ(Node.ChildCount(), 2);
    EXPECT_EQ(Node.GetChild(0)->GetAttribute("L"), "2");
    EXPECT_EQ(Node.GetChild(1)->Name(), "C");
}

TEST(MoxPiggerParse, ParsePosFollowsTheElement) {
    TMoxPigger Node;
    const std::string Text = "xx<A K=1><B/></A>yy";
    Node.LoadFromText(Text);
    EXPECT_EQ(Node.ParsePos(), static_cast<int32_t>(Text.find("yy")) + 1);
    EXPECT_EQ(Node.GetChild(0)->ParsePos(), static_cast<int32_t>(Text.find("</A>")) + 1);

    TMoxPigger Direct;
    int32_t Pos = 3;
    Direct.ParseElement(Text, Pos);
    EXPECT_EQ(Pos, Node.ParsePos());
}

TEST(MoxPiggerParse, NestingIsBoundedAt256Levels) {
    TMoxPigger Node;
    const std::string Deepest = repeat("<A>", 256) + repeat("</A>", 256);
    ASSERT_NO_THROW(Node.LoadFromText(Deepest));
    const TMoxPigger* Leaf = &Node;
    while (Leaf->ChildCount() > 0)
        Leaf = Leaf->GetChild(0);
    EXPECT_EQ(Leaf->Depth(), 255);
    TMoxPigger Again;
    Again.LoadFromText(Node.SaveToText());
    EXPECT_EQ(Again.SaveToText(), Node.SaveToText());

    for (const std::string& Tail : {"<A>"s, "<A/>"s, "<A"s}) {
        SCOPED_TRACE(Tail);
        const auto Error = parseError(repeat("<A>", 256) + Tail);
        ASSERT_TRUE(Error.has_value());
        EXPECT_STREQ(Error->what(), "Nesting too deep");
        EXPECT_EQ(Error->Position, 3 * 256 + 1);
    }
}

TEST(MoxPiggerParse, NestingBoundCountsFromWhereTheParseBegins) {
    // A node deep in a tree may still load a full-depth text.
    TMoxPigger Root;
    TMoxPigger* Deep = &Root;
    for (int I = 0; I < 300; ++I)
        Deep = new TMoxPigger(Deep);
    ASSERT_NO_THROW(Deep->LoadFromText(repeat("<A>", 256) + repeat("</A>", 256)));
}

TEST(MoxPiggerParse, ClosingTagIgnoresCaseUnderTheLocale) {
    const std::string Saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    const std::string Upper = "\xC3\x84\xCE\xA9"; // A-umlaut, Omega
    const std::string Lower = "\xC3\xA4\xCF\x89";
    EXPECT_FALSE(parseError("<" + Upper + "></" + Lower + ">").has_value());
    EXPECT_FALSE(parseError("<" + Lower + "i></" + Upper + "I>").has_value());
    EXPECT_FALSE(parseError("<S></\xC5\xBF>").has_value()); // long s upper-cases to S
    EXPECT_TRUE(parseError("<" + Upper + "></" + Upper + "x>").has_value());
    // Bytes that do not decode only match themselves.
    EXPECT_FALSE(parseError("<\xFF></\xFF>").has_value());
    EXPECT_TRUE(parseError("<\xC3></\xE3>").has_value());

    std::setlocale(LC_CTYPE, "C");
    const auto Error = parseError("<" + Upper + "></" + Lower + ">");
    ASSERT_TRUE(Error.has_value());
    EXPECT_EQ(Error->what(), "Unclosed tag: " + Upper);
    std::setlocale(LC_CTYPE, Saved.c_str());
}

// Every prefix of a valid document parses or raises EMoxPiggerError at a position
// within it; the buffer is sized exactly so that ASan sees any read beyond its end.
TEST(MoxPiggerParse, EveryPrefixParsesOrFailsCleanly) {
    const std::string Document = "\r\n<ROOT A=\"1\" B=plain C = \"x%22y\" D>"
                                 "\r\n\ttext %3C here"
                                 "\r\n\t<CHILD K=\"v\"/>"
                                 "\r\n\t<CHILD2>inner<DEEP X=\"%25\">t</deep  ></CHILD2>"
                                 "\r\n\t< />tail"
                                 "\r\n</root >";
    const std::size_t End = Document.size();
    for (std::size_t N = 0; N <= End; ++N) {
        SCOPED_TRACE(N);
        const std::unique_ptr<char[]> Buffer(new char[N == 0 ? 1 : N]);
        Document.copy(Buffer.get(), N);
        TMoxPigger Node;
        int32_t Pos = 1;
        bool Parsed = false;
        try {
            Node.ParseElement(std::string_view(Buffer.get(), N), Pos);
            Parsed = true;
        } catch (const EMoxPiggerError& E) {
            EXPECT_GE(E.Position, 1);
            EXPECT_LE(E.Position, static_cast<int32_t>(N) + 1);
        }
        EXPECT_EQ(Parsed, N == End);

        TMoxPigger Loaded;
        try {
            Loaded.LoadFromText(Document.substr(0, N));
            EXPECT_TRUE(N == 0 || N == End);
        } catch (const EMoxPiggerError&) {
            EXPECT_TRUE(N != 0 && N != End);
        }
    }
}
