#include "common/file_replace.h"

#include "common/platform_errors.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace veska {
namespace fs = std::filesystem;

namespace {

int codeOf(const std::error_code &ec)
{
    const int value = ec.default_error_condition().value();
    return windowsCodeFromErrno(value ? value : EIO);
}

} // namespace

bool prepareSaveTarget(const fs::path &requested, fs::path &target, int &windowsCode)
{
    std::error_code ec;
    target = requested;
    // Follows a chain of links by hand, so a link to a file not made yet
    // still leads to where the file belongs.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    if (!fs::exists(target, ec))
        return true;
    // Opening for writing, without truncating, fails exactly as a direct
    // write would.
    errno = 0;
    std::fstream probe(target, std::ios::in | std::ios::out | std::ios::binary);
    if (!probe) {
        windowsCode = windowsCodeFromErrno(errno ? errno : EACCES);
        return false;
    }
    return true;
}

bool replaceWithTemporary(const fs::path &temporary, const fs::path &target, int &windowsCode)
{
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (fs::exists(old))
        fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        windowsCode = codeOf(ec);
        return false;
    }
    return true;
}

} // namespace veska
