#pragma once

// A bare model of the server's read path, the baseline of its benchmark: the
// same field split rules (blanks, quotes, doubled quotes, a closing ";"),
// the five monitor texts kept, and the three channel writes (lights, gauges,
// lights and gauges as one text) handed to a sink, written straight with no
// platform interface, no error handling and no raw copy kept.
#include <array>
#include <string>
#include <string_view>

namespace veska::bench {

struct BareReadPath
{
    std::array<std::string, 7> fields;
    std::string both;

    // Returns the number of fields (up to 7 kept); writes through sink(row, text).
    template<typename Sink>
    int read(std::string_view text, Sink &&sink)
    {
        text = text.substr(0, text.find('\0'));
        std::size_t i = 0;
        int n = 0;
        const auto blank = [&](std::size_t at) { return at < text.size() && text[at] >= 1 && text[at] <= 32; };
        while (blank(i))
            ++i;
        while (i < text.size()) {
            std::string scratch;
            std::string &f = n < 7 ? fields[std::size_t(n)] : scratch;
            f.clear();
            if (text[i] == '"') {
                ++i;
                for (;;) {
                    const std::size_t q = text.find('"', i);
                    if (q == std::string_view::npos) {
                        // Unclosed: the rest without its last byte.
                        if (text.size() - i > 1)
                            f.append(text.substr(i, text.size() - i - 1));
                        i = text.size();
                        break;
                    }
                    f.append(text.substr(i, q - i));
                    if (q + 1 < text.size() && text[q + 1] == '"') {
                        f += '"';
                        i = q + 2;
                        continue;
                    }
                    i = q + 1;
                    break;
                }
            } else {
                const std::size_t start = i;
                while (i < text.size() && !blank(i) && text[i] != ';')
                    ++i;
                f.append(text.substr(start, i - start));
            }
            ++n;
            while (blank(i))
                ++i;
            if (i < text.size() && text[i] == ';') {
                if (i + 1 == text.size()) {
                    if (n < 7)
                        fields[std::size_t(n)].clear();
                    ++n;
                }
                ++i;
                while (blank(i))
                    ++i;
            }
        }
        if (n < 7)
            return n;
        sink(1, fields[2]);
        sink(2, fields[1]);
        both.assign(fields[2]);
        both += fields[1];
        sink(6, both);
        return n;
    }
};

} // namespace veska::bench
