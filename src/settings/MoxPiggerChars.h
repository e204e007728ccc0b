#pragma once

// Character rules shared by the tag tree's parser and writer (internal).

#include <string>
#include <string_view>

namespace moxpigger {

// Any byte from 0 to 32 counts as a blank.
constexpr bool isBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

constexpr char upcaseAscii(char C) {
    return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C;
}

inline void upcaseAscii(std::string& S) {
    for (char& C : S)
        C = upcaseAscii(C);
}

inline std::string upcased(std::string_view S) {
    std::string R(S);
    upcaseAscii(R);
    return R;
}

inline std::string_view trimBlanks(std::string_view S) {
    while (!S.empty() && isBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && isBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// Tag names are stored trimmed, with a to z upper-cased.
inline std::string normalizedName(std::string_view S) {
    return upcased(trimBlanks(S));
}

} // namespace moxpigger
