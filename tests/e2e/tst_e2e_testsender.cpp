/*
 * Drives the Qt test sender window against a real server that `server_` starts, with a
 * pseudo-terminal standing in for the board, and checks the bytes that reach the board.
 * `initTestCase` starts the server once and hands it `board_` and `got_`. The test then writes a
 * settings file, sets up the window's widgets and presses its buttons. Each expected string is
 * awaited by polling `boardGot` until the accumulated bytes contain it. `RecordingBoxes` must have
 * caught no error box by the end.
 */
#include "common/data_string.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "testsender/main_window.h"
#include "tests/support/pty.h"
#include "tests/support/server_on_display.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace veska;

namespace {

// Milliseconds, as the QTRY macros take them; long enough for a string to pass through the server
// to the board.
constexpr int kLongWait = 20000;

// Bytes the board has received, collected as they come.
bool boardGot(test::Pty &board, QByteArray &got, const QByteArray &wanted)
{
    // Whatever has arrived since the last poll is appended, so a wanted string split across
    // several reads is still found in `got`.
    const std::string bytes = board.readAvailable();
    got.append(bytes.data(), qsizetype(bytes.size()));
    return got.contains(wanted);
}

} // namespace

class TestSenderEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void boardGetsTickedLampsAndGauges();

private:
    test::Pty board_;
    test::ServerUnderWine server_;
    QByteArray got_;
};

void TestSenderEndToEnd::initTestCase()
{
    // An empty result means the server started; otherwise the text says why, and `QVERIFY2` prints
    // it.
    const QString failure = server_.start(board_, got_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestSenderEndToEnd::cleanupTestCase()
{
    server_.stop();
}

void TestSenderEndToEnd::boardGetsTickedLampsAndGauges()
{
    QTemporaryDir senderFolder;
    QFile settings(senderFolder.filePath(QStringLiteral("settings.cfg")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17");
    settings.close();

    RecordingBoxes boxes;
    TestSenderWindow sender(senderFolder.path());
    sender.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    sender.findChild<QCheckBox *>(QStringLiteral("CheckBox32"))->setChecked(true);
    sender.findChild<QLineEdit *>(QStringLiteral("Edit37"))->setText(QStringLiteral("37"));
    sender.findChild<QPushButton *>(QStringLiteral("Button1"))->click();

    // Row 6 gets the lamps, then the gauges, of each data string.
    QByteArray lamps = toByteArray(kInitPattern);
    // Position 1 + 2k holds the value of lamp k, so positions 1 and 63 are the first and the
    // thirty-second lamp, matching the two ticked boxes.
    lamps[1] = '1';
    lamps[63] = '1';
    // Cleared right before each wait, so bytes from earlier strings cannot satisfy it.
    got_.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, lamps + "u2v5w4x37y40z6t0"),
                              qPrintable(QString::fromLatin1(got_.right(200))), kLongWait);

    // One sweep step: every gauge one above its minimum.
    sender.findChild<QLineEdit *>(QStringLiteral("Edit58"))->setText(QStringLiteral("100000"));
    sender.findChild<QPushButton *>(QStringLiteral("Button5"))->click();
    // The sweep step is taken by calling the timer handler directly rather than waiting for the
    // interval typed into `Edit58`.
    sender.Timer1Timer();
    got_.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, lamps + "u3v6w5x2y41z7t1"),
                              qPrintable(QString::fromLatin1(got_.right(200))), kLongWait);
    // The comparison with an empty list prints any error box that did appear.
    QCOMPARE(boxes.errors(), QStringList());
}

QTEST_MAIN(TestSenderEndToEnd)
#include "tst_e2e_testsender.moc"
