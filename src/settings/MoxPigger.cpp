#include "settings/MoxPigger.h"

#include "settings/MoxPiggerChars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

using moxpigger::upcased;

namespace {

constexpr std::array<bool, 256> makeEscapeSet() {
    std::array<bool, 256> Set{};
    for (int C = 0; C < 32; ++C)
        Set[C] = C != 9 && C != 10 && C != 13;
    Set['"'] = Set['%'] = Set['<'] = Set['>'] = true;
    return Set;
}
constexpr std::array<bool, 256> EscapeSet = makeEscapeSet();

void appendEscaped(std::string& Out, std::string_view S) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    const char* Run = S.data();
    const char* End = S.data() + S.size();
    for (const char* P = Run; P != End; ++P) {
        const auto C = static_cast<unsigned char>(*P);
        if (!EscapeSet[C])
            continue;
        Out.append(Run, P);
        const char Code[3] = {'%', Hex[C >> 4], Hex[C & 15]};
        Out.append(Code, 3);
        Run = P + 1;
    }
    Out.append(Run, End);
}

int hexDigitValue(char C) {
    const int Code = static_cast<unsigned char>(C);
    return Code - 48 - (Code >= 65 ? 7 : 0);
}

// The writer's buffer keeps its capacity from one call to the next. A tree may be
// written after this thread's buffer is destroyed (a holder that saves while static
// objects are destroyed at program end); the flag, which is never destroyed, says so.
thread_local bool ScratchGone = false;

struct ScratchBuffer {
    std::string Text;
    ~ScratchBuffer() { ScratchGone = true; }
};

bool isAncestorOf(const TMoxPigger* Ancestor, const TMoxPigger* Node) {
    for (const TMoxPigger* P = Node; P; P = P->Parent())
        if (P == Ancestor)
            return true;
    return false;
}

} // namespace

std::string EscapeText(std::string_view S) {
    std::string R;
    R.reserve(S.size());
    appendEscaped(R, S);
    return R;
}

std::string UnescapeText(std::string_view S) {
    const std::size_t N = S.size();
    if (N == 0)
        return std::string();
    const char* Percent = static_cast<const char*>(std::memchr(S.data(), '%', N));
    if (!Percent)
        return std::string(S);
    // Size the result exactly first: values are kept for the tree's whole life.
    std::size_t Length = N;
    for (std::size_t K = static_cast<std::size_t>(Percent - S.data()); K < N; ++K)
        if (S[K] == '%' && K + 2 < N) {
            Length -= 2;
            K += 2;
        }
    std::string R(Length, '\0');
    char* Out = R.data();
    std::size_t I = 0;
    while (I < N) {
        if (S[I] != '%') {
            *Out++ = S[I++];
        } else if (I + 2 < N) {
            *Out++ =
                static_cast<char>((hexDigitValue(S[I + 1]) * 16 + hexDigitValue(S[I + 2])) & 0xFF);
            I += 3;
        } else {
            // Fewer than two characters after the '%': keep them as they stand.
            *Out++ = S[I++];
        }
    }
    return R;
}

TMoxPigger::TMoxPigger(TMoxPigger* AParent) {
    if (AParent)
        attachTo(AParent);
}

TMoxPigger::~TMoxPigger() {
    detachFromParent();
    TMoxPigger::Clear();
}

TMoxPigger* TMoxPigger::NewNode(TMoxPigger* AParent) const {
    return new TMoxPigger(AParent);
}

void TMoxPigger::Clear() {
    // Detach all children at once rather than one erase per child, which would make
    // clearing a wide node quadratic.
    std::vector<TMoxPigger*> Children;
    Children.swap(FChildren);
    for (TMoxPigger* Child : Children) {
        Child->FParent = nullptr;
        delete Child;
    }
    FName.clear();
    FText.clear();
    clearAttributes();
}

