/*
 * Tests the tree side of TMoxPigger: parent links, child order and lookup, moving subtrees with
 * SetParent, Clear, attributes, and Assign's deep copy. A node built with a parent pointer
 * attaches itself to that parent, and the tests leave freeing it to the parent rather than
 * deleting it themselves. expectLevels walks a whole tree and checks that each node's depth,
 * indent string and parent link agree; most tests call it after changing the structure. Derived
 * node classes show that destructors and NewNode overrides are used during Clear and Assign.
 */
#include "settings/MoxPigger.h"

#include "AttributeLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The constructor appends the new node to Parent, so callers keep only the raw pointer and the
// parent frees it.
TMoxPigger* child(TMoxPigger* Parent, const std::string& Name) {
    TMoxPigger* Node = new TMoxPigger(Parent);
    Node->SetName(Name);
    return Node;
}

// A CR LF line break followed by one tab per level, e.g. depth 2 gives "\r\n\t\t".
std::string indentFor(int Depth) {
    return "\r\n" + std::string(static_cast<std::size_t>(Depth), '\t');
}

// Recurses down from Node, expecting Depth there and one more at each level, and checks that every
// child points back to the node that lists it.
void expectLevels(const TMoxPigger* Node, int Depth) {
    SCOPED_TRACE(Node->Name());
    EXPECT_EQ(Node->Depth(), Depth);
    EXPECT_EQ(Node->Indent(), indentFor(Depth));
    for (int32_t I = 0; I < Node->ChildCount(); ++I) {
        EXPECT_EQ(Node->GetChild(I)->Parent(), Node);
        expectLevels(Node->GetChild(I), Depth + 1);
    }
}

// Counts destructions so that tests can see which nodes were freed.
class Counted : public TMoxPigger {
public:
    // Log must outlive the node; each destructor appends its Id, so the order of entries is the
    // order of destruction.
    Counted(TMoxPigger* AParent, std::vector<std::string>* ALog, std::string AId)
        : TMoxPigger(AParent), Log(ALog), Id(std::move(AId)) {}
    ~Counted() override { Log->push_back(Id); }

private:
    std::vector<std::string>* Log;
    std::string Id;
};

// A derived node that copies itself as its own class.
class DerivedNode : public TMoxPigger {
public:
    using TMoxPigger::TMoxPigger;
    // Assign makes each copy through the source node's NewNode, so this override keeps copies of a
    // DerivedNode as DerivedNode.
    TMoxPigger* NewNode(TMoxPigger* AParent) const override { return new DerivedNode(AParent); }
};

// A derived node with a member that needs more than the usual alignment.
class alignas(64) WideNode : public TMoxPigger {
public:
    using TMoxPigger::TMoxPigger;
    TMoxPigger* NewNode(TMoxPigger* AParent) const override { return new WideNode(AParent); }
    // The over-aligned member makes the class need 64-byte alignment, so misaligned allocation of
    // a node or its copy shows up.
    alignas(64) unsigned char Block[64] = {};
};

// True when the address is a multiple of 64.
bool alignedTo64(const void* P) {
    return reinterpret_cast<std::uintptr_t>(P) % 64 == 0;
}

} // namespace

TEST(MoxPiggerTree, NewNodeAndNames) {
    TMoxPigger Root;
    EXPECT_EQ(Root.Parent(), nullptr);
    EXPECT_EQ(Root.Depth(), 0);
    EXPECT_EQ(Root.Indent(), "\r\n");
    EXPECT_EQ(Root.Name(), "");

    // SetName trims blanks and control bytes at both ends and upper-cases only a to z, so bytes
    // above 127 keep their value; e.g. " \t\x01settings\r\n " is stored as "SETTINGS", and an
    // all-blank name becomes empty.
    const struct {
        std::string In;
        std::string Stored;
    } Names[] = {
        {" \t\x01settings\r\n ", "SETTINGS"},
        {"a b", "A B"},
        {"\xE4x\xFF", "\xE4X\xFF"},
        {"  ", ""},
    };
    for (const auto& Case : Names) {
        Root.SetName(Case.In);
        EXPECT_EQ(Root.Name(), Case.Stored);
    }
}

