#include "common/data_string.h"
#include "qtshared/qt_text.h"
#include "sender_fixture.h"
#include "tests/support/std_text_debug.h"

using namespace veska;
using namespace veska::test;

namespace {

const QByteArray kDefaults = "0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";

// Sets the limits of the rows t to z (fields 44 to 50 and 51 to 57).
void setLimits(Sender &s, const QStringList &minima, const QStringList &maxima)
{
    for (int r = 0; r < kGaugeChannels; ++r) {
        s.edit(44 + r)->setText(minima[r]);
        s.edit(51 + r)->setText(maxima[r]);
    }
}

// Ticks by hand and collects what the current value field of a row shows.
QStringList ticks(Sender &s, int row, int count)
{
    QStringList shown;
    for (int i = 0; i < count; ++i) {
        s.window->Timer1Timer();
        shown << s.edit(33 + row)->text();
    }
    return shown;
}

QStringList numbers(std::initializer_list<int> values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

} // namespace

class TestGaugeSweep : public QObject
{
    Q_OBJECT
private slots:
    void motion_data();
    void motion();
    void tickSendsWithEndTag();
    void intervalWithoutTicks_data();
    void intervalWithoutTicks();
    void letterInMaximumOfW();
    void restartAfterDisconnectWhileFalling();
    void settingsFile_data();
    void settingsFile();
    void saveFailureKeepsNewText();
    void longLinesKeptWhole();
};

void TestGaugeSweep::motion_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("t 0..10 triangle")
        << 0 << "0" << "10" << numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2});
    QTest::newRow("min = max") << 3 << "5" << "5" << numbers({6, 6, 6, 6});
    QTest::newRow("min > max") << 4 << "8" << "3" << numbers({8, 8, 8});
    QTest::newRow("negative") << 6 << "-3" << "-1" << numbers({-2, -1, -2, -3, -2});
    QTest::newRow("10000 in exponent form")
        << 2 << "9998" << "10001" << QStringList{"9999", "1E4", "1E4", "1E4", "9999"};
}

void TestGaugeSweep::motion()
{
    QFETCH(int, row);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QStringList, shown);
    Sender s(freePort(), kDefaults);
    s.edit(58)->setText(QStringLiteral("100000"));   // the test ticks by hand
    s.edit(44 + row)->setText(minimum);
    s.edit(51 + row)->setText(maximum);
    s.press(5);
    QCOMPARE(s.boxes.errors(), QStringList());
    QVERIFY(s.timer(1)->isTicking());
    QCOMPARE(s.timer(1)->interval(), 100000);
    QCOMPARE(ticks(s, row, shown.size()), shown);
}

void TestGaugeSweep::tickSendsWithEndTag()
{
    Receiver r;
    Sender s(r.port(), kDefaults);
    s.edit(58)->setText(QStringLiteral("100000"));
    s.press(5);
    s.press(1);
    QTRY_VERIFY_WITH_TIMEOUT(s.socket()->state() == QAbstractSocket::ConnectedState, 10000);
    s.lamp(2)->setChecked(true);
    s.window->Timer1Timer();
    // Every row one above its minimum, t last.
    QByteArray lamps = QByteArray("\"") + toByteArray(kInitPattern) + "\"";
    lamps[4] = '1';
    const QByteArray expected = "BX;\"u3v6w5x2y41z7t1\";" + lamps + ";0;0;\"0\";ZX";
    QTRY_VERIFY_WITH_TIMEOUT(r.got.contains(expected), 10000);
    // The 100 ms sender repeats the swept values without the end tag.
    QTRY_VERIFY_WITH_TIMEOUT(r.got.contains(expected.chopped(2) + "BX;"), 10000);
}

void TestGaugeSweep::intervalWithoutTicks_data()
{
    QTest::addColumn<QString>("interval");
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-5";
}

