/*
 * Drives TMoxPigger's parse hooks through subclasses. Recorder logs every CreateChild, ChildAdded
 * and AcceptText call and can skip tags or drop text pieces. ThrowsOwnError and NotesErrors take
 * over ParseError, one by throwing its own type and one by returning. Only the node being loaded
 * uses these overrides, because its children are created by the base class.
 */
#include "settings/MoxPigger.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records every hook call; skips elements and drops texts on request.
class Recorder : public TMoxPigger {
public:
    std::set<std::string> SkipTags;
    std::set<std::string> DropTexts;
    std::vector<std::string> Created;
    std::vector<std::string> Added;
    std::vector<std::string> Offered;

protected:
    // Gets the tag name already upper-cased; returning nullptr skips the element and everything
    // inside it.
    TMoxPigger* CreateChild(const std::string& TagName) override {
        Created.push_back(TagName);
        if (SkipTags.count(TagName))
            return nullptr;
        return TMoxPigger::CreateChild(TagName);
    }
    void ChildAdded(TMoxPigger* Child) override {
        // The child is complete: its closing tag and all its content are read.
        Added.push_back(Child->Name() + "/" + std::to_string(Child->ChildCount()) + "/" +
                        Child->Text());
    }
    // Returning false keeps the piece out of the node's Text.
    bool AcceptText(const std::string& Text) override {
        Offered.push_back(Text);
        return DropTexts.count(Text) == 0;
    }
};

struct ReportedError {
    std::string Msg;
    int32_t Pos;
};

// Reports errors by its own exception type.
class ThrowsOwnError : public TMoxPigger {
protected:
    // Throwing here replaces EMoxPiggerError, so callers catch ReportedError carrying the message
    // and position.
    void ParseError(const std::string& Msg, int32_t Pos) override { throw ReportedError{Msg, Pos}; }
};

// Notes errors and returns: the parse ends all the same.
class NotesErrors : public TMoxPigger {
public:
    std::vector<std::string> Notes;

protected:
    // Returning instead of throwing ends the parse quietly, keeping whatever tree was built so
    // far.
    void ParseError(const std::string& Msg, int32_t Pos) override {
        Notes.push_back(Msg + "@" + std::to_string(Pos));
    }
};

} // namespace

TEST(MoxPiggerHooks, CreateChildAndChildAddedSeeEveryChild) {
    Recorder Node;
    Node.LoadFromText("<R><a>x<in/></a>< b k=1/></R>");
    // Names arrive upper-cased, and "< b", with a space after the bracket, still makes B.
    EXPECT_EQ(Node.Created, (std::vector<std::string>{"A", "B"}));
    // Grandchildren are created by the default children, not by this node.
    EXPECT_EQ(Node.Added, (std::vector<std::string>{"A/1/x", "B/0/"}));
    EXPECT_EQ(Node.ChildCount(), 2);
}

TEST(MoxPiggerHooks, DefaultChildrenAreOfTheBaseClass) {
    Recorder Node;
    Node.LoadFromText("<R><A/></R>");
    EXPECT_EQ(dynamic_cast<Recorder*>(Node.GetChild(0)), nullptr);
}

TEST(MoxPiggerHooks, SkippedElementLeavesTheTreeButNotTheText) {
    Recorder Node;
    Node.SkipTags = {"SKIP"};
    Node.LoadFromText("<R>before<skip k=1>inner<deep/></skip>after<KEEP/></R>");
    // The skipped element's text "inner" and its child vanish, while the texts around it join as
    // "beforeafter".
    EXPECT_EQ(Node.SaveToText(), "\r\n<R>beforeafter\r\n\t<KEEP/>\r\n</R>");
    EXPECT_EQ(Node.Added, (std::vector<std::string>{"KEEP/0/"}));
    EXPECT_EQ(Node.Offered, (std::vector<std::string>{"before", "after"}));
}

TEST(MoxPiggerHooks, SkippedElementStillReportsItsSyntaxErrors) {
    // Positions count from 1 in these cases: 13 is the opening bracket of the closing skip tag,
    // which does not match X.
    const struct {
        std::string Text;
        std::string Message;
        int32_t Position;
    } Cases[] = {
        {"<R><skip a=\"1></R>", "Syntax error", 12},
        {"<R><skip><x></skip></R>", "Unclosed tag: X", 13},
        {"<R><skip / ></R>", "Syntax error", 11},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Recorder Node;
        Node.SkipTags = {"SKIP"};
        try {
            Node.LoadFromText(Case.Text);
            ADD_FAILURE() << "no error";
        } catch (const EMoxPiggerError& E) {
            EXPECT_STREQ(E.what(), Case.Message.c_str());
            EXPECT_EQ(E.Position, Case.Position);
        }
        EXPECT_EQ(Node.ChildCount(), 0);
        EXPECT_TRUE(Node.Added.empty());
    }
}

TEST(MoxPiggerHooks, AcceptTextGetsTrimmedUnescapedPieces) {
    Recorder Node;
    Node.DropTexts = {"drop<me"};
    // Each piece is trimmed of spaces, tabs and line breaks and then unescaped, so "keep%20" keeps
    // its decoded trailing space. Kept pieces join with nothing between them.
    Node.LoadFromText("<R> keep%20 <a/>\r\n drop%3Cme\t<b/> %01 </R>");
    EXPECT_EQ(Node.Offered, (std::vector<std::string>{"keep ", "drop<me", "\x01"}));
    EXPECT_EQ(Node.Text(), "keep \x01");
}

TEST(MoxPiggerHooks, ParseErrorOverrideReplacesTheReport) {
    ThrowsOwnError Node;
    try {
        Node.LoadFromText("<A></B>");
        ADD_FAILURE() << "no error";
    } catch (const ReportedError& E) {
        EXPECT_EQ(E.Msg, "Unclosed tag: A");
        // 4 is the opening bracket of the B closing tag, counted from 1.
        EXPECT_EQ(E.Pos, 4);
    }
}

TEST(MoxPiggerHooks, ParseEndsWhenTheOverrideReturns) {
    NotesErrors Node;
    ASSERT_NO_THROW(Node.LoadFromText("<A K=1><B/>text"));
    // The error is only noted, and A with its child B, read before the error, stays in the tree.
    EXPECT_EQ(Node.Notes, (std::vector<std::string>{"Syntax error@12"}));
    EXPECT_EQ(Node.Name(), "A");
    EXPECT_EQ(Node.ChildCount(), 1);

    NotesErrors Direct;
    int32_t Pos = 1;
    // ParseElement can also be called directly, with Pos at 1 for the first character.
    ASSERT_NO_THROW(Direct.ParseElement("<A / >", Pos));
    EXPECT_EQ(Direct.Notes, (std::vector<std::string>{"Syntax error@5"}));
    ASSERT_NO_THROW(Direct.LoadFromText("   "));
    EXPECT_EQ(Direct.Notes.back(), "Syntax error@3");
}
