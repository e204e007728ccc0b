// Writing image archives in memory, record by record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::int32_t DefaultChunkSize = 256 * 1024;
// Keeps a compressed chunk well below the 2 GiB that a size field can hold.
inline constexpr std::int32_t MaxChunkSize = 1 << 30;

// One complete zlib stream holding `data`; level as zlib takes it (-1: default).
std::string deflateBytes(std::string_view data, int level = -1);

void appendInt32(std::string& out, std::int32_t value);

// Name list text: every name followed by CR LF.
std::string nameListText(const std::vector<std::string>& names);

// An archive assembled in memory, record by record.
class ArchiveBuilder {
public:
    // Starts with the magic and the name list text, compressed.
    explicit ArchiveBuilder(std::string_view nameListText);

    // An entry record: `data` in chunks of at most chunkSize bytes (none when empty).
    ArchiveBuilder& addEntry(std::string_view data, std::size_t chunkSize = DefaultChunkSize);
    // An entry record with the EntrySize given and the chunks' contents as they are.
    ArchiveBuilder& addChunks(std::int32_t entrySize, const std::vector<std::string>& chunks);
    // One chunk record holding `stream` as it is (it need not be valid).
    ArchiveBuilder& addRawChunk(std::string_view stream);
    ArchiveBuilder& appendRaw(std::string_view bytes);

    const std::string& bytes() const { return bytes_; }
    // Writes the bytes to `path`; throws std::runtime_error on failure.
    void save(const std::string& path) const;

private:
    std::string bytes_;
};

} // namespace archive
