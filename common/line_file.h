#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veska {

// A settings or data file held whole as Windows-1252 text lines, addressed
// by 0-based line number. CR LF, a lone CR and a lone LF each end a line on
// reading; a text that ends with a line end has one more, empty line after
// it. An empty file has no lines. A missing line reads as empty and setting
// it changes nothing. Saves write every line joined by CR LF, atomically.
class LineFile
{
public:
    LineFile() = default;
    static LineFile fromBytes(std::string_view bytes);

    // Throws veska::Error with the platform's file-open text.
    void load(const std::filesystem::path &path);
    // Throws veska::Error with the platform's file-create text; the old file
    // stays whole.
    void save(const std::filesystem::path &path) const;
    // Loads a file, or returns false (and changes nothing) when it cannot be read.
    bool tryLoad(const std::filesystem::path &path);

    std::string toBytes() const;
    void setBytes(std::string_view bytes);

    std::size_t count() const { return lines_.size(); }
    // The empty text for a line that does not exist.
    const std::string &line(std::size_t i) const;
    const std::string &line(long long i) const { return i < 0 ? empty() : line(static_cast<std::size_t>(i)); }
    const std::string &line(int i) const { return line(static_cast<long long>(i)); }
    // Returns false (and changes nothing) when the line does not exist.
    bool setLine(std::size_t i, std::string_view text);
    void append(std::string_view text) { lines_.emplace_back(text); }

    const std::vector<std::string> &lines() const { return lines_; }
    std::vector<std::string> &lines() { return lines_; }

    bool operator==(const LineFile &) const = default;

private:
    static const std::string &empty();
    std::vector<std::string> lines_;
};

// The whole file, or false when it cannot be read (errno-style code in *error
// as a Windows code, when given).
bool readWholeFile(const std::filesystem::path &path, std::string &out, int *windowsCode = nullptr);

// Writes bytes to a file atomically (a temporary file beside it, flushed,
// then renamed over it); throws veska::Error with the file-create text.
void saveFileAtomically(const std::filesystem::path &path, std::string_view bytes);
// The same without the error: false, and the Windows code of the failure in
// *windowsCode when given; the old file stays whole.
bool writeFileAtomically(const std::filesystem::path &path, std::string_view bytes, int *windowsCode = nullptr);

// A path as messages show it: UTF-8, with the platform's own separators.
std::string displayPath(const std::filesystem::path &path);

// A path from Windows-1252 text (a line key, a typed name), and back.
std::filesystem::path pathFromCp1252(std::string_view bytes);
std::string cp1252FromPath(const std::filesystem::path &path);

} // namespace veska
