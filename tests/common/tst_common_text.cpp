/*
 * Google Test cases for the common text layer. They cover conversion among UTF-16, UTF-8 and
 * Windows-1252, where a character without a byte becomes '?' and broken UTF-8 becomes U+FFFD. They
 * also cover composing the 150-byte data string from gauge and light fields, the full-stop rule
 * for shown messages, the guarded runner with a show callback, and the wording of error texts with
 * their codes.
 */
#include "common/cp1252.h"
#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace veska;

TEST(CommonText, Cp1252FromUtf16)
{
    struct Row
    {
        const char *name;
        std::u16string utf16;
        std::string utf8;   // the same text
        std::string bytes;
    };
    // A surrogate pair is one character and so gives one '?'. A lone surrogate gives U+FFFD in
    // UTF-8 and '?' in Windows-1252. U+0081 and U+009D keep bytes of the same value, while U+0085
    // has no byte.
    const Row rows[] = {
        {"umlauts, euro, quotes", u"Kühlung € „x“ Öl", "Kühlung € „x“ Öl", "K\xfchlung \x80 \x84x\x93 \xd6l"},
        {"outside the code page", u"Ω", "Ω", "?"},
        {"surrogate pair is one character", u"a\U0001F68Cb", "a\U0001F68Cb", "a?b"},
        {"lone surrogate", std::u16string{char16_t(0xD800), u'x'}, "\uFFFDx", "?x"},
        {"undefined bytes keep their code point", u"\u0081\u009D", "\u0081\u009D", "\x81\x9d"},
        {"C1 control without a byte", u"\u0085", "\u0085", "?"},
        {"NUL is a character", std::u16string(u"\0a", 2), std::string("\0a", 2), std::string("\0a", 2)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf16ToCp1252(std::u16string_view(row.utf16)), row.bytes);
        EXPECT_EQ(utf8ToCp1252(row.utf8), row.bytes);
    }
}

TEST(CommonText, Cp1252ToOthers)
{
    // Every byte has its character, and back.
    std::string all;
    // All 256 byte values, so every byte is checked to have a character and to convert back.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::u16string utf16 = cp1252ToUtf16(all);
    ASSERT_EQ(utf16.size(), std::size_t(256));
    // Samples where Windows-1252 differs from Latin-1 (0x80, 0x9F) and one where they agree
    // (0xFC).
    EXPECT_EQ(utf16[0x80], u'\u20AC');
    EXPECT_EQ(utf16[0x9F], u'\u0178');
    EXPECT_EQ(utf16[0xFC], u'\u00FC');
    EXPECT_EQ(utf16ToCp1252(std::u16string_view(utf16)), all);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(utf8ToCp1252(utf8), all);
    EXPECT_EQ(cp1252ToUtf8("T\xfcr \x80"), "Tür €");
}