void TMoxPigger::attachTo(TMoxPigger* AParent) {
    if (AParent) {
        AParent->FChildren.push_back(this);
        FParent = AParent;
        FDepth = AParent->FDepth + 1;
    } else {
        FParent = nullptr;
        FDepth = 0;
    }
}

void TMoxPigger::detachFromParent() {
    if (!FParent)
        return;
    auto& Siblings = FParent->FChildren;
    // Search from the back: the child most often removed is the one added last.
    const auto It = std::find(Siblings.rbegin(), Siblings.rend(), this);
    if (It != Siblings.rend())
        Siblings.erase(std::next(It).base());
    FParent = nullptr;
}

void TMoxPigger::updateChildren() {
    for (TMoxPigger* Child : FChildren) {
        Child->FDepth = FDepth + 1;
        Child->updateChildren();
    }
}

void TMoxPigger::SetParent(TMoxPigger* AParent) {
    if (AParent == FParent)
        return;
    // A node below itself would form a cycle that nobody could ever free.
    if (isAncestorOf(this, AParent))
        throw std::invalid_argument("A tag node cannot be moved into its own subtree");
    detachFromParent();
    attachTo(AParent);
    updateChildren();
}

void TMoxPigger::SetName(std::string_view Value) {
    FName = moxpigger::normalizedName(Value);
}

TMoxPigger* TMoxPigger::GetChild(int32_t Index) const {
    if (Index < 0 || Index >= ChildCount())
        return nullptr;
    return FChildren[static_cast<std::size_t>(Index)];
}

TMoxPigger* TMoxPigger::FindChild(std::string_view Name) const {
    const std::string Wanted = upcased(Name);
    for (TMoxPigger* Child : FChildren)
        if (Child->FName == Wanted)
            return Child;
    return nullptr;
}

void TMoxPigger::Assign(const TMoxPigger& Source) {
    if (&Source == this)
        return;
    if (isAncestorOf(this, &Source) || isAncestorOf(&Source, this)) {
        // Clearing this node would destroy or keep growing the source: copy it first.
        std::unique_ptr<TMoxPigger> Copy(Source.NewNode(nullptr));
        Copy->Assign(Source);
        TMoxPigger::Assign(*Copy);
        return;
    }
    Clear();
    SetName(Source.FName);
    FText = Source.FText;
    for (int32_t I = 0; I < Source.FAttrCount; ++I) {
        const Attribute& A = Source.attributeAt(I);
        appendAttribute(A.Name, A.Value);
    }
    for (const TMoxPigger* Child : Source.FChildren) {
        TMoxPigger* Copy = Child->NewNode(this);
        Copy->Assign(*Child);
    }
}

TMoxPigger::Attribute& TMoxPigger::attributeAt(int32_t Index) {
    return Index < InlineAttributes ? FAttrInline[static_cast<std::size_t>(Index)]
                                    : FAttrMore[static_cast<std::size_t>(Index - InlineAttributes)];
}

const TMoxPigger::Attribute& TMoxPigger::attributeAt(int32_t Index) const {
    return const_cast<TMoxPigger*>(this)->attributeAt(Index);
}

void TMoxPigger::appendAttribute(std::string Name, std::string Value) {
    if (FAttrCount < InlineAttributes) {
        Attribute& Slot = FAttrInline[static_cast<std::size_t>(FAttrCount)];
        Slot.Name = std::move(Name);
        Slot.Value = std::move(Value);
    } else {
        FAttrMore.push_back({std::move(Name), std::move(Value)});
    }
    ++FAttrCount;
}

void TMoxPigger::eraseAttribute(int32_t Index) {
    for (int32_t I = Index; I + 1 < FAttrCount; ++I)
        attributeAt(I) = std::move(attributeAt(I + 1));
    --FAttrCount;
    if (FAttrCount >= InlineAttributes)
        FAttrMore.pop_back();
    else
        FAttrInline[static_cast<std::size_t>(FAttrCount)] = Attribute();
}

