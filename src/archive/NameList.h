// The archive header: magic and the compressed list of entry names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveInput.h"

namespace archive {

inline constexpr char Magic[] = {'B', 'G', 'C', 'O', 'M', 'P'};

// A larger name list counts as damaged: it bounds what a tiny header can claim.
inline constexpr std::int32_t MaxNameListBytes = 64 * 1024 * 1024;

// Reads six bytes; true when they are exactly the magic.
bool readMagic(ArchiveInput& input);

// Splits inflated name list text into names: lines end at CR LF, CR or LF, a NUL ends
// the text, and a line end at the very end adds no empty name. Names past maxNames are
// counted as lines but not kept.
std::vector<std::string> splitNameList(const std::uint8_t* text, std::size_t bytes,
                                       std::size_t maxNames = SIZE_MAX);

// Number of names in the text, counted as splitNameList splits it.
std::size_t countNames(const std::uint8_t* text, std::size_t bytes);

// Reads NameListSize and the list right after the magic, and inflates it. Throws on any
// failure (short read, damaged data, a list over MaxNameListBytes).
void readNameListText(ArchiveInput& input, InflateBlock& text, std::int32_t& textBytes);

// readNameListText, then splitNameList, keeping only the names whose entry records
// the rest of the file could hold (one more than that, so the short read still shows).
std::vector<std::string> readNameList(ArchiveInput& input);

} // namespace archive