TEST(MoxPiggerTree, ChildrenAreAppendedInOrder) {
    TMoxPigger Root;
    TMoxPigger* A = child(&Root, "a");
    TMoxPigger* B = child(&Root, "b");
    TMoxPigger* A2 = child(&Root, "A");
    ASSERT_EQ(Root.ChildCount(), 3);
    EXPECT_EQ(Root.GetChild(0), A);
    EXPECT_EQ(Root.GetChild(2), A2);
    // Indexes outside 0 to ChildCount-1 on either side give null.
    EXPECT_EQ(Root.GetChild(-1), nullptr);
    EXPECT_EQ(Root.GetChild(3), nullptr);
    EXPECT_EQ(Root.FindChild("a"), A); // the first match, a to z upper-cased
    EXPECT_EQ(Root.FindChild("B"), B);
    EXPECT_EQ(Root.FindChild(" a"), nullptr); // not trimmed
    EXPECT_EQ(Root.FindChild("C"), nullptr);
    expectLevels(&Root, 0);
}

TEST(MoxPiggerTree, DestroyingAChildRemovesItFromItsParent) {
    TMoxPigger Root;
    child(&Root, "A");
    TMoxPigger* B = child(&Root, "B");
    TMoxPigger* C = child(&Root, "C");
    // Destroying a node detaches it from its parent, so C shifts from index 2 to 1.
    delete B;
    ASSERT_EQ(Root.ChildCount(), 2);
    EXPECT_EQ(Root.GetChild(1), C);
}

TEST(MoxPiggerTree, SetParentMovesTheWholeSubtree) {
    TMoxPigger Left, Right;
    Left.SetName("L");
    TMoxPigger* A = child(&Left, "A");
    TMoxPigger* Keep = child(&Left, "KEEP");
    child(child(A, "B"), "C");
    TMoxPigger* T = child(child(&Right, "S"), "T");

    // A takes its subtree B and C along. T sits at depth 2, so A becomes depth 3 and C depth 5,
    // giving five tabs.
    A->SetParent(T);
    ASSERT_EQ(Left.ChildCount(), 1);
    EXPECT_EQ(Left.GetChild(0), Keep);
    EXPECT_EQ(T->GetChild(T->ChildCount() - 1), A);
    EXPECT_EQ(A->Depth(), 3);
    expectLevels(&Right, 0);
    EXPECT_EQ(A->GetChild(0)->GetChild(0)->Indent(), "\r\n\t\t\t\t\t");

    // A detached node becomes a root again, so its levels restart at 0; reattaching appends it
    // after KEEP at index 1.
    A->SetParent(nullptr);
    EXPECT_EQ(T->ChildCount(), 0);
    expectLevels(A, 0);
    A->SetParent(&Left);
    expectLevels(&Left, 0);
    EXPECT_EQ(Left.GetChild(1), A);
}

TEST(MoxPiggerTree, SetParentToTheSameParentKeepsTheOrder) {
    TMoxPigger Root;
    TMoxPigger* A = child(&Root, "A");
    child(&Root, "B");
    // Setting the parent a node already has does not move it to the end.
    A->SetParent(&Root);
    EXPECT_EQ(Root.GetChild(0), A);
    EXPECT_EQ(Root.ChildCount(), 2);
}

TEST(MoxPiggerTree, SetParentRefusesACycle) {
    TMoxPigger Root;
    TMoxPigger* A = child(&Root, "A");
    TMoxPigger* B = child(A, "B");
    // A node may not become its own child or a child of its descendant; after each refusal the
    // tree is as before.
    EXPECT_THROW(A->SetParent(A), std::invalid_argument);
    EXPECT_THROW(A->SetParent(B), std::invalid_argument);
    EXPECT_EQ(A->Parent(), &Root);
    EXPECT_EQ(Root.ChildCount(), 1);
    expectLevels(&Root, 0);
}

TEST(MoxPiggerTree, ClearFreesChildrenAndKeepsThePlaceInTheTree) {
    std::vector<std::string> Freed;
    TMoxPigger Root;
    TMoxPigger* Node = child(&Root, "N");
    Node->SetAttribute("K", "v");
    Node->SetText("t");
    auto* First = new Counted(Node, &Freed, "first");
    new Counted(First, &Freed, "grandchild");
    new Counted(Node, &Freed, "second");

    // Clear destroys every child and empties name, text and attributes, but keeps the node's
    // parent, depth and indent.
    Node->Clear();
    // A derived destructor runs before the base one frees the grandchild.
    EXPECT_EQ(Freed, (std::vector<std::string>{"first", "grandchild", "second"}));
    EXPECT_EQ(Node->ChildCount(), 0);
    EXPECT_EQ(Node->Name(), "");
    EXPECT_EQ(Node->Text(), "");
    EXPECT_TRUE(attrNames(*Node).empty());
    EXPECT_TRUE(attrValues(*Node).empty());
    EXPECT_EQ(Node->Parent(), &Root);
    EXPECT_EQ(Node->Depth(), 1);
    EXPECT_EQ(Node->Indent(), "\r\n\t");
}