void TestGaugeSweep::intervalWithoutTicks()
{
    QFETCH(QString, interval);
    Sender s(freePort(), kDefaults);
    s.edit(58)->setText(interval);
    s.press(5);
    QCOMPARE(s.boxes.errors(), QStringList());
    QVERIFY(s.timer(1)->isEnabled());
    QVERIFY(!s.timer(1)->isTicking());
    QTest::qWait(300);
    QCOMPARE(s.edit(33)->text(), QStringLiteral("0"));
    s.press(5);
    QVERIFY(!s.timer(1)->isEnabled());
}

void TestGaugeSweep::letterInMaximumOfW()
{
    Sender s(freePort(), kDefaults);
    s.edit(58)->setText(QStringLiteral("100000"));
    s.press(5);
    s.window->Timer1Timer();
    s.press(5);
    const auto before = s.window->sweep();

    const QStringList minima = numbers({1, 3, 6, 5, 2, 41, 7});
    setLimits(s, minima, {"11", "9", "21", "1O", "12", "52", "19"});
    s.edit(58)->setText(QStringLiteral("50000"));
    s.press(5);
    QCOMPARE(s.boxes.errors(), QStringList{"'1O' ist kein gültiger Integerwert."});

    const GaugeSweep &now = s.window->sweep();
    for (int r = 0; r < kGaugeChannels; ++r)
        QCOMPARE(now.minimum()[r], minima[r].toFloat());
    QCOMPARE(now.maximum()[0], 11.0f);
    QCOMPARE(now.maximum()[1], 9.0f);
    QCOMPARE(now.maximum()[2], 21.0f);
    for (int r = 3; r < kGaugeChannels; ++r)
        QCOMPARE(now.maximum()[r], before.maximum()[r]);
    QCOMPARE(now.current(), before.current());
    QVERIFY(s.timer(1)->isTicking());
    QCOMPARE(s.timer(1)->interval(), 50000);

    s.press(5);
    QVERIFY(!s.timer(1)->isEnabled());
    QCOMPARE(s.boxes.errors().size(), 1);
}

void TestGaugeSweep::restartAfterDisconnectWhileFalling()
{
    Sender s(freePort(), kDefaults);
    setLimits(s, numbers({0, 2, 5, 4, 1, 40, 6}), numbers({2, 8, 20, 10, 10, 50, 17}));
    s.edit(58)->setText(QStringLiteral("100000"));
    s.press(5);
    QCOMPARE(ticks(s, 0, 3), numbers({1, 2, 1}));   // t is falling now
    s.press(2);
    QVERIFY(!s.timer(1)->isEnabled());
    s.press(5);
    // t: falling is blocked below the minimum and neither limit is met.
    QCOMPARE(ticks(s, 0, 3), numbers({-1, -1, -1}));
    QCOMPARE(s.edit(34)->text(), QStringLiteral("5"));   // u rose 3, 4, 5

    // A stop resets every direction: a start rises from the minimum again.
    s.press(5);
    s.press(5);
    QCOMPARE(ticks(s, 0, 2), numbers({1, 2}));
    QCOMPARE(s.edit(34)->text(), QStringLiteral("4"));
}

void TestGaugeSweep::settingsFile_data()
{
    QTest::addColumn<QByteArray>("file");           // null: no file
    QTest::addColumn<QString>("loadError");         // %1: the file's path
    QTest::addColumn<QStringList>("limits");        // minima t..z, then maxima t..z
    QTest::addColumn<QString>("startError");
    QTest::addColumn<QByteArray>("saved");          // after the minimum of t became "3"

    const QStringList defaults = numbers({0, 2, 5, 4, 1, 40, 6, 10, 8, 20, 10, 10, 50, 17});
    const QByteArray defaultsSaved = "3" + kDefaults.mid(1);
    QTest::newRow("none") << QByteArray() << "Datei %1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden."
                          << defaults << "" << defaultsSaved;
    QStringList shortLimits = numbers({1, 2, 3});
    while (shortLimits.size() < 14)
        shortLimits << QString();
    QTest::newRow("short") << QByteArray("1\r\n2\n3") << "" << shortLimits << "'' ist kein gültiger Integerwert."
                           << QByteArray("3\r\n2\r\n3") + QByteArray("\r\n").repeated(11);
    const QByteArray tail = "\r\nnot read\r\nK\xfchler\r\n";
    QTest::newRow("long, later lines kept")
        << kDefaults + tail << "" << defaults << "" << defaultsSaved + tail;
    QTest::newRow("texts verbatim")
        << QByteArray("a b\r\n\xfc\r\n") + kDefaults.mid(6) << "" << QStringList{"a b", "ü"} + defaults.mid(2)
        << "'a b' ist kein gültiger Integerwert." << QByteArray("3\r\n\xfc\r\n") + kDefaults.mid(6);
}

