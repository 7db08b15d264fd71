/*
 * Derives the program, data and plugins folders from the program's folder by text alone, taking
 * either slash as a separator and a leading drive letter with colon as a stop; nothing touches the
 * disk.
 */
#include "creator/core/folders.h"

namespace veska::creator {
namespace {

using Text = Folders::Text;
using Char = Text::value_type;

constexpr Char kSeparator = std::filesystem::path::preferred_separator;

bool isSeparator(Char c) { return c == Char('/') || c == Char('\\'); }

bool isDriveColon(const Text &path, std::size_t i)
{
    // Only the second character can be a drive colon, so "C:" counts but a colon further in does
    // not.
    if (i != 1 || path[1] != Char(':'))
        return false;
    const Char d = path[0];
    return (d >= Char('A') && d <= Char('Z')) || (d >= Char('a') && d <= Char('z'));
}

Text withoutFinalSeparator(Text path)
{
    if (!path.empty() && isSeparator(path.back()))
        path.pop_back();
    return path;
}

// Keeps the text up to and including its last separator or drive colon.
Text folderPart(const Text &path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (isSeparator(path[i]) || isDriveColon(path, i))
            return path.substr(0, i + 1);
    return Text();
}

Text ascii(const char *text)
{
    Text out;
    for (; *text; ++text)
        out += Char(*text);
    return out;
}

} // namespace

Text dataFolderOf(Text programFolder)
{
    return withoutFinalSeparator(std::move(programFolder)) + kSeparator + ascii("Tesselo Files") + kSeparator;
}

Text pluginsFolderOf(Text programFolder)
{
    Text path = withoutFinalSeparator(std::move(programFolder));
    // Two levels up: "C:\Games\Sim\Tool\" becomes "C:\Games\Sim\" and then "C:\Games\"; a path
    // with no separator left gives empty text.
    for (int i = 0; i < 2; ++i)
        path = folderPart(withoutFinalSeparator(path));
    return path;
}

Folders Folders::fromProgramFolder(const std::filesystem::path &programFolder)
{
    Text program = programFolder.native();
    // The separator is added before deriving, so both derived folders see the same text whether or
    // not the caller ended with one.
    if (program.empty() || !isSeparator(program.back()))
        program += kSeparator;
    return {program, dataFolderOf(program), pluginsFolderOf(program)};
}

std::filesystem::path inFolder(const Folders::Text &folder, const char *asciiName)
{
    return std::filesystem::path(folder + ascii(asciiName));
}

} // namespace veska::creator
