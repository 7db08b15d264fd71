/*
 * Converts text between Windows-1252 bytes, UTF-16 and UTF-8, one code point at a time. nextUtf16
 * and nextUtf8 read a code point and move an index past it, turning malformed input into U+FFFD.
 * fromByte and toByte map between a byte and a code point. Nothing throws: bad input shows up as
 * '?' in code-page output and as U+FFFD in UTF output.
 */
#include "common/cp1252.h"

#include <array>
#include <cstddef>

namespace veska {
namespace {

// 0x80..0x9F; the five bytes Windows leaves undefined map to the same code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

// Only 0x80..0x9F go through the table; any other byte is its own code point, so 0xE9 gives
// U+00E9.
char32_t fromByte(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? char32_t(kHigh[b - 0x80]) : char32_t(b);
}

// Code points without a byte, U+FFFD included, become '?'.
char toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One code point from UTF-16 at i, which moves past it; a lone surrogate
// is a character of its own, outside every code page.
char32_t nextUtf16(const char16_t *text, std::size_t n, std::size_t &i)
{
    const char16_t c = text[i++];
    // The i < n test keeps a final high surrogate from reading past the text. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (isHighSurrogate(c) && i < n && isLowSurrogate(text[i]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    if (isHighSurrogate(c) || isLowSurrogate(c))
        return kReplacement;
    return c;
}

// One code point from UTF-8 at i, which moves past it; a broken sequence
// gives the replacement character and moves one byte.
char32_t nextUtf8(std::string_view s, std::size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    char32_t least;
    // 0xC0, 0xC1 and bytes from 0xF5 up cannot start a valid sequence, so they fall to the
    // replacement branch, as stray continuation bytes do.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence needs indexes i+1 to i+extra: with size 3, i 1 and extra 2, index 3 is missing.
    if (i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Each failure moves one byte only, so the bytes after it are read again on their own.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past the range (F4 90 80 80
    // gives 0x110000) and encoded surrogates (ED A0 80 gives 0xD800).
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

// U+00E9 gives C3 A9, from 0xE9 >> 6 = 3 and 0xE9 & 0x3F = 0x29.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// U+1F600 less 0x10000 is 0xF600, giving D83D and DE00, the reverse of nextUtf16.
void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Each unit or surrogate pair gives exactly one byte, so n bytes suffice: out is sized once and
// then cut to k.
void encodeUtf16(const char16_t *text, std::size_t n, std::string &out)
{
    out.resize(n);
    char *w = out.data();
    std::size_t k = 0;
    for (std::size_t i = 0; i < n;) {
        const char16_t c = text[i];
        if (c < 0x80) {
            w[k++] = char(c);
            ++i;
        } else {
            w[k++] = toByte(nextUtf16(text, n, i));
        }
    }
    out.resize(k);
}

std::size_t lengthOf(const char16_t *text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

std::string utf16ToCp1252(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    encodeUtf16(text.data(), text.size(), out);
    return out;
}

std::string utf16ToCp1252(const char16_t *zeroTerminated)
{
    std::string out;
    utf16ToCp1252(zeroTerminated, out);
    return out;
}

// A null pointer gives an empty string.
void utf16ToCp1252(const char16_t *zeroTerminated, std::string &out)
{
    if (!zeroTerminated) {
        out.clear();
        return;
    }
    encodeUtf16(zeroTerminated, lengthOf(zeroTerminated), out);
}

std::u16string cp1252ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += static_cast<char16_t>(fromByte(static_cast<unsigned char>(b)));
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        appendUtf8(out, fromByte(static_cast<unsigned char>(b)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out += toByte(nextUtf8(utf8, i));
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        appendUtf16(out, nextUtf8(utf8, i));
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(out, nextUtf16(text.data(), text.size(), i));
    return out;
}

} // namespace veska
