/*
 * Reads the user locale's decimal and time separators in the ANSI code page, with fixed defaults
 * where Windows gives nothing.
 */
#include "win32/locale.h"

#include "win32/text.h"

#include <windows.h>

namespace veska::win32 {

namespace {

std::string localeText(LCTYPE item, const char *fallback)
{
    // A failed or too-long read returns 0, so the fallback is used.
    wchar_t buffer[16] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 16) <= 0 || buffer[0] == 0)
        return fallback;
    return ansiFromWide(buffer);
}

} // namespace

char decimalSeparator()
{
    return localeText(LOCALE_SDECIMAL, ",").front();
}

std::string timeSeparator()
{
    return localeText(LOCALE_STIME, ":");
}

} // namespace veska::win32
