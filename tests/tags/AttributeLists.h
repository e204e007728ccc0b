#pragma once

// The attribute names and values of a node as lists, for comparing in tests.

#include "settings/MoxPigger.h"

#include <string>
#include <vector>

inline std::vector<std::string> attrNames(const TMoxPigger& Node) {
    std::vector<std::string> R;
    for (int32_t I = 0; I < Node.AttributeCount(); ++I)
        R.push_back(Node.AttributeName(I));
    return R;
}

inline std::vector<std::string> attrValues(const TMoxPigger& Node) {
    std::vector<std::string> R;
    for (int32_t I = 0; I < Node.AttributeCount(); ++I)
        R.push_back(Node.AttributeValue(I));
    return R;
}
