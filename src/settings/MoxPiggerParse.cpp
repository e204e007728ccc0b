// The tag tree's parser. Positions are 1-based; the byte just past the end of the
// text reads as NUL and nothing further is ever read. All scanning works on views
// of the one text, so parsing time is linear in its length.

#include "settings/MoxPigger.h"

#include "settings/MoxPiggerChars.h"

#include <array>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <stdexcept>
#include <vector>

using moxpigger::isBlank;

namespace {

const char* const SyntaxError = "Syntax error";

using CharSet = std::array<bool, 256>;

constexpr CharSet makeSet(std::string_view Chars) {
    CharSet Set{};
    for (char C : Chars)
        Set[static_cast<unsigned char>(C)] = true;
    return Set;
}
// Ends attribute names and the name in a closing tag.
constexpr CharSet NameSet = makeSet(std::string_view(" =/>\r\n\t"));
// Ends the name in a start tag and an unquoted value.
constexpr CharSet TagSet = makeSet(std::string_view(" />\r\n\t"));

// Positions must stay within int32_t, including the one just past the end.
constexpr std::size_t MaxTextLength = INT32_MAX - 2;

void checkLength(std::string_view Text) {
    if (Text.size() > MaxTextLength)
        throw std::length_error("Tag text too long");
}

int32_t length(std::string_view Text) {
    return static_cast<int32_t>(Text.size());
}

char charAt(std::string_view Text, int32_t Pos) {
    return (Pos >= 1 && Pos <= length(Text)) ? Text[static_cast<std::size_t>(Pos - 1)] : '\0';
}

// Characters from From to To - 1 (1-based).
std::string_view slice(std::string_view Text, int32_t From, int32_t To) {
    return Text.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(To - From));
}

// Never moves past the last character.
void skipBlanks(std::string_view Text, int32_t& Pos) {
    const int32_t Len = length(Text);
    while (Pos < Len && isBlank(charAt(Text, Pos)))
        ++Pos;
}

int32_t findFirstOf(std::string_view Text, const CharSet& Set, int32_t From) {
    const int32_t Len = length(Text);
    for (int32_t I = From < 1 ? 1 : From; I <= Len; ++I)
        if (Set[static_cast<unsigned char>(Text[static_cast<std::size_t>(I - 1)])])
            return I;
    return 0;
}

int32_t findChar(std::string_view Text, char C, int32_t From) {
    if (From < 1)
        From = 1;
    if (From > length(Text))
        return 0;
    const void* Found = std::memchr(Text.data() + From - 1, C, Text.size() - std::size_t(From - 1));
    return Found ? static_cast<int32_t>(static_cast<const char*>(Found) - Text.data()) + 1 : 0;
}

// The tag name after the first '<' at or after Pos, raw (untrimmed). False when
// there is no '<' or no tag-set character ends the name.
bool scanTagName(std::string_view Text, int32_t Pos, std::string_view& Name, int32_t& End) {
    const int32_t Open = findChar(Text, '<', Pos);
    if (!Open)
        return false;
    int32_t Start = Open + 1;
    skipBlanks(Text, Start);
    End = findFirstOf(Text, TagSet, Start);
    if (!End)
        return false;
    Name = slice(Text, Start, End);
    return true;
}

// A name up to the first name-set character; empty and Pos unmoved when none follows.
std::string_view readName(std::string_view Text, int32_t& Pos) {
    const int32_t End = findFirstOf(Text, NameSet, Pos);
    if (!End)
        return {};
    const std::string_view Name = slice(Text, Pos, End);
    Pos = End;
    return Name;
}

// A quoted or unquoted value, unescaped. False, with the error position, when the
// text ends before the value does.
bool readValue(std::string_view Text, int32_t& Pos, std::string& Value, int32_t& ErrorPos) {
    skipBlanks(Text, Pos);
    std::string_view Raw;
    if (charAt(Text, Pos) == '"') {
        const int32_t Close = findChar(Text, '"', Pos + 1);
        if (!Close) {
            ErrorPos = Pos;
            return false;
        }
        Raw = slice(Text, Pos + 1, Close);
        Pos = Close + 1;
    } else {
        const int32_t End = findFirstOf(Text, TagSet, Pos);
        if (!End) {
            ErrorPos = Pos;
            return false;
        }
        Raw = slice(Text, Pos, End);
        Pos = End;
    }
    Value = UnescapeText(Raw);
    return true;
}

bool isAscii(std::string_view S) {
    for (char C : S)
        if (static_cast<unsigned char>(C) >= 0x80)
            return false;
    return true;
}

// Bytes that do not decode in the locale become codes above Unicode, which only
// ever match themselves.
constexpr std::wint_t UndecodableBase = 0x110000;

std::vector<std::wint_t> decodeLocale(std::string_view S) {
    std::vector<std::wint_t> Out;
    Out.reserve(S.size());
    std::mbstate_t State{};
    std::size_t I = 0;
    while (I < S.size()) {
        wchar_t W = 0;
        const std::size_t N = std::mbrtowc(&W, S.data() + I, S.size() - I, &State);
        if (N == static_cast<std::size_t>(-1) || N == static_cast<std::size_t>(-2)) {
            Out.push_back(UndecodableBase + static_cast<unsigned char>(S[I]));
            State = std::mbstate_t{};
            ++I;
        } else {
            Out.push_back(static_cast<std::wint_t>(W));
            I += N == 0 ? 1 : N;
        }
    }
    return Out;
}

