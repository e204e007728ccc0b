#include "archive/NameList.h"

#include <algorithm>
#include <cstring>

namespace archive {

bool readMagic(ArchiveInput& input) {
    char head[sizeof Magic];
    return input.readUpTo(head, sizeof head) == sizeof head &&
           std::memcmp(head, Magic, sizeof Magic) == 0;
}

namespace {

// Calls onLine(begin, end) for each line of the text.
template <typename OnLine>
void forEachLine(const std::uint8_t* text, std::size_t bytes, OnLine onLine) {
    const auto* begin = reinterpret_cast<const char*>(text);
    const char* end = begin == nullptr ? begin : std::find(begin, begin + bytes, '\0');
    const char* line = begin;
    while (line != end) {
        const char* stop = std::find_if(line, end, [](char c) { return c == '\r' || c == '\n'; });
        onLine(line, stop);
        if (stop == end)
            break;
        line = stop + 1;
        if (*stop == '\r' && line != end && *line == '\n')
            ++line;
    }
}

} // namespace

std::vector<std::string> splitNameList(const std::uint8_t* text, std::size_t bytes,
                                       std::size_t maxNames) {
    std::vector<std::string> names;
    forEachLine(text, bytes, [&](const char* from, const char* to) {
        if (names.size() < maxNames)
            names.emplace_back(from, to);
    });
    return names;
}

std::size_t countNames(const std::uint8_t* text, std::size_t bytes) {
    std::size_t count = 0;
    forEachLine(text, bytes, [&](const char*, const char*) { ++count; });
    return count;
}

void readNameListText(ArchiveInput& input, InflateBlock& text, std::int32_t& textBytes) {
    const std::int32_t listSize = input.readInt32();
    const std::uint8_t* packed = input.readBlock(listSize);
    InflateBuffer(packed, listSize, 0, text, textBytes, MaxNameListBytes);
}

std::vector<std::string> readNameList(ArchiveInput& input) {
    InflateBlock text;
    std::int32_t textBytes = 0;
    readNameListText(input, text, textBytes);
    // Every entry record starts with a four-byte size field, so the rest of the file
    // holds at most this many of them; names past that are never reached. Keeping
    // them would let a few kilobytes of empty lines cost gigabytes of strings.
    const std::int64_t rest = std::max<std::int64_t>(input.fileSize() - input.position(), 0);
    const auto reachable = static_cast<std::size_t>(rest / 4 + 1);
    return splitNameList(text.get(), static_cast<std::size_t>(textBytes), reachable);
}

} // namespace archive