TEST(CommonText, Utf8ToOthers)
{
    struct Row
    {
        const char *name;
        const char *utf8;
        const char *cp1252;
        std::u16string utf16;
    };
    // Each invalid byte becomes one '?' and one U+FFFD: the overlong form gives two, the encoded
    // surrogate three, and the cut sequence one.
    const Row rows[] = {
        {"plain", "M\xc3\xbcnchen", "M\xfcnchen", u"München"},
        {"four bytes", "\xf0\x9f\x9a\x8c!", "?!", u"\U0001F68C!"},
        {"lone continuation byte", "a\x80z", "a?z", u"a\uFFFDz"},
        {"cut sequence at the end", "a\xc3", "a?", u"a\uFFFD"},
        {"overlong form", "\xc0\xaf", "??", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", "???", u"\uFFFD\uFFFD\uFFFD"},
        {"Windows-1252 byte in UTF-8 text", "K\xfchl", "K?hl", u"K\uFFFDhl"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8ToCp1252(row.utf8), row.cp1252);
        EXPECT_EQ(utf8ToUtf16(row.utf8), row.utf16);
    }
}

TEST(CommonText, ZeroTerminatedUtf16)
{
    const char16_t text[] = u"Hauptbahnhof \u00c4 \U0001F68C";
    EXPECT_EQ(utf16ToCp1252(text), "Hauptbahnhof \xc4 ?");
    // A null pointer gives an empty result instead of failing.
    EXPECT_EQ(utf16ToCp1252(static_cast<const char16_t *>(nullptr)), "");

    std::string out = "old text that is longer";
    const std::size_t capacity = out.capacity();
    // The overload writing into a string reuses its buffer: the old, longer text is replaced and
    // the capacity stays the same.
    utf16ToCp1252(u"Tür", out);
    EXPECT_EQ(out, "T\xfcr");
    EXPECT_EQ(out.capacity(), capacity);
    utf16ToCp1252(nullptr, out);
    EXPECT_EQ(out, "");
}

TEST(CommonText, ComposesTheExampleString)
{
    // Lights are lettered A to Z, then a to f, so channel 31 appears as "f2" at the end of the
    // field.
    std::array<std::string_view, kLightChannels> lights;
    lights.fill("0");
    lights[0] = "1";
    lights[5] = "1";
    lights[31] = "2";
    const std::string disabled = quoted(kForNowDisabled);
    EXPECT_EQ(disabled, std::string(kQuotedForNowDisabled));
    const std::string s = composeDataString(gaugeField({"12", "80", "7", "55", "0", "80", "0"}), lightField(lights),
                                            disabled, disabled, disabled, "ZX");
    // The composed example string is exactly 150 bytes.
    EXPECT_EQ(s.size(), std::size_t(150));
    EXPECT_EQ(s, "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                 "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX");
}

TEST(CommonText, ComposeIntoBufferStartsOver)
{
    std::string out;
    // The space is reserved first, so the buffer pointer check below shows that compose overwrites
    // the old text in place rather than appending to it or reallocating.
    out.reserve(256);
    out = "left over";
    const char *buffer = out.data();
    std::string gauge = "\"";
    // The field is appended after the quote already in gauge; empty values leave only their
    // letters.
    appendGaugeField(gauge, {"", "1", "", "", "", "", "9"});
    EXPECT_EQ(gauge, "\"\"uv1wxyzt9\"");
    composeDataString(out, "\"uv1\"", "\"A1\"", "i", "p", "\"d\"", "");
    EXPECT_EQ(out, "BX;\"uv1\";\"A1\";i;p;\"d\";");
    EXPECT_EQ(static_cast<const char *>(out.data()), buffer);
}

TEST(CommonText, AllOffLightsAreInitPattern)
{
    std::array<std::string_view, kLightChannels> lights;
    lights.fill("0");
    EXPECT_EQ(lightField(lights), quoted(kInitPattern));
    // 64 characters: a letter and a digit for each of the 32 channels.
    EXPECT_EQ(kInitPattern.size(), std::size_t(64));
    EXPECT_EQ(lightLetter(25), 'Z');
    EXPECT_EQ(lightLetter(26), 'a');
}

TEST(CommonText, FullStopRule)
{
    // Only text ending in a full stop or a closing paren stays as it is, and empty text stays
    // empty.
    const std::pair<const char *, const char *> rows[] = {
        {"Port Not Open", "Port Not Open."}, // a letter
        {"Fehler 5", "Fehler 5."},           // a digit
        {"Wirklich?", "Wirklich?."},         // a question mark
        {"Tür", "Tür."},                     // an umlaut
        {"Fertig.", "Fertig."},              // a full stop
        {"(Error: 2)", "(Error: 2)"},        // a closing paren
        {"", ""},
    };
    for (const auto &[text, shown] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(withFullStop(text), shown);
    }
}

TEST(CommonText, GuardShowsErrorAndSkipsRest)
{
    std::vector<std::string> shown;
    const auto show = [&shown](const std::string &text) { shown.push_back(text); };
    int steps = 0;
    guarded(
        [&] {
            ++steps;
            throw Error("Port Not Open");
            ++steps;
        },
        show);
    // The third call throws nothing, so it shows nothing and only adds to steps.
    guarded([] { throw std::runtime_error("Speicher"); }, show);
    guarded([&] { ++steps; }, show);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Port Not Open", "Speicher"}));
}

TEST(CommonText, MessagesWithCodes)
{
    // The argument's Windows-1252 byte 0xFC appears as ü in the returned text.
    EXPECT_EQ(notAnIntegerText("K\xfchler "), "'Kühler ' ist kein gültiger Integerwert");
    // The first 23 characters are the fixed prefix; the system's wording for the code comes after
    // it.
    EXPECT_EQ(socketApiErrorText(10048, "bind").substr(0, 23), "Windows-Socket-Fehler: ");
    EXPECT_TRUE(socketApiErrorText(10048, "bind").ends_with(" (10048), auf API 'bind'"));
    EXPECT_EQ(systemErrorText(3), "Systemfehler.  Code: 3.\nDas System kann den angegebenen Pfad nicht finden");
    EXPECT_EQ(listIndexText(-1), "Listenindex überschreitet das Maximum (-1)");
}
