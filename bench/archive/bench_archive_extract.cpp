// Times `tossly-archive extract ARCHIVE DIR --index N` against the floor program, run
// alternately as separate processes, and prints the ratio of their medians.
// bench_archive_extract ARCHIVE [--index N] [--runs R]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its output discarded; returns the wall time in milliseconds.
double timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // The tool answers 1 when it stopped after the wanted entry.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_archive_extract ARCHIVE [--index N] [--runs R]\n");
        return 2;
    }
    const std::string archive = argv[1];
    std::string index = "35";
    int runs = 15;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--index")
            index = argv[i + 1];
        else if (std::string(argv[i]) == "--runs")
            runs = std::atoi(argv[i + 1]);
    }

    std::string scratch = (fs::temp_directory_path() / "bench-archive-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr)
        return 1;
    const std::string toolDir = scratch + "/tool", floorDir = scratch + "/floor";
    const std::vector<std::string> tool = {TOSSLY_ARCHIVE_TOOL, "extract", archive, toolDir,
                                           "--index",           index};
    const std::vector<std::string> floor = {ARCHIVE_FLOOR, archive, floorDir, "--index", index};

    // Warm-up: the archive comes from the page cache in every timed run.
    timedRun(tool);
    timedRun(floor);
    std::vector<double> toolTimes, floorTimes;
    for (int run = 0; run < runs; ++run) {
        toolTimes.push_back(timedRun(tool));
        floorTimes.push_back(timedRun(floor));
    }

    bool same = true;
    for (const auto& entry : fs::directory_iterator(floorDir))
        same = same && contents(entry.path()) == contents(toolDir / entry.path().filename());
    fs::remove_all(scratch);

    const double toolMedian = median(toolTimes), floorMedian = median(floorTimes);
    std::printf("runs: %d each, alternating\n", runs);
    std::printf("tossly-archive extract --index %s: median %.1f ms, min %.1f ms\n", index.c_str(),
                toolMedian, *std::min_element(toolTimes.begin(), toolTimes.end()));
    std::printf("floor (zlib into exact-size buffers): median %.1f ms, min %.1f ms\n", floorMedian,
                *std::min_element(floorTimes.begin(), floorTimes.end()));
    std::printf("ratio (medians): %.3f\n", toolMedian / floorMedian);
    std::printf("extracted entry identical: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
