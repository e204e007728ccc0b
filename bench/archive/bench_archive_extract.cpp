// Times `tossly-archive extract ARCHIVE DIR --index N` against the floor program, run
// alternately as separate processes, and prints the ratio of their medians.
// bench_archive_extract ARCHIVE [--index N] [--runs R]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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

struct Timing {
    double wallMs = 0;
    double cpuMs = 0; // user + system time of the child
};

double millis(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Runs a program with its output discarded and times it.
Timing timedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null, so anything the child writes to standard error still
    // shows.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before posix_spawn, so the wall time includes creating the process as well
    // as its work.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so TOSSLY_ARCHIVE_TOOL and ARCHIVE_FLOOR must be paths to
    // the programs.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // The tool answers 1 when it stopped after the wanted entry.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(stop - start).count(),
            millis(usage.ru_utime) + millis(usage.ru_stime)};
}

// Takes a copy so that the caller's order is kept; for an even count it gives the mean of the two
// middle values, e.g. {4,1,3,2} sorts to {1,2,3,4} and gives 2.5.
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
    // Options are read as flag and value pairs; an unknown flag is skipped together with its
    // value, and a flag with no value after it is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--index")
            index = argv[i + 1];
        else if (std::string(argv[i]) == "--runs")
            runs = std::atoi(argv[i + 1]);
    }

    std::string scratch = (fs::temp_directory_path() / "bench-archive-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string itself, so scratch then names the folder that was
    // made.
    if (::mkdtemp(scratch.data()) == nullptr)
        return 1;
    // Each program extracts into its own folder, so both copies still exist when they are compared
    // after the runs; every run writes over the previous one.
    const std::string toolDir = scratch + "/tool", floorDir = scratch + "/floor";
    const std::vector<std::string> tool = {TOSSLY_ARCHIVE_TOOL, "extract", archive, toolDir,
                                           "--index",           index};
    const std::vector<std::string> floor = {ARCHIVE_FLOOR, archive, floorDir, "--index", index};

    // Warm-up: the archive comes from the page cache in every timed run.
    timedRun(tool);
    timedRun(floor);
    std::vector<double> toolWall, floorWall, toolCpu, floorCpu;
    // Tool and floor runs take turns, so any drift in the machine's load falls on both series
    // alike.
    for (int run = 0; run < runs; ++run) {
        const Timing t = timedRun(tool), f = timedRun(floor);
        toolWall.push_back(t.wallMs);
        toolCpu.push_back(t.cpuMs);
        floorWall.push_back(f.wallMs);
        floorCpu.push_back(f.cpuMs);
    }

    bool same = true;
    // Only names found in the floor's folder are compared, each with the file of the same name
    // that the tool wrote.
    for (const auto& entry : fs::directory_iterator(floorDir))
        same = same && contents(entry.path()) == contents(toolDir / entry.path().filename());
    // The scratch folder is removed before the report is printed, so both timing and comparison
    // are already done.
    fs::remove_all(scratch);

    // A ratio above 1 means the tool was slower, e.g. a tool median of 120 ms against a floor
    // median of 100 ms prints 1.200.
    const auto report = [](const char* what, const std::vector<double>& tool,
                           const std::vector<double>& floor) {
        const double toolMedian = median(tool), floorMedian = median(floor);
        const double toolMin = *std::min_element(tool.begin(), tool.end());
        const double floorMin = *std::min_element(floor.begin(), floor.end());
        std::printf("%-5s tool median %7.1f ms min %7.1f | floor median %7.1f ms min %7.1f | "
                    "ratio median %.3f min %.3f\n",
                    what, toolMedian, toolMin, floorMedian, floorMin, toolMedian / floorMedian,
                    toolMin / floorMin);
    };
    std::printf("tossly-archive extract ARCHIVE DIR --index %s against the floor, %d runs each, "
                "alternating\n",
                index.c_str(), runs);
    report("wall", toolWall, floorWall);
    report("cpu", toolCpu, floorCpu);
    std::printf("extracted entry identical: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
