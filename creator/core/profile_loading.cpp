#include "creator/core/profile_loading.h"

#include <system_error>

namespace veska::creator {
namespace {

namespace fs = std::filesystem;
using Text = fs::path::string_type;
using Char = Text::value_type;

// Only A to Z are folded, so umlauts and other non-ASCII letters must match exactly.
Char folded(Char c) { return c >= Char('A') && c <= Char('Z') ? Char(c - 'A' + 'a') : c; }

bool matches(const Char *name, const Char *nameEnd, const Char *mask, const Char *maskEnd)
{
    // The last "*" seen and where the name stood then, to retry one further on.
    const Char *star = nullptr;
    const Char *resume = nullptr;
    while (name != nameEnd) {
        if (mask != maskEnd && (*mask == Char('?') || folded(*mask) == folded(*name))) {
            ++mask;
            ++name;
        } else if (mask != maskEnd && *mask == Char('*')) {
            star = ++mask;
            resume = name;
        } else if (star) {
            mask = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc*" matches "abc".
    while (mask != maskEnd && *mask == Char('*'))
        ++mask;
    return mask == maskEnd;
}

} // namespace

bool maskMatches(const fs::path &name, const fs::path &mask)
{
    const Text &n = name.native();
    const Text &m = mask.native();
    return matches(n.data(), n.data() + n.size(), m.data(), m.data() + m.size());
}

std::vector<fs::path> ListFolderEntries(const fs::path &folder, const fs::path &mask, bool includeFolders,
                                        bool includeFiles, bool withPath)
{
    std::vector<fs::path> out;
    if (!includeFolders && !includeFiles)
        return out;
    Text base = folder.native();
    // The separator is added here because entries with a path are built as base plus name, joined
    // as text.
    if (base.empty() || (base.back() != Char('\\') && base.back() != Char('/')))
        base += fs::path::preferred_separator;
    std::error_code ec;
    // Because of the error_code forms, a missing folder or a failed step ends the loop with what
    // was gathered so far, instead of throwing.
    fs::directory_iterator it(fs::path(base), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (name.empty() || name == "." || name == ".." || !maskMatches(name, mask))
            continue;
        std::error_code kind;
        // On failure is_directory gives false, so an entry whose kind cannot be read counts as not
        // a folder.
        const bool isFolder = it->is_directory(kind);
        if (isFolder && !includeFolders)
            continue;
        if (!isFolder && !includeFiles && !it->is_regular_file(kind))
            continue;
        out.push_back(withPath ? fs::path(base + name.native()) : name);
    }
    return out;
}

SlotTexts slotsFromProfile(const LineFile &profile, const LampDatabase &db, Language language)
{
    SlotTexts lamps;
    for (int j = 1; j <= kLampSlots; ++j)
        lamps[static_cast<std::size_t>(j - 1)] = db.nameOf(profile.line(4 + j), language);
    return lamps;
}

SlotFill lampSlotFill(const fs::path &path, const LampDatabase &db, Language language)
{
    SlotFill fill;
    fill.file.load(path);
    fill.lamps = slotsFromProfile(fill.file, db, language);
    return fill;
}

std::string loadMessage(Language language)
{
    return language == Language::German ? "Profil wurde geladen" : "Profil load";
}

} // namespace veska::creator
