#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Real files for native tests, without a toolkit.
namespace veska::test {

// A fresh folder below the system's temporary folder, removed with all it
// holds. `pattern` is a UTF-8 name ending in "XXXXXX".
class TempDir
{
public:
    explicit TempDir(std::string_view pattern = "veska-XXXXXX");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool isValid() const { return !path_.empty(); }
    const std::filesystem::path &path() const { return path_; }
    // The path of `relative` (UTF-8, "/" between folders) inside the folder.
    std::filesystem::path operator/(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

// A path from its UTF-8 text, and back.
std::filesystem::path pathOfUtf8(std::string_view utf8);
std::string utf8Of(const std::filesystem::path &path);

// The whole file; `missing` when it cannot be read.
std::string readFile(const std::filesystem::path &path, std::string_view missing = "<missing>");
// Writes the whole file, making its folders; false when that fails.
bool writeFile(const std::filesystem::path &path, std::string_view bytes);
// Copies every file and folder below `from` into `to`, hidden ones too.
bool copyTree(const std::filesystem::path &from, const std::filesystem::path &to);
// The names in a folder, hidden ones too, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path &folder);

} // namespace veska::test
