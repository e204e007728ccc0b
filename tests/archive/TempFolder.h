// Scratch folders and file helpers for the archive tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace archive_test {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// Regular files of a folder (not its subfolders) with their contents.
std::map<std::string, std::string> folderFiles(const std::string& folder);

// Makes `file` impossible to delete: immutable when running as root, else by taking
// away the write permission of its folder. False when neither works here.
bool makeUndeletable(const std::string& file);
// Undoes makeUndeletable.
void makeDeletable(const std::string& file);

} // namespace archive_test
