// Feeds arbitrary bytes to LoadPictureAsBitmap under every picture extension. Reading may fail
// with EPictureError; anything else (a crash, a leak, another exception) is a finding.
#include "picture/graph_convertor.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string folder;
std::string dataPath;
std::vector<std::string> names;

void removeFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv); // metafiles draw text through the font database
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    // Within libFuzzer's memory budget: a hostile header may claim up to this much.
    setPictureLimits(PictureLimits{2048, 32});

    char pattern[] = "/tmp/fuzz_picture_load.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit(removeFolder);
    dataPath = folder + "/data";
    // One file, seen under every extension through links.
    for (const char* extension : {".bmp", ".wmf", ".emf", ".gif", ".jpg", ".ico"}) {
        const std::string name = folder + "/picture" + extension;
        if (symlink(dataPath.c_str(), name.c_str()) != 0) {
            std::perror("symlink");
            std::abort();
        }
        names.push_back(name);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(dataPath.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) {
        std::abort();
    }
    for (const std::string& name : names) {
        try {
            const QImage image = LoadPictureAsBitmap(name);
            if (image.isNull() || image.format() != QImage::Format_RGB32) {
                std::abort(); // an existing picture file gives a bitmap or an error
            }
            (void)FitBitmap(image, 141, 141);
        } catch (const EPictureError&) {
        }
    }
    return 0;
}
