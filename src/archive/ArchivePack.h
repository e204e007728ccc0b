// Packing files into an image archive on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"

namespace archive {

// Writes an archive of `files` to `outPath`, named by their plain names in the given order,
// each entry in chunks of at most chunkSize bytes. Writes a temporary file beside outPath
// and renames it into place when done. Throws std::runtime_error with a message.
void packArchive(const std::string& outPath, const std::vector<std::string>& files,
                 std::int32_t chunkSize = DefaultChunkSize);

} // namespace archive
