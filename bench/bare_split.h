#pragma once

// The bare field split that the server's is measured against: the whole
// rule, byte by byte, into a reused list of views. The text ends at its
// first NUL; blanks (bytes 1 to 32) around fields are skipped; a quoted
// field runs to the next single double quote, a doubled one standing for
// one (such fields are unquoted into a reused buffer); an unclosed one takes
// the rest but its last byte; a bare field ends at a blank or ";"; a ";"
// as the very last byte adds one empty field.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace veska::bench {

class BareSplit
{
public:
    const std::vector<std::string_view> &split(std::string_view text)
    {
        fields_.clear();
        unquoted_.clear();
        unquoted_.reserve(text.size());   // views into it stay valid
        const void *nul = std::memchr(text.data(), '\0', text.size());
        const std::size_t n = nul ? std::size_t(static_cast<const char *>(nul) - text.data()) : text.size();
        const auto blank = [&](std::size_t i) { return text[i] >= 1 && text[i] <= 32; };
        std::size_t i = 0;
        while (i < n && blank(i))
            ++i;
        while (i < n) {
            if (text[i] == '"') {
                const std::size_t from = ++i;
                bool closed = false, doubled = false;
                // memchr finds each quote: the plain way to look for a byte.
                while (i < n) {
                    const void *q = std::memchr(text.data() + i, '"', n - i);
                    i = q ? std::size_t(static_cast<const char *>(q) - text.data()) + 1 : n;
                    if (!q)
                        break;
                    if (i < n && text[i] == '"')
                        doubled = true, ++i;
                    else
                        closed = true;
                    if (closed)
                        break;
                }
                std::string_view raw;
                if (closed) {
                    raw = text.substr(from, i - 1 - from);
                } else {
                    raw = text.substr(from, n - from);
                    raw.remove_suffix(raw.empty() ? 0 : 1);
                    i = n;
                }
                if (doubled) {
                    const std::size_t start = unquoted_.size();
                    for (std::size_t k = 0; k < raw.size(); ++k) {
                        unquoted_ += raw[k];
                        if (raw[k] == '"' && k + 1 < raw.size() && raw[k + 1] == '"')
                            ++k;
                    }
                    raw = std::string_view(unquoted_).substr(start);
                }
                fields_.push_back(raw);
            } else {
                const std::size_t from = i;
                while (i < n && !blank(i) && text[i] != ';')
                    ++i;
                fields_.push_back(text.substr(from, i - from));
            }
            while (i < n && blank(i))
                ++i;
            if (i < n && text[i] == ';') {
                if (i == n - 1)
                    fields_.emplace_back();
                ++i;
                while (i < n && blank(i))
                    ++i;
            }
        }
        return fields_;
    }

private:
    std::vector<std::string_view> fields_;
    std::string unquoted_;
};

} // namespace veska::bench
