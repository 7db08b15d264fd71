/*
 * Tests splitFields and the reusable FieldSplit on semicolon-separated texts with quoted fields.
 * The table covers a NUL ending the text, blank bytes (including byte 1) dropped around fields,
 * doubled quotes inside quotes, an unclosed quote losing its last byte, strings glued together and
 * strings cut apart. Each case runs through the free function and through a FieldSplit that
 * earlier held a longer text. A second test counts allocations on reuse and checks where the field
 * views point.
 */
#include "common/data_string.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace veska;
using namespace std::string_literals;
using Fields = std::vector<std::string>;

namespace {

const std::string kPlugin = "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                            "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
const std::string kSender = "BX;\"u1v2w3x4y5z6t7\";\"A0B1\";L12;Drucker;\"Am Markt\";";
const Fields kPluginFields{"BX", "u12v80w7x55y0z80t0", "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2",
                           "for now disabled", "for now disabled", "for now disabled", "ZX"};

struct Case
{
    const char *label;
    std::string text;
    Fields fields;
};

std::vector<Case> cases()
{
    Fields glued = kPluginFields;
    // When two plugin strings are glued, the closing "ZX" runs into the next "BX" as one field,
    // and the rest of the second string follows.
    glued[6] = "ZXBX";
    glued.insert(glued.end(), kPluginFields.begin() + 1, kPluginFields.end());
    return {
        {"empty read", "", {}},
        {"leading NUL", "\0BX;a;b;c;d;e;f"s, {}},
        {"NUL ends the text", "a;b\0;c"s, {"a", "b"}},
        {"blanks only", " \t\r\n", {}},
        {"plugin string", kPlugin, kPluginFields},
        {"test sender string ends with ;", kSender, {"BX", "u1v2w3x4y5z6t7", "A0B1", "L12", "Drucker", "Am Markt", ""}},
        {"; at start", ";a", {"", "a"}},
        {"; at end", "a;", {"a", ""}},
        {"; then blanks at end", "a; \r\n", {"a"}},
        {"two ; in a row", "a;;b", {"a", "", "b"}},
        // The last ";" is the text's last byte, so it adds its empty field too.
        {"three ; alone", ";;;", {"", "", "", ""}},
        {"quoted ; and blanks", "\"a; b \";c", {"a; b ", "c"}},
        {"doubled quotes", "\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
        {"text behind closing quote", "\"ab\"cd;e", {"ab", "cd", "e"}},
        {"unclosed quote loses last byte", "x;\"abc", {"x", "ab"}},
        {"unclosed quote with doubled quote", "\"a\"\"bcd", {"a\"bc"}},
        {"unclosed quote, one byte left", "x;\"a", {"x", ""}},
        {"lone quote", "\"", {""}},
        {"two bare words shift the fields", "BX;for now;x", {"BX", "for", "now", "x"}},
        {"blanks around fields dropped", "  a  ;\t b\r\n ;\n\"c\"  ", {"a", "b", "c"}},
        {"byte 1 is a blank", "\x01" "a\x01;b", {"a", "b"}},
        {"high bytes are ordinary", "K\xfc\xa0\xff;\"\x80 \x9f\"", {"K\xfc\xa0\xff", "\x80 \x9f"}},
        {"empty start and end tags", ";\"g\";\"l\";i;p;\"d\";", {"", "g", "l", "i", "p", "d", ""}},
        {"glued strings", kPlugin + kPlugin, glued},
        {"glued after ;-ended string", kSender + kSender,
         {"BX", "u1v2w3x4y5z6t7", "A0B1", "L12", "Drucker", "Am Markt", "BX", "u1v2w3x4y5z6t7", "A0B1", "L12", "Drucker",
          "Am Markt", ""}},
        {"split string, first part", kPlugin.substr(0, 60), {"BX", "u12v80w7x55y0z80t0", "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0"}},
        {"split string, second part", kPlugin.substr(60),
         {"0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\"", "for now disabled", "for now disabled", "for now disabled", "ZX"}},
    };
}

} // namespace

TEST(FieldSplit, Cases)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(splitFields(c.text), c.fields);
        // The views of a split that has held a longer text before.
        FieldSplit split;
        // The earlier split leaves longer storage and quoted content behind, so any view still
        // pointing at the old text would show up as a mismatch.
        split.split(std::string(300, '"') + ";a;\"b\"\"c\"");
        split.split(c.text);
        EXPECT_EQ(Fields(split.fields().begin(), split.fields().end()), c.fields);
    }
}

TEST(FieldSplit, ReusedSplitAllocatesNothing)
{
    const std::string plugin = "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                               "\"for now disabled\";\"say \"\"hi\"\"\";\"for now disabled\";ZX";
    FieldSplit split;
    // Seven extra empty fields grow the split beyond what the later texts need, so the hundred
    // repeats can run without allocating.
    split.split(plugin + ";;;;;;;");
    std::size_t count = 0;
    {
        test::AllocationCounter allocations;
        for (int i = 0; i < 100; ++i)
            split.split(plugin);
        count = allocations.count();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(split.size(), 7u);
    // A plain field is the text itself; an unquoted one lives in the split.
    EXPECT_EQ(split[1].data(), plugin.data() + 4);
    // With its doubled quotes collapsed, this field cannot be a view of the input.
    EXPECT_EQ(split[4], "say \"hi\"");
}
