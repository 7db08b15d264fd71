/*
 * Passes a file to the shell's open verb, hidden; an empty folder is passed as null.
 */
#include "win32/shell_start.h"

#include <shellapi.h>

namespace veska::win32 {

void startHidden(HWND owner, const std::wstring &file, const std::wstring &parameters, const std::wstring &folder)
{
    ShellExecuteW(owner, L"open", file.c_str(), parameters.c_str(), folder.empty() ? nullptr : folder.c_str(), SW_HIDE);
}

} // namespace veska::win32