void TestGaugeSweep::settingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, loadError);
    QFETCH(QStringList, limits);
    QFETCH(QString, startError);
    QFETCH(QByteArray, saved);
    Sender s(freePort(), file);
    QCOMPARE(s.boxes.errors(), loadError.isEmpty() ? QStringList() : QStringList{loadError.arg(s.settingsPath())});
    for (int r = 0; r < kGaugeChannels; ++r) {
        QCOMPARE(s.edit(44 + r)->text(), limits[r]);
        QCOMPARE(s.edit(51 + r)->text(), limits[7 + r]);
        // The minimum's text, unless the load failed.
        QCOMPARE(s.edit(33 + r)->text(), loadError.isEmpty() ? limits[r] : QStringLiteral("0"));
    }

    s.boxes.clear();
    s.press(5);
    QCOMPARE(s.boxes.errors(), startError.isEmpty() ? QStringList() : QStringList{startError});
    s.press(5);

    s.edit(44)->setText(QStringLiteral("3"));
    s.press(6);
    QCOMPARE(s.savedSettings(), saved);

    // The next start loads the saved file without a message.
    s.boxes.clear();
    TestSenderWindow again(s.dir.path(), freePort());
    QCOMPARE(s.boxes.errors(), QStringList());
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("Edit33"))->text(), QStringLiteral("3"));
}

void TestGaugeSweep::saveFailureKeepsNewText()
{
    Sender s(freePort());
    const QString folder = s.dir.path() + QStringLiteral("/gone");
    TestSenderWindow w(folder, freePort());
    s.boxes.clear();
    w.findChild<QLineEdit *>(QStringLiteral("Edit57"))->setText(QStringLiteral("99"));
    w.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
    QCOMPARE(s.boxes.errors().size(), 1);
    QVERIFY2(s.boxes.errors().first().startsWith(
                 QStringLiteral("Datei \"%1/settings.cfg\" kann nicht erstellt werden. ").arg(folder)),
             qPrintable(s.boxes.errors().first()));
    QCOMPARE(w.settingsText().count(), std::size_t(14));
    QCOMPARE(w.settingsText().line(13), std::string("99"));
    QVERIFY(!QFile::exists(folder));
}

void TestGaugeSweep::longLinesKeptWhole()
{
    // Longer than a line field takes by default (32,767 characters).
    const QByteArray longMinimum(40000, '7');
    Sender s(freePort(), longMinimum + kDefaults.mid(1));
    QCOMPARE(s.edit(44)->text().size(), 40000);
    QCOMPARE(s.edit(33)->text().size(), 40000);   // the current value starts as its minimum
    QVERIFY(s.window->testDataString(false).contains("t" + longMinimum + "\""));

    const QByteArray longMaximum(40000, 'x');
    s.edit(57)->setText(QString::fromLatin1(longMaximum));
    s.press(6);
    const LineFile saved = LineFile::fromBytes(bytesView(s.savedSettings()));
    QCOMPARE(saved.count(), std::size_t(14));
    QCOMPARE(toByteArray(saved.line(0)), longMinimum);
    QCOMPARE(toByteArray(saved.line(13)), longMaximum);
}

QTEST_MAIN(TestGaugeSweep)
#include "tst_gauge_sweep.moc"
