// tossly-archive: makes, lists and extracts image archives.
#include <malloc.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ProgressBar.h"
#include "archive/ArchiveList.h"
#include "archive/ArchivePack.h"
#include "archive/BackRest.h"

namespace {

// Exit codes besides extract's result codes (code 2 is never a result code).
constexpr int ExitUsage = 2;
constexpr int ExitFailed = 1;

// Printed to stdout for --help and to stderr after every usage error.
constexpr const char* Usage = R"(Usage:
  tossly-archive count ARCHIVE
      Print the number of entries (-1: not an archive, 0 also when unreadable).
  tossly-archive list ARCHIVE
      Print index, decompressed size and name of each entry.
  tossly-archive extract ARCHIVE DIR [--index N]
      Empty DIR (creating it when missing) and write every entry into it, or with
      --index only entry N, stopping once it is written whole. Prints the result code
      last and exits with it: 0 done, 1 stopped (after entry N), 3 archive missing,
      4 not an archive or an entry's size is wrong, 5 failed.
  tossly-archive pack OUT FILE... [--chunk-size BYTES]
      Write an archive of the files, named by their plain names in the given order,
      each split into chunks of at most BYTES (default 262144) before compressing.
  tossly-archive --help
Other failures exit with 1, wrong usage with 2.
)";

// Prints the message and then the full usage text to stderr, and always returns the usage exit
// code 2.
int usageError(const std::string& message) {
    std::fprintf(stderr, "tossly-archive: %s\n%s", message.c_str(), Usage);
    return ExitUsage;
}

// Succeeds only if the whole text is one decimal number that fits in 32 bits. An empty text,
// "12x", a leading '+' or an out-of-range value all fail. A negative value passes here and is left
// for the callers to reject.
bool parseNumber(std::string_view text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end;
}

// An empty option string means the option was not given.
struct Arguments {
    std::vector<std::string> positional;
    std::string index;     // --index
    std::string chunkSize; // --chunk-size
};

// Splits the arguments into positional words and two options that take values. After "--"
// everything is positional, and a repeated option keeps its last value. For example, "extract
// a.arc out --index 3" gives the words extract, a.arc and out, with index "3".
bool parse(int argc, char** argv, Arguments& args, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only words that start with "--" are options, so "-" and "-x" count as positional words.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            args.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The value is always the next argument, even one that itself starts with "--".
        std::string* target = arg == "--index"        ? &args.index
                              : arg == "--chunk-size" ? &args.chunkSize
                                                      : nullptr;
        // An unknown option, or a known one at the very end with no value, stops the parse with a
        // message.
        if (target == nullptr || i + 1 >= argc) {
            error = target == nullptr ? "unknown option " + arg : arg + " needs a value";
            return false;
        }
        *target = argv[++i];
    }
    return true;
}

int count(const std::string& archive) {
    // The count is printed as it is, -1 included, and the exit code is 0 in every case.
    std::printf("%d\n", ArchiveFileCount(archive));
    return 0;
}

// Entries read before a failure are still printed. The result code then goes to stderr and becomes
// the exit code.
int list(const std::string& archive) {
    std::vector<archive::ArchiveEntryInfo> entries;
    const std::uint8_t code = archive::ListArchive(archive, entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::printf("%zu\t%d\t%s\n", i, entries[i].size, entries[i].name.c_str());
    if (code != ArchiveDone) {
        std::fprintf(stderr, "tossly-archive: reading stopped with result code %d\n", code);
        return code;
    }
    return 0;
}

int extract(const std::string& archive, const std::string& dir, const std::string& indexText) {
    // -1 means no --index, so every entry is extracted.
    std::int32_t wanted = -1;
    if (!indexText.empty() && (!parseNumber(indexText, wanted) || wanted < 0))
        return usageError("--index needs an entry number of 0 or more");

    ProgressBar bar(stderr);
    bool wantedDone = false;
    TArchiveSelectEvent onSelect;
    if (wanted >= 0) {
        // Only the wanted entry is extracted. Once a later index is asked about, the wanted entry
        // is known to be finished.
        onSelect = [&](const std::vector<std::string>&, std::int32_t index, bool& doExtract) {
            doExtract = index == wanted;
            // The wanted entry is closed before the next one is asked about.
            wantedDone = index > wanted;
        };
    }
    // Besides drawing the bar, asks for a stop at the first progress report after the wanted entry
    // is finished.
    const TArchiveProgressEvent onProgress = [&](std::int32_t percent, bool& stop) {
        bar.show(percent);
        if (wantedDone)
            stop = true;
    };
    const std::uint8_t code = ExtractArchive(archive, dir, onProgress, onSelect);
    // The bar's line is ended first, so the result code is printed on a line of its own.
    bar.finish();
    std::printf("%d\n", code);
    return code;
}

// main lets only two or more operands through, so positional holds the command, the output and at
// least one file.
int pack(const std::vector<std::string>& positional, const std::string& chunkText) {
    std::int32_t chunkSize = archive::DefaultChunkSize;
    // The chunk size must be from 1 to MaxChunkSize; without the option the default is used.
    if (!chunkText.empty() &&
        (!parseNumber(chunkText, chunkSize) || chunkSize <= 0 || chunkSize > archive::MaxChunkSize))
        return usageError("--chunk-size needs 1 to " + std::to_string(archive::MaxChunkSize));
    const std::vector<std::string> files(positional.begin() + 2, positional.end());
    try {
        archive::packArchive(positional[1], files, chunkSize);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tossly-archive: %s\n", e.what());
        // Any exception from packing becomes a message and exit code 1.
        return ExitFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Each chunk's blocks of a few hundred KiB are allocated and released in turn. Served
    // from the heap and kept there, their pages are reused instead of being mapped and
    // faulted in afresh for every chunk.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Freed memory at the top of the heap is kept until it passes 128 MiB instead of being
    // returned at once, so the pages stay ready for the next chunk.
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // --help or -h anywhere before "--" prints the usage and exits with 0, even when the other
    // arguments would fail to parse.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    Arguments args;
    std::string error;
    if (!parse(argc, argv, args, error))
        return usageError(error);
    if (args.positional.empty())
        return usageError("no command given");

    const std::string& command = args.positional[0];
    const std::size_t operands = args.positional.size() - 1;
    // onlyIndex means --chunk-size was not given, and noOptions means neither option was.
    const bool onlyIndex = args.chunkSize.empty();
    const bool noOptions = onlyIndex && args.index.empty();
    // Each command needs an exact number of operands and accepts only certain options. For
    // example, "count a b", or count with --index, falls through to the usage error.
    if (command == "count" && operands == 1 && noOptions)
        return count(args.positional[1]);
    if (command == "list" && operands == 1 && noOptions)
        return list(args.positional[1]);
    if (command == "extract" && operands == 2 && onlyIndex)
        return extract(args.positional[1], args.positional[2], args.index);
    // pack takes --chunk-size but not --index, and needs an output and at least one file.
    if (command == "pack" && operands >= 2 && args.index.empty())
        return pack(args.positional, args.chunkSize);
    return usageError("wrong use of \"" + command + "\"");
}
