#include "archive/NameList.h"

#include <algorithm>
#include <cstring>

namespace archive {

bool readMagic(ArchiveInput& input) {
    char head[sizeof Magic];
    return input.readUpTo(head, sizeof head) == sizeof head &&
           std::memcmp(head, Magic, sizeof Magic) == 0;
}

std::vector<std::string> splitNameList(const std::uint8_t* text, std::size_t bytes) {
    const auto* begin = reinterpret_cast<const char*>(text);
    const char* end = begin == nullptr ? begin : std::find(begin, begin + bytes, '\0');
    std::vector<std::string> names;
    const char* line = begin;
    while (line != end) {
        const char* stop = std::find_if(line, end, [](char c) { return c == '\r' || c == '\n'; });
        names.emplace_back(line, stop);
        if (stop == end)
            break;
        line = stop + 1;
        if (*stop == '\r' && line != end && *line == '\n')
            ++line;
    }
    return names;
}

std::vector<std::string> readNameList(ArchiveInput& input) {
    const std::int32_t listSize = input.readInt32();
    const std::uint8_t* packed = input.readBlock(listSize);
    InflateBlock text;
    std::int32_t textBytes = 0;
    InflateBuffer(packed, listSize, 0, text, textBytes, MaxNameListBytes);
    return splitNameList(text.get(), static_cast<std::size_t>(textBytes));
}

} // namespace archive
