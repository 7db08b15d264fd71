/*
 * Holds line files in memory and moves them to and from disk. setBytes splits bytes at each line
 * end and toBytes joins lines with CR LF. load and tryLoad read through readWholeFile, and save
 * goes through writeFileAtomically. A save first resolves the real target and checks that it can
 * be written. It then writes a fresh temporary beside the target, renames it over the target and
 * clears old temporaries of the same file. Failures become Windows codes and the platform's
 * message texts.
 */
#include "common/line_file.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/file_replace.h"
#include "common/platform_errors.h"

#include <atomic>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace veska {
namespace fs = std::filesystem;

namespace {

std::string fromU8(const std::u8string &s) { return std::string(s.begin(), s.end()); }

std::u8string toU8(std::string_view s) { return std::u8string(s.begin(), s.end()); }

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTagDigits = 8;

// A name beside the target that no other save uses at the same moment:
// "<name>.<8 hex digits>.tmp".
fs::path temporaryBeside(const fs::path &target)
{
    // One counter serves all calls and threads; fetch_add gives each attempt its own value.
    static std::atomic<std::uint32_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint32_t seed = static_cast<std::uint32_t>(now ^ (now >> 32))
        ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&counter) >> 4);
    static constexpr char kHex[] = "0123456789abcdef";
    fs::path candidate;
    std::error_code ec;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::uint32_t tag = seed + 0x9E3779B9u * (counter.fetch_add(1) + 1u);
        std::string suffix = ".";
        // Digits go lowest nibble first: tag 0x1234abcd is written as dcba4321.
        for (std::size_t k = 0; k < kTagDigits; ++k, tag >>= 4)
            suffix += kHex[tag & 0xF];
        suffix += kTemporaryEnd;
        candidate = target;
        // The suffix is appended to the whole file name with no separator: data.ini becomes
        // data.ini.<8 hex digits>.tmp.
        candidate += fs::path(toU8(suffix));
        if (!fs::exists(candidate, ec))
            break;
    }
    return candidate;
}

bool isTemporaryOf(const std::string &entry, const std::string &name)
{
    // The exact length is checked first: for a.ini that is 5 + 1 + 8 + 4 = 18 bytes.
    const std::size_t size = name.size() + 1 + kTagDigits + kTemporaryEnd.size();
    if (entry.size() != size || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.'
        || !entry.ends_with(kTemporaryEnd))
        return false;
    for (std::size_t k = name.size() + 1; k < name.size() + 1 + kTagDigits; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(entry[k])))
            return false;
    return true;
}

// What saves of this file killed halfway left beside it. A temporary file
// written in the last seconds may belong to a save still going on in another
// program (the settings file has two writers), so it stays.
void removeLeftoverTemporaries(const fs::path &target)
{
    const std::string name = fromU8(target.filename().u8string());
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    if (ec)
        return;
    // Files written in the last 10 seconds count as still in use.
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::seconds(10);
    for (const fs::directory_entry &entry : it) {
        if (!isTemporaryOf(fromU8(entry.path().filename().u8string()), name))
            continue;
        std::error_code stat;
        // Skips entries that are not plain files, are newer than the cutoff, or whose status could
        // not be read.
        if (!entry.is_regular_file(stat) || entry.last_write_time(stat) > cutoff || stat)
            continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
    }
}

} // namespace

LineFile LineFile::fromBytes(std::string_view bytes)
{
    LineFile f;
    f.setBytes(bytes);
    return f;
}

void LineFile::setBytes(std::string_view bytes)
{
    lines_.clear();
    // No bytes give no lines, whereas a lone CR LF gives two empty lines.
    if (bytes.empty())
        return;
    std::size_t start = 0;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines_.emplace_back(bytes.substr(start, i - start));
            // CR LF counts as one line end: a CR LF b CR c LF gives a, b, c and a final empty
            // line.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // The rest; after a final line end this is the empty line that exists.
    lines_.emplace_back(bytes.substr(start));
}

std::string LineFile::toBytes() const
{
    std::size_t size = 0;
    for (const std::string &l : lines_)
        size += l.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // CR LF goes only between lines; a trailing line end comes back because setBytes left an
        // empty last line.
        if (i > 0)
            out += "\r\n";
        out += lines_[i];
    }
    return out;
}

