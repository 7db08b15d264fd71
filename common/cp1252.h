#pragma once

#include <string>
#include <string_view>

// Files and the TCP link carry single-byte Windows-1252 text on every
// platform. Windows-1252 text lives in std::string; user-facing messages are
// UTF-8 std::string; Windows' strings are UTF-16.
namespace veska {

// A character outside the code page becomes "?"; a surrogate pair is one
// character.
std::string utf16ToCp1252(std::u16string_view text);
// UTF-16 as the simulator hands it over: zero-terminated, read up to the NUL;
// nullptr gives the empty text.
std::string utf16ToCp1252(const char16_t *zeroTerminated);
// The same into a caller's buffer, for the hot path: `out` keeps its capacity.
void utf16ToCp1252(const char16_t *zeroTerminated, std::string &out);

std::u16string cp1252ToUtf16(std::string_view bytes);
std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace veska
