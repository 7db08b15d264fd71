/*
 * Filesystem helpers for tests: UTF-8 strings and std::filesystem paths converted both ways
 * through char8_t, a temporary folder made by mkdtemp and removed with its contents on
 * destruction, and whole-file reads and writes, recursive copy and a sorted listing. Filesystem
 * calls take an error_code, so their failures show as empty results or false.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace veska::test {

namespace fs = std::filesystem;

// Going through u8string keeps UTF-8 bytes from being reinterpreted in the locale's encoding.
fs::path pathOfUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path &path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

TempDir::TempDir(std::string_view pattern)
{
    std::error_code ec;
    std::string name = utf8Of(fs::temp_directory_path(ec) / pathOfUtf8(pattern));
    // mkdtemp replaces the trailing XXXXXX of the pattern in place; on any failure path_ stays
    // empty and the destructor removes nothing.
    if (!ec && ::mkdtemp(name.data()))
        path_ = pathOfUtf8(name);
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!path_.empty())
        fs::remove_all(path_, ec);
}

fs::path TempDir::operator/(std::string_view relative) const { return path_ / pathOfUtf8(relative); }

std::string readFile(const fs::path &path, std::string_view missing)
{
    std::ifstream in(path, std::ios::binary);
    // When the file cannot be opened the caller's missing text comes back.
    if (!in)
        return std::string(missing);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const fs::path &path, std::string_view bytes)
{
    std::error_code ec;
    // A failure to create the parent folders is ignored here; the open then fails and false is
    // returned.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

bool copyTree(const fs::path &from, const fs::path &to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

std::vector<std::string> entriesOf(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // On an error the loop sees no entries; names are sorted so comparisons do not depend on
    // directory order.
    for (const fs::directory_entry &e : fs::directory_iterator(folder, ec))
        names.push_back(utf8Of(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace veska::test
