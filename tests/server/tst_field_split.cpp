#include "common/data_string.h"
#include "tests/support/allocation_counter.h"

#include <QTest>

using namespace veska;
using Fields = QList<QByteArray>;

class TestFieldSplit : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void reusedSplitAllocatesNothing();
};

namespace {

std::string_view view(const QByteArray &b) { return std::string_view(b.constData(), std::size_t(b.size())); }

} // namespace

void TestFieldSplit::split_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Fields>("fields");

    const QByteArray plugin = "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                              "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
    const QByteArray sender = "BX;\"u1v2w3x4y5z6t7\";\"A0B1\";L12;Drucker;\"Am Markt\";";
    const Fields pluginFields{"BX", "u12v80w7x55y0z80t0", "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2",
                              "for now disabled", "for now disabled", "for now disabled", "ZX"};

    QTest::newRow("empty read") << QByteArray() << Fields{};
    QTest::newRow("leading NUL") << QByteArray("\0BX;a;b;c;d;e;f", 15) << Fields{};
    QTest::newRow("NUL ends the text") << QByteArray("a;b\0;c", 6) << Fields{"a", "b"};
    QTest::newRow("blanks only") << QByteArray(" \t\r\n") << Fields{};
    QTest::newRow("plugin string") << plugin << pluginFields;
    QTest::newRow("test sender string ends with ;") << sender
                                                  << Fields{"BX", "u1v2w3x4y5z6t7", "A0B1", "L12", "Drucker", "Am Markt", ""};
    QTest::newRow("; at start") << QByteArray(";a") << Fields{"", "a"};
    QTest::newRow("; at end") << QByteArray("a;") << Fields{"a", ""};
    QTest::newRow("; then blanks at end") << QByteArray("a; \r\n") << Fields{"a"};
    QTest::newRow("two ; in a row") << QByteArray("a;;b") << Fields{"a", "", "b"};
    // The last ";" is the text's last byte, so it adds its empty field too.
    QTest::newRow("three ; alone") << QByteArray(";;;") << Fields{"", "", "", ""};
    QTest::newRow("quoted ; and blanks") << QByteArray("\"a; b \";c") << Fields{"a; b ", "c"};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\";x") << Fields{"say \"hi\"", "x"};
    QTest::newRow("text behind closing quote") << QByteArray("\"ab\"cd;e") << Fields{"ab", "cd", "e"};
    QTest::newRow("unclosed quote loses last byte") << QByteArray("x;\"abc") << Fields{"x", "ab"};
    QTest::newRow("unclosed quote with doubled quote") << QByteArray("\"a\"\"bcd") << Fields{"a\"bc"};
    QTest::newRow("unclosed quote, one byte left") << QByteArray("x;\"a") << Fields{"x", ""};
    QTest::newRow("lone quote") << QByteArray("\"") << Fields{""};
    QTest::newRow("two bare words shift the fields") << QByteArray("BX;for now;x") << Fields{"BX", "for", "now", "x"};
    QTest::newRow("blanks around fields dropped") << QByteArray("  a  ;\t b\r\n ;\n\"c\"  ") << Fields{"a", "b", "c"};
    QTest::newRow("byte 1 is a blank") << QByteArray("\x01" "a\x01;b") << Fields{"a", "b"};
    QTest::newRow("high bytes are ordinary") << QByteArray("K\xfc\xa0\xff;\"\x80 \x9f\"") << Fields{"K\xfc\xa0\xff", "\x80 \x9f"};
    QTest::newRow("empty start and end tags") << QByteArray(";\"g\";\"l\";i;p;\"d\";") << Fields{"", "g", "l", "i", "p", "d", ""};
    Fields glued = pluginFields;
    glued[6] = "ZXBX";
    glued += pluginFields.mid(1);
    QTest::newRow("glued strings") << plugin + plugin << glued;
    QTest::newRow("glued after ;-ended string")
        << sender + sender
        << Fields{"BX", "u1v2w3x4y5z6t7", "A0B1", "L12", "Drucker", "Am Markt", "BX", "u1v2w3x4y5z6t7", "A0B1", "L12",
                  "Drucker", "Am Markt", ""};
    QTest::newRow("split string, first part") << plugin.left(60)
                                              << Fields{"BX", "u12v80w7x55y0z80t0", "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0"};
    QTest::newRow("split string, second part") << plugin.mid(60)
                                               << Fields{"0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\"", "for now disabled", "for now disabled",
                                                         "for now disabled", "ZX"};
}

void TestFieldSplit::split()
{
    QFETCH(QByteArray, text);
    QFETCH(Fields, fields);
    Fields owned;
    for (const std::string &f : splitFields(view(text)))
        owned << QByteArray::fromStdString(f);
    QCOMPARE(owned, fields);

    // The views of a split that has held a longer text before.
    FieldSplit split;
    split.split(view(QByteArray(300, '"') + ";a;\"b\"\"c\""));
    split.split(view(text));
    Fields viewed;
    for (std::string_view f : split.fields())
        viewed << QByteArray(f.data(), qsizetype(f.size()));
    QCOMPARE(viewed, fields);
}

void TestFieldSplit::reusedSplitAllocatesNothing()
{
    const QByteArray plugin = "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
                              "\"for now disabled\";\"say \"\"hi\"\"\";\"for now disabled\";ZX";
    FieldSplit split;
    split.split(view(plugin + ";;;;;;;"));
    test::AllocationCounter allocations;
    for (int i = 0; i < 100; ++i)
        split.split(view(plugin));
    QCOMPARE(allocations.count(), std::size_t(0));
    QCOMPARE(split.size(), std::size_t(7));
    // A plain field is the text itself; an unquoted one lives in the split.
    QVERIFY(split[1].data() == plugin.constData() + 4);
    QCOMPARE(split[4], std::string_view("say \"hi\""));
}

QTEST_APPLESS_MAIN(TestFieldSplit)
#include "tst_field_split.moc"
