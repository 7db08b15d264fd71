/*
 * Converts text between UTF-16 and the ANSI code page through Windows calls, and between UTF-16
 * and Windows-1252 or UTF-8 through the common converters, relying on wchar_t and char16_t sharing
 * one layout. It also reads a window's whole text and gives this module's handle.
 */
#include "win32/text.h"

#include "common/cp1252.h"

#include <algorithm>
#include <climits>
#include <vector>

// The linker places this header at the start of whichever image holds this code, so its address is
// that module's handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace veska::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows strings are UTF-16");

namespace {

std::wstring toWide(const std::u16string &s)
{
    return std::wstring(s.begin(), s.end());
}

std::u16string_view asUtf16(std::wstring_view s)
{
    return {reinterpret_cast<const char16_t *>(s.data()), s.size()};
}

} // namespace

std::wstring wideFromAnsi(std::string_view ansi)
{
    if (ansi.empty())
        return {};
    const int size = static_cast<int>(std::min<size_t>(ansi.size(), INT_MAX));
    // The first call only measures; the second fills a buffer of exactly that size, so no
    // terminator is added. Input past INT_MAX bytes is cut off.
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, out.data(), n);
    return out;
}

std::string ansiFromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    // A surrogate pair is one character: one "?".
    std::wstring single;
    // This loop only looks for a first pair; once one is found, the whole text is rebuilt with
    // each pair as one '?'. For example, L"a\xD83D\xDE00b" becomes L"a?b".
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1])) {
            single.reserve(text.size());
            for (size_t j = 0; j < text.size(); ++j) {
                const bool pair = j + 1 < text.size() && IS_HIGH_SURROGATE(text[j]) && IS_LOW_SURROGATE(text[j + 1]);
                single += pair ? L'?' : text[j];
                j += pair ? 1 : 0;
            }
            text = single;
            break;
        }
    }
    // No best fit: a character outside the code page is "?", never a look-alike.
    const int size = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, "?", nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), n, "?", nullptr);
    return out;
}

std::wstring wideFromCp1252(std::string_view cp1252)
{
    return toWide(cp1252ToUtf16(cp1252));
}

std::string cp1252FromWide(std::wstring_view text)
{
    return utf16ToCp1252(asUtf16(text));
}

std::wstring wideFromUtf8(std::string_view utf8)
{
    return toWide(utf8ToUtf16(utf8));
}

std::string utf8FromWide(std::wstring_view text)
{
    return utf16ToUtf8(asUtf16(text));
}

std::wstring windowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    // The measured length is only a bound, so the text is cut at what was really copied.
    const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
    return std::wstring(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

HINSTANCE thisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

} // namespace veska::win32
