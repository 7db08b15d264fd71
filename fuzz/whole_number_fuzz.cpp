// The whole number of an outside text (settings lines, interval fields,
// typed limits): what it reads must agree with the standard library's
// reading of the same digits, and the throwing form must fail exactly when
// there is no value, naming the text.
#include "common/error.h"
#include "common/value_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The same rule written the other way round: sign and prefix first, then
// std::from_chars on the digits, which must take the rest whole.
std::optional<std::int32_t> reference(std::string_view s)
{
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty() || s[0] == '+' || s[0] == '-')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size() || magnitude > 0xFFFFFFFFull)
        return std::nullopt;
    std::int64_t value;
    if (base == 16)
        value = std::int32_t(std::uint32_t(magnitude));
    else if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    else
        value = std::int64_t(magnitude);
    return std::int32_t(std::uint32_t(std::uint64_t(negative ? -value : value)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> got = veska::wholeNumberOf(text);
    check(got == reference(text), "agrees with the standard library's reading");
    try {
        const std::int32_t value = veska::toWholeNumber(text);
        check(got && value == *got, "the throwing form reads the same");
    } catch (const veska::Error &e) {
        check(!got, "the throwing form fails only without a value");
        check(e.message().ends_with("' ist kein gültiger Integerwert"), "the conversion text");
    }
    return 0;
}