void TMoxPigger::clearAttributes() {
    for (int32_t I = 0; I < FAttrCount && I < InlineAttributes; ++I)
        FAttrInline[static_cast<std::size_t>(I)] = Attribute();
    FAttrMore.clear();
    FAttrCount = 0;
}

int32_t TMoxPigger::findAttribute(std::string_view Name) const {
    const std::string Wanted = upcased(Name);
    for (int32_t I = 0; I < FAttrCount; ++I)
        if (attributeAt(I).Name == Wanted)
            return I;
    return -1;
}

const std::string& TMoxPigger::AttributeName(int32_t Index) const {
    static const std::string None;
    return Index >= 0 && Index < FAttrCount ? attributeAt(Index).Name : None;
}

const std::string& TMoxPigger::AttributeValue(int32_t Index) const {
    static const std::string None;
    return Index >= 0 && Index < FAttrCount ? attributeAt(Index).Value : None;
}

void TMoxPigger::SetAttribute(std::string_view Name, std::string_view Value) {
    if (Value.empty()) {
        DeleteAttribute(Name);
        return;
    }
    const int32_t I = findAttribute(Name);
    if (I >= 0)
        attributeAt(I).Value = Value;
    else
        appendAttribute(upcased(Name), std::string(Value));
}

std::string TMoxPigger::GetAttribute(std::string_view Name) const {
    const int32_t I = findAttribute(Name);
    return I >= 0 ? attributeAt(I).Value : std::string();
}

void TMoxPigger::DeleteAttribute(std::string_view Name) {
    const int32_t I = findAttribute(Name);
    if (I >= 0)
        eraseAttribute(I);
}

// The indent follows from the depth alone, so it is made when needed rather than
// stored in every node.
std::string TMoxPigger::Indent() const {
    std::string R;
    appendIndent(R);
    return R;
}

void TMoxPigger::appendIndent(std::string& Out) const {
    Out += "\r\n";
    Out.append(static_cast<std::size_t>(FDepth), '\t');
}

std::string TMoxPigger::SaveToText() const {
    // Written into a buffer that keeps its size from one call to the next, then
    // copied out at its exact size: growing a fresh string every time costs more
    // than the writing itself for large trees.
    if (ScratchGone) {
        std::string Out;
        writeNode(Out);
        return Out;
    }
    thread_local ScratchBuffer Scratch;
    Scratch.Text.clear();
    writeNode(Scratch.Text);
    std::string Out(Scratch.Text);
    // Do not hold on to the memory of an unusually large text.
    constexpr std::size_t KeptScratch = std::size_t(16) << 20;
    if (Scratch.Text.capacity() > KeptScratch)
        std::string().swap(Scratch.Text);
    return Out;
}

void TMoxPigger::writeNode(std::string& Out) const {
    if (FName.empty())
        return;
    appendIndent(Out);
    Out += '<';
    Out += FName;
    for (int32_t I = 0; I < FAttrCount; ++I) {
        const Attribute& A = attributeAt(I);
        Out += ' ';
        Out += A.Name;
        Out += "=\"";
        appendEscaped(Out, A.Value);
        Out += '"';
    }
    if (!FChildren.empty() || !FText.empty()) {
        Out += '>';
        appendEscaped(Out, FText);
        for (const TMoxPigger* Child : FChildren)
            Child->writeNode(Out);
        appendIndent(Out);
        Out += "</";
        Out += FName;
    } else {
        Out += '/';
    }
    Out += '>';
}

TMoxPigger* TMoxPigger::CreateChild(const std::string&) {
    return new TMoxPigger(this);
}

void TMoxPigger::ChildAdded(TMoxPigger*) {}

bool TMoxPigger::AcceptText(const std::string&) {
    return true;
}

void TMoxPigger::ParseError(const std::string& Msg, int32_t Pos) {
    throw EMoxPiggerError(Msg, Pos);
}