bool sameCharIgnoringCase(std::wint_t A, std::wint_t B) {
    if (A == B)
        return true;
    if (A >= UndecodableBase || B >= UndecodableBase)
        return false;
    // a to z always match, also in locales (Turkish) whose upper case of i is not I.
    if (A < 0x80 && B < 0x80)
        return moxpigger::upcaseAscii(char(A)) == moxpigger::upcaseAscii(char(B));
    return std::towupper(A) == std::towupper(B);
}

// Closing tags match their start tag without regard to case under the user's locale.
bool sameTagName(std::string_view A, std::string_view B) {
    if (A == B)
        return true;
    if (isAscii(A) && isAscii(B)) {
        if (A.size() != B.size())
            return false;
        for (std::size_t I = 0; I < A.size(); ++I)
            if (moxpigger::upcaseAscii(A[I]) != moxpigger::upcaseAscii(B[I]))
                return false;
        return true;
    }
    const auto WA = decodeLocale(A);
    const auto WB = decodeLocale(B);
    if (WA.size() != WB.size())
        return false;
    for (std::size_t I = 0; I < WA.size(); ++I)
        if (!sameCharIgnoringCase(WA[I], WB[I]))
            return false;
    return true;
}

} // namespace

void TMoxPigger::LoadFromText(const std::string& Text) {
    Clear();
    if (Text.empty())
        return;
    checkLength(Text);
    int32_t Pos = 1;
    skipBlanks(Text, Pos);
    FNestLevel = 0;
    ParseElement(Text, Pos);
}

void TMoxPigger::ParseElement(std::string_view Text, int32_t& Pos) {
    checkLength(Text);
    const int32_t Level = FNestLevel;
    FNestLevel = 0;
    if (Level > 0) {
        parseElementAt(Text, Pos, Level);
        return;
    }
    try {
        parseElementAt(Text, Pos, 0);
    } catch (const ParseAborted&) {
        // An overridden ParseError chose not to throw; the parse ends here all the same.
    }
}

void TMoxPigger::reportError(const std::string& Msg, int32_t Pos) {
    ParseError(Msg, Pos);
    throw ParseAborted{};
}

void TMoxPigger::parseElementAt(std::string_view Text, int32_t& Pos, int32_t Level) {
    FParsePos = Pos;
    std::string_view Name;
    int32_t End = 0;
    if (!scanTagName(Text, Pos, Name, End))
        reportError(SyntaxError, Pos);
    SetName(Name);
    Pos = End;

    while (parseAttribute(Text, Pos)) {
    }
    FParsePos = Pos;
    skipBlanks(Text, Pos);

    if (charAt(Text, Pos) == '/' && charAt(Text, Pos + 1) == '>') {
        Pos += 2;
    } else {
        const char Stood = charAt(Text, Pos);
        ++Pos;
        if (Stood != '>')
            reportError(SyntaxError, Pos);
        for (;;) {
            const bool ReadChild = parseContent(Text, Pos, Level);
            FParsePos = Pos;
            if (!ReadChild)
                break;
        }
        parseClosing(Text, Pos);
    }
    FParsePos = Pos;
}

bool TMoxPigger::parseAttribute(std::string_view Text, int32_t& Pos) {
    skipBlanks(Text, Pos);
    const char C = charAt(Text, Pos);
    if (C == '/' || C == '>')
        return false;

    const std::string_view Name = readName(Text, Pos);
    skipBlanks(Text, Pos);
    std::string Value;
    if (charAt(Text, Pos) == '=') {
        ++Pos;
        skipBlanks(Text, Pos);
        int32_t ErrorPos = Pos;
        if (!readValue(Text, Pos, Value, ErrorPos))
            reportError(SyntaxError, ErrorPos);
    } else if (Name.empty()) {
        // The text ended inside the start tag.
        reportError(SyntaxError, Pos);
    }
    appendAttribute(moxpigger::upcased(Name), std::move(Value));
    return true;
}

bool TMoxPigger::parseContent(std::string_view Text, int32_t& Pos, int32_t Level) {
    skipBlanks(Text, Pos);
    const int32_t Open = findChar(Text, '<', Pos);
    if (!Open)
        reportError(SyntaxError, Pos);
    if (Open > Pos) {
        addText(slice(Text, Pos, Open));
        Pos = Open;
    }
    if (charAt(Text, Pos + 1) == '/')
        return false;

    if (Level + 1 >= MaxNesting)
        reportError("Nesting too deep", Pos);
    std::string_view Name;
    int32_t End = 0;
    if (!scanTagName(Text, Pos, Name, End))
        reportError(SyntaxError, Pos);

    if (TMoxPigger* Child = CreateChild(moxpigger::normalizedName(Name))) {
        Child->FNestLevel = Level + 1;
        Child->ParseElement(Text, Pos);
        ChildAdded(Child);
    } else {
        // Skipped element: parsed all the same so that its errors are reported.
        const auto Skipped = std::make_unique<TMoxPigger>();
        Skipped->FNestLevel = Level + 1;
        Skipped->ParseElement(Text, Pos);
    }
    return true;
}

void TMoxPigger::addText(std::string_view Piece) {
    Piece = moxpigger::trimBlanks(Piece);
    if (Piece.empty())
        return;
    std::string Unescaped = UnescapeText(Piece);
    if (Unescaped.empty() || !AcceptText(Unescaped))
        return;
    if (FText.empty())
        FText = std::move(Unescaped);
    else
        FText += Unescaped;
}

void TMoxPigger::parseClosing(std::string_view Text, int32_t& Pos) {
    const int32_t At = Pos;
    Pos += 2;
    const std::string_view Name = readName(Text, Pos);
    if (!sameTagName(Name, FName))
        reportError("Unclosed tag: " + FName, At);
    skipBlanks(Text, Pos);
    if (charAt(Text, Pos) != '>')
        reportError("Unclosed tag: " + FName, At);
    ++Pos;
}