const std::string &LineFile::empty()
{
    // A function-local static, so the reference handed out for a missing line stays valid.
    static const std::string none;
    return none;
}

const std::string &LineFile::line(std::size_t i) const { return i < lines_.size() ? lines_[i] : empty(); }

bool LineFile::setLine(std::size_t i, std::string_view text)
{
    if (i >= lines_.size())
        return false;
    lines_[i].assign(text);
    return true;
}

bool LineFile::tryLoad(const fs::path &path)
{
    std::string bytes;
    if (!readWholeFile(path, bytes))
        return false;
    // Runs only after a full read, so a failed load leaves the lines as they were.
    setBytes(bytes);
    return true;
}

void LineFile::load(const fs::path &path)
{
    std::string bytes;
    int code = 0;
    if (!readWholeFile(path, bytes, &code))
        throw Error(fileOpenErrorText(displayPath(path), windowsCodeText(code)));
    setBytes(bytes);
}

void LineFile::save(const fs::path &path) const { saveFileAtomically(path, toBytes()); }

bool readWholeFile(const fs::path &path, std::string &out, int *windowsCode)
{
    const auto fail = [windowsCode](int err) {
        if (windowsCode)
            *windowsCode = windowsCodeFromErrno(err);
        return false;
    };
    std::error_code ec;
    // A folder opens for reading here but not on Windows: refuse it as there.
    if (fs::is_directory(path, ec))
        return fail(EISDIR);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(errno ? errno : ENOENT);
    std::string bytes;
    const std::uintmax_t size = fs::file_size(path, ec);
    // The reserve is only a hint: with an unknown or too large size, the loop still reads
    // everything.
    if (!ec && size < bytes.max_size())
        bytes.reserve(static_cast<std::size_t>(size));
    char chunk[4096];
    // The last, partial chunk sets the fail flag but has a count above zero, so it is still
    // appended.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Only bad() marks a read error; reaching the end sets eof and fail, which is the normal exit.
    if (in.bad())
        return fail(errno ? errno : EIO);
    out = std::move(bytes);
    return true;
}

void saveFileAtomically(const fs::path &path, std::string_view bytes)
{
    int code = 0;
    if (!writeFileAtomically(path, bytes, &code))
        throw Error(fileCreateErrorText(displayPath(path), windowsCodeText(code)));
}

bool writeFileAtomically(const fs::path &path, std::string_view bytes, int *windowsCode)
{
    int code = 0;
    // A code from the platform helpers wins; otherwise errno is mapped, and a zero errno counts as
    // access denied.
    const auto fail = [windowsCode, &code](int err) {
        if (windowsCode)
            *windowsCode = code ? code : windowsCodeFromErrno(err ? err : EACCES);
        return false;
    };
    fs::path target;
    if (!prepareSaveTarget(path, target, code))
        return fail(0);
    const fs::path temporary = temporaryBeside(target);
    std::error_code ec;
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return fail(errno);
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // Errors are checked after the flush and again after close, which can fail on its own.
    int err = out ? 0 : (errno ? errno : EIO);
    out.close();
    if (!err && out.fail())
        err = errno ? errno : EIO;
    if (err) {
        fs::remove(temporary, ec);
        return fail(err);
    }
    // Replaces the old file in one step: a reader sees the old text or the new.
    if (!replaceWithTemporary(temporary, target, code)) {
        fs::remove(temporary, ec);
        return fail(0);
    }
    removeLeftoverTemporaries(target);
    return true;
}

std::string displayPath(const fs::path &path)
{
    fs::path shown = path;
    shown.make_preferred();
    return fromU8(shown.u8string());
}

// Windows-1252 bytes reach the path by way of UTF-8, and cp1252FromPath goes the same way back.
fs::path pathFromCp1252(std::string_view bytes) { return fs::path(toU8(cp1252ToUtf8(bytes))); }

std::string cp1252FromPath(const fs::path &path) { return utf8ToCp1252(fromU8(path.u8string())); }

} // namespace veska
