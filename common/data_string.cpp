/*
 * Builds the semicolon-separated data strings sent over the link and splits received ones back
 * into field values. On the compose side, the quote and pair helpers form each field, and
 * composeDataString joins the finished fields behind "BX;". FieldSplit::split cuts the text at its
 * first NUL and walks it once. It hands out views into the text itself or, where doubled quotes
 * must collapse, into its own scratch buffer.
 */
#include "common/data_string.h"

namespace veska {

// The value goes in as it stands; a quote inside it is not doubled.
void appendQuoted(std::string &out, std::string_view value)
{
    out += '"';
    out += value;
    out += '"';
}

std::string quoted(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    appendQuoted(out, value);
    return out;
}

namespace {

// A double quote, each trigger letter directly followed by its value text, a double quote.
template<std::size_t N, typename LetterOf>
void appendPairField(std::string &out, const std::array<std::string_view, N> &values, LetterOf letterOf)
{
    out += '"';
    // There is no separator between pairs: gauge values 1 to 7 give u1v2w3x4y5z6t7 between the
    // quotes.
    for (std::size_t i = 0; i < N; ++i) {
        out += letterOf(int(i));
        out += values[i];
    }
    out += '"';
}

char gaugeLetter(int i) { return kGaugeLetters[std::size_t(i)]; }

} // namespace

void appendGaugeField(std::string &out, const std::array<std::string_view, kGaugeChannels> &uvwxyzt)
{
    appendPairField(out, uvwxyzt, gaugeLetter);
}

std::string gaugeField(const std::array<std::string_view, kGaugeChannels> &uvwxyzt)
{
    std::string out;
    // Room for the quotes plus three bytes per channel, 23 in all; longer values just grow the
    // string.
    out.reserve(2 + 3 * kGaugeChannels);
    appendGaugeField(out, uvwxyzt);
    return out;
}

void appendLightField(std::string &out, const std::array<std::string_view, kLightChannels> &values)
{
    appendPairField(out, values, lightLetter);
}

std::string lightField(const std::array<std::string_view, kLightChannels> &values)
{
    std::string out;
    // Room for the quotes plus a letter and a one-byte value per channel, as in kInitPattern: 2 +
    // 64 = 66 bytes.
    out.reserve(2 + 2 * kLightChannels);
    appendLightField(out, values);
    return out;
}

void composeDataString(std::string &out, std::string_view gauge, std::string_view lights, std::string_view field3,
                       std::string_view field4, std::string_view field5, std::string_view endTag)
{
    out.clear();
    // The 8 is "BX;" plus the five separators that follow fields 1 to 5.
    out.reserve(8 + gauge.size() + lights.size() + field3.size() + field4.size() + field5.size() + endTag.size());
    out += "BX;";
    out += gauge;
    out += ';';
    out += lights;
    out += ';';
    out += field3;
    out += ';';
    out += field4;
    out += ';';
    out += field5;
    out += ';';
    // Fields g, l, a, b, c and tag ZX give BX;g;l;a;b;c;ZX; an empty tag leaves a trailing
    // separator.
    out += endTag;
}

std::string composeDataString(std::string_view gauge, std::string_view lights, std::string_view field3,
                              std::string_view field4, std::string_view field5, std::string_view endTag)
{
    std::string out;
    composeDataString(out, gauge, lights, field3, field4, field5, endTag);
    return out;
}

namespace {

// NUL is not a blank; the split has already cut the text there.
bool isBlank(char c) { return c >= 1 && c <= 32; }

} // namespace

void FieldSplit::split(std::string_view input)
{
    const std::size_t nul = input.find('\0');
    const std::string_view text = nul == std::string_view::npos ? input : input.substr(0, nul);
    const std::size_t n = text.size();

    fields_.clear();
    scratch_.clear();
    // Unquoted texts never outgrow the input, so the views into the scratch
    // buffer stay valid for the whole split.
    if (scratch_.capacity() < n)
        scratch_.reserve(n);
    // Keeps one quote of each doubled pair, so a""b becomes a"b, and returns a view of the
    // appended part only.
    const auto unquoteInto = [this](std::string_view raw) {
        const std::size_t start = scratch_.size();
        for (std::size_t k = 0; k < raw.size(); ++k) {
            scratch_ += raw[k];
            if (raw[k] == '"' && k + 1 < raw.size() && raw[k + 1] == '"')
                ++k;
        }
        return std::string_view(scratch_.data() + start, scratch_.size() - start);
    };

    std::size_t i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        std::string_view field;
        if (text[i] == '"') {
            const std::size_t open = ++i;
            bool closed = false;
            bool doubled = false;
            while (i < n) {
                // The next quote, found a word at a time.
                i = text.find('"', i);
                if (i == std::string_view::npos) {
                    i = n;
                    break;
                }
                // A doubled quote belongs to the value, and the flag routes the field through the
                // scratch copy.
                if (i + 1 < n && text[i + 1] == '"') {
                    doubled = true;
                    i += 2;
                    continue;
                }
                closed = true;
                break;
            }
            if (closed) {
                const std::string_view raw = text.substr(open, i - open);
                field = doubled ? unquoteInto(raw) : raw;
                ++i;
            } else {
                // An unclosed quote takes the rest of the text but its last byte.
                const std::string_view rest = text.substr(open);
                // So "abc gives ab, and a lone quote at the very end gives an empty field.
                field = unquoteInto(rest.substr(0, rest.empty() ? 0 : rest.size() - 1));
            }
        } else {
            const std::size_t start = i;
            while (i < n && !isBlank(text[i]) && text[i] != ';')
                ++i;
            field = text.substr(start, i - start);
        }
        fields_.push_back(field);
        // Only one separator is taken per field, so a;;b gives a, an empty field and b; a b with
        // no separator also gives two fields.
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == ';') {
            // A separator as the last byte adds the empty field after it: a; gives a and an empty
            // field.
            if (i == n - 1)
                fields_.push_back(std::string_view());
            ++i;
            while (i < n && isBlank(text[i]))
                ++i;
        }
    }
}

std::vector<std::string> splitFields(std::string_view text)
{
    FieldSplit split;
    split.split(text);
    // The views are copied here, before the local split and its scratch buffer go away.
    return {split.fields().begin(), split.fields().end()};
}

} // namespace veska