TEST(MoxPiggerAttributes, SetGetAndDelete) {
    TMoxPigger Node;
    Node.SetAttribute("isd", "a");
    Node.SetAttribute("SOUND", "Y");
    Node.SetAttribute("k ", "spaced"); // names are not trimmed
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"ISD", "SOUND", "K "}));
    EXPECT_EQ(Node.GetAttribute("Isd"), "a");
    // "K" does not find "K " because names are upper-cased but not trimmed; a missing name reads
    // as an empty value.
    EXPECT_EQ(Node.GetAttribute("K"), "");

    Node.SetAttribute("ISD", "b"); // replaced in place
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"ISD", "SOUND", "K "}));
    EXPECT_EQ(attrValues(Node), (std::vector<std::string>{"b", "Y", "spaced"}));

    Node.SetAttribute("sound", ""); // an empty value deletes
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"ISD", "K "}));
    EXPECT_EQ(Node.GetAttribute("SOUND"), "");
    // Deleting an absent name changes nothing.
    Node.DeleteAttribute("missing");
    Node.DeleteAttribute("k ");
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"ISD"}));
    EXPECT_EQ(attrValues(Node), (std::vector<std::string>{"b"}));
}

// When a parsed name appears twice, get, set and delete act on the first entry only; once it is
// deleted the second one is found.
TEST(MoxPiggerAttributes, FirstEntryCountsWhenANameIsDoubled) {
    TMoxPigger Node;
    Node.LoadFromText("<A K=\"1\" k=\"2\" L=\"3\"/>");
    EXPECT_EQ(Node.GetAttribute("K"), "1");
    Node.SetAttribute("K", "9");
    EXPECT_EQ(attrValues(Node), (std::vector<std::string>{"9", "2", "3"}));
    Node.DeleteAttribute("K");
    EXPECT_EQ(attrNames(Node), (std::vector<std::string>{"K", "L"}));
    EXPECT_EQ(Node.GetAttribute("K"), "2");
}

