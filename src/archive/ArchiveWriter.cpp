/*
 * Assembles an archive in memory and writes it out. The archive holds the magic, an int32 size and
 * the compressed name list, then for each entry an int32 entry size followed by chunk records,
 * each an int32 size and one zlib stream. Every size field is four little-endian bytes, and save
 * writes the whole buffer in one call.
 */
#include "archive/ArchiveWriter.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "archive/NameList.h"

namespace archive {

std::string deflateBytes(std::string_view data, int level) {
    // compressBound is the worst case for this input, so compress2 cannot run short of room; it
    // replaces packedSize with the real length, which resize then trims to.
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::string packed(packedSize, '\0');
    const int code = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                               reinterpret_cast<const Bytef*>(data.data()),
                               static_cast<uLong>(data.size()), level);
    if (code != Z_OK)
        throw std::runtime_error("compression failed");
    packed.resize(packedSize);
    return packed;
}

void appendInt32(std::string& out, std::int32_t value) {
    // Going through uint32 keeps the two's-complement bits, lowest byte first: 0x01020304 becomes
    // 04 03 02 01 and -1 becomes FF FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

std::string nameListText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + "\r\n";
    return text;
}

ArchiveBuilder::ArchiveBuilder(std::string_view nameListText) {
    bytes_.assign(Magic, sizeof Magic);
    const std::string packed = deflateBytes(nameListText);
    appendInt32(bytes_, static_cast<std::int32_t>(packed.size()));
    bytes_ += packed;
}

ArchiveBuilder& ArchiveBuilder::addEntry(std::string_view data, std::size_t chunkSize) {
    std::vector<std::string> chunks;
    // With 600 KiB and the default 256 KiB this cuts chunks of 256, 256 and 88 KiB; empty data
    // leaves the record as a bare size field of 0.
    for (std::size_t at = 0; at < data.size(); at += chunkSize)
        chunks.emplace_back(data.substr(at, chunkSize));
    return addChunks(static_cast<std::int32_t>(data.size()), chunks);
}

ArchiveBuilder& ArchiveBuilder::addChunks(std::int32_t entrySize,
                                          const std::vector<std::string>& chunks) {
    appendInt32(bytes_, entrySize);
    for (const std::string& chunk : chunks)
        addRawChunk(deflateBytes(chunk));
    return *this;
}

ArchiveBuilder& ArchiveBuilder::addRawChunk(std::string_view stream) {
    appendInt32(bytes_, static_cast<std::int32_t>(stream.size()));
    bytes_ += stream;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::appendRaw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

void ArchiveBuilder::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    out.close();
    // Checked after close so that a failed open, write or final flush all end in the same
    // exception.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace archive
