#pragma once

// A tree of tagged elements (name, attributes, inner text, children) that reads and
// writes a small markup text. Made to be derived from: the hooks let a subclass pick
// the node each child is parsed into, learn when a child is complete, filter inner
// text and replace the error report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EMoxPiggerError : public std::runtime_error {
public:
    EMoxPiggerError(const std::string& Msg, int32_t APosition)
        : std::runtime_error(Msg), Position(APosition) {}

    // 1-based position in the parsed text at which the error was found.
    int32_t Position;
};

// Replaces quotes, '%', '<', '>' and control bytes other than TAB, LF and CR by '%'
// and two upper-case hex digits.
std::string EscapeText(std::string_view S);
// Turns every '%' and the two characters after it into one byte.
std::string UnescapeText(std::string_view S);

class TMoxPigger {
public:
    // Deeper elements are refused while parsing, so a hostile text cannot exhaust
    // the stack of the recursive parser and writer.
    static constexpr int32_t MaxNesting = 256;

    explicit TMoxPigger(TMoxPigger* AParent = nullptr);
    virtual ~TMoxPigger();
    TMoxPigger(const TMoxPigger&) = delete;
    TMoxPigger& operator=(const TMoxPigger&) = delete;
    // Nodes of this class come from a free list: a parse makes a great many of them.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Ptr, std::size_t Size) noexcept;
    // Derived classes that need more than the usual alignment bypass the free list.
    static void* operator new(std::size_t Size, std::align_val_t Align);
    static void operator delete(void* Ptr, std::size_t Size, std::align_val_t Align) noexcept;

    // Makes a node of this node's own class; Assign relies on it to copy subtrees
    // of derived nodes. Derived classes override it.
    virtual TMoxPigger* NewNode(TMoxPigger* AParent) const;

    // Parses one element of Text starting at the 1-based position Pos.
    virtual void ParseElement(std::string_view Text, int32_t& Pos);
    // Frees the children and empties name, text and attributes; the place in the
    // tree (parent, indent, depth) stays.
    virtual void Clear();
    // Moves the node with its subtree; throws std::invalid_argument when AParent is
    // the node itself or lies below it.
    virtual void SetParent(TMoxPigger* AParent);
    virtual void LoadFromText(const std::string& Text);
    virtual std::string SaveToText() const;
    // Copies name, text, attributes and the whole subtree of Source; children are
    // made through their own NewNode.
    virtual void Assign(const TMoxPigger& Source);

    void LoadFromStream(std::istream& Stream);
    void SaveToStream(std::ostream& Stream) const;
    // Both throw std::filesystem::filesystem_error when the file cannot be read or
    // written. Saving replaces the file atomically: on failure the old one stays.
    void LoadFromFile(const std::filesystem::path& FileName);
    void SaveToFile(const std::filesystem::path& FileName) const;

    const std::string& Name() const { return FName; }
    void SetName(std::string_view Value);
    const std::string& Text() const { return FText; }
    void SetText(std::string Value) { FText = std::move(Value); }
    // The line break and tabs written in front of the node's tags: CR LF and one TAB
    // per level of depth.
    std::string Indent() const;
    TMoxPigger* Parent() const { return FParent; }
    int32_t Depth() const { return FDepth; }
    int32_t ParsePos() const { return FParsePos; }

    int32_t ChildCount() const { return static_cast<int32_t>(FChildren.size()); }
    TMoxPigger* GetChild(int32_t Index) const;
    TMoxPigger* FindChild(std::string_view Name) const;

    void SetAttribute(std::string_view Name, std::string_view Value);
    std::string GetAttribute(std::string_view Name) const;
    void DeleteAttribute(std::string_view Name);
    // The attributes in their order; an index out of range gives an empty string.
    int32_t AttributeCount() const { return FAttrCount; }
    const std::string& AttributeName(int32_t Index) const;
    const std::string& AttributeValue(int32_t Index) const;

protected:
    // Gives the node into which a child element named TagName (upper-cased) is
    // parsed; nullptr skips the element, whose syntax is still checked.
    virtual TMoxPigger* CreateChild(const std::string& TagName);
    // Called once a child element has been parsed completely.
    virtual void ChildAdded(TMoxPigger* Child);
    // Accepts (true) or drops a trimmed, unescaped piece of inner text.
    virtual bool AcceptText(const std::string& Text);
    // Every parse error goes through here; the default throws EMoxPiggerError.
    // The parse ends even when an override returns.
    virtual void ParseError(const std::string& Msg, int32_t Pos);

private:
    // Thrown when an overridden ParseError returns, to end the parse anyway.
    struct ParseAborted {};

    void attachTo(TMoxPigger* AParent);
    void detachFromParent();
    void updateChildren();
    void writeNode(std::string& Out) const;
    void appendIndent(std::string& Out) const;
    struct Attribute {
        std::string Name;
        std::string Value;
    };
    Attribute& attributeAt(int32_t Index);
    const Attribute& attributeAt(int32_t Index) const;
    int32_t findAttribute(std::string_view Name) const;
    void appendAttribute(std::string Name, std::string Value);
    void eraseAttribute(int32_t Index);
    void clearAttributes();

    void parseElementAt(std::string_view Text, int32_t& Pos, int32_t Level);
    bool parseAttribute(std::string_view Text, int32_t& Pos);
    bool parseContent(std::string_view Text, int32_t& Pos, int32_t Level);
    void parseClosing(std::string_view Text, int32_t& Pos);
    void addText(std::string_view Piece);
    [[noreturn]] void reportError(const std::string& Msg, int32_t Pos);

    std::string FName;
    std::string FText;
    TMoxPigger* FParent = nullptr;
    // The attribute names (upper-cased) and values, in the order they were added.
    // The first few live in the node itself, so that a typical element needs no
    // allocation for them; the rest go to FAttrMore.
    static constexpr int32_t InlineAttributes = 4;
    std::array<Attribute, InlineAttributes> FAttrInline;
    std::vector<Attribute> FAttrMore;
    int32_t FAttrCount = 0;
    std::vector<TMoxPigger*> FChildren;
    int32_t FParsePos = 0;
    int32_t FDepth = 0;
    // Nesting level of the element this node is about to parse, counted from the
    // element where the parse began (0). Set by the parent just before it parses a
    // child into this node.
    int32_t FNestLevel = 0;
};