// Assign replaces Target's name, attributes, text and old child "gone" with a deep copy of Source.
// Each copy keeps its source node's class, and the text shows the copy re-indented for Target's
// depth 1 while Target keeps its parent.
TEST(MoxPiggerAssign, CopiesTheSubtreeWithEachChildsOwnClass) {
    TMoxPigger Source;
    Source.LoadFromText("<src a=1 a=2>text<x/></src>");
    DerivedNode* S1 = new DerivedNode(&Source);
    S1->SetName("s1");
    S1->SetAttribute("k", "v");
    (new DerivedNode(S1))->SetName("s2");
    child(&Source, "plain")->SetText("p");

    TMoxPigger Holder;
    TMoxPigger* Target = child(&Holder, "old");
    child(Target, "gone");
    Target->Assign(Source);

    EXPECT_EQ(Target->SaveToText(),
              "\r\n\t<SRC A=\"1\" A=\"2\">text\r\n\t\t<X/>\r\n\t\t<S1 K=\"v\">"
              "\r\n\t\t\t<S2/>\r\n\t\t</S1>\r\n\t\t<PLAIN>p\r\n\t\t</PLAIN>\r\n\t</SRC>");
    ASSERT_EQ(Target->ChildCount(), 3);
    EXPECT_EQ(dynamic_cast<DerivedNode*>(Target->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<DerivedNode*>(Target->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<DerivedNode*>(Target->GetChild(1)->GetChild(0)), nullptr);
    EXPECT_EQ(dynamic_cast<DerivedNode*>(Target->GetChild(2)), nullptr);
    EXPECT_EQ(Target->Parent(), &Holder);
    expectLevels(&Holder, 0);
    EXPECT_EQ(Target->ParsePos(), 0); // not copied
    // Assign leaves the source tree untouched.
    EXPECT_EQ(Source.ChildCount(), 3);
}

// Both the twenty originals and their copies made through NewNode must start on 64-byte
// boundaries.
TEST(MoxPiggerTree, OverAlignedDerivedNodesAreAligned) {
    const auto Source = std::make_unique<WideNode>();
    Source->SetName("W");
    for (int I = 0; I < 20; ++I)
        (new WideNode(Source.get()))->SetName("C");
    TMoxPigger Copy;
    Copy.Assign(*Source);
    ASSERT_EQ(Copy.ChildCount(), 20);
    for (int32_t I = 0; I < 20; ++I) {
        EXPECT_TRUE(alignedTo64(Source->GetChild(I)));
        EXPECT_TRUE(alignedTo64(Copy.GetChild(I)));
    }
}

// Copying from a node's own child, from its parent, or from itself must give the source's content
// as it was before the copy; the expected texts show the result re-indented for the target's
// depth.
TEST(MoxPiggerAssign, SourceInsideOrAboveTheTargetIsCopiedSafely) {
    const std::string Text = "<A K=\"1\">\r\n\t<B L=\"2\">b\r\n\t\t<C/>\r\n\t</B>\r\n</A>";
    {
        TMoxPigger A;
        A.LoadFromText(Text);
        A.Assign(*A.GetChild(0));
        EXPECT_EQ(A.SaveToText(), "\r\n<B L=\"2\">b\r\n\t<C/>\r\n</B>");
    }
    {
        TMoxPigger A;
        A.LoadFromText(Text);
        TMoxPigger* B = A.GetChild(0);
        B->Assign(A);
        EXPECT_EQ(B->SaveToText(),
                  "\r\n\t<A K=\"1\">\r\n\t\t<B L=\"2\">b\r\n\t\t\t<C/>\r\n\t\t</B>\r\n\t</A>");
    }
    {
        TMoxPigger A;
        A.LoadFromText(Text);
        A.Assign(A);
        EXPECT_EQ(A.SaveToText(), "\r\n" + Text);
    }
}

// Ten attributes A0 to A9 whose values differ in length; after each deletion the node's lists must
// equal the vectors edited the same way.
TEST(MoxPiggerAttributes, ManyAttributesKeepTheirOrder) {
    TMoxPigger Node;
    Node.SetName("N");
    std::vector<std::string> Names, Values;
    for (int I = 0; I < 10; ++I) {
        Names.emplace_back(1, 'A');
        Names.back() += std::to_string(I);
        Values.push_back(std::string(20 + I, char('a' + I)));
        Node.SetAttribute(Names.back(), Values.back());
    }
    // Delete across the start of the list, the middle and the end.
    for (const char* Gone : {"A0", "A4", "A5", "A9"}) {
        Node.DeleteAttribute(Gone);
        const auto At = std::find(Names.begin(), Names.end(), Gone) - Names.begin();
        Names.erase(Names.begin() + At);
        Values.erase(Values.begin() + At);
        EXPECT_EQ(attrNames(Node), Names);
        EXPECT_EQ(attrValues(Node), Values);
    }
    // A0, A4, A5 and A9 are gone, leaving A1 A2 A3 A6 A7 A8, so A7 is now at index 4.
    Node.SetAttribute("A7", "seven");
    Values[4] = "seven";
    EXPECT_EQ(attrValues(Node), Values);
    // Indexes outside the list give empty strings.
    EXPECT_EQ(Node.AttributeName(-1), "");
    EXPECT_EQ(Node.AttributeValue(Node.AttributeCount()), "");

    // The written text reads back to the same names and values, and a copy of that writes the same
    // bytes.
    TMoxPigger Read;
    Read.LoadFromText(Node.SaveToText());
    EXPECT_EQ(attrNames(Read), Names);
    EXPECT_EQ(attrValues(Read), Values);
    TMoxPigger Copy;
    Copy.Assign(Read);
    EXPECT_EQ(Copy.SaveToText(), Node.SaveToText());
    // After Clear, new attributes are still stored with upper-cased names.
    Copy.Clear();
    EXPECT_EQ(Copy.AttributeCount(), 0);
    Copy.SetAttribute("x", "1");
    EXPECT_EQ(attrNames(Copy), (std::vector<std::string>{"X"}));
}
