#include "common/data_string.h"
#include "common/message_box.h"
#include "testsender/main_window.h"
#include "tests/support/pty.h"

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

// Where the server's row 6 "on/off" box sits in its window.
constexpr QPoint kRow6OnOff(147 + 243 + 10, 78 + 121 + 8);
constexpr int kLongWait = 20000;

// What a board on row 6 gets when the row is switched on.
const QByteArray kRow6SwitchOn = QByteArray(kInitPattern) + "f0f0f0f0";

// Runs a helper program to its end and returns its standard output.
QByteArray run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(kLongWait)) {
        p.kill();
        p.waitForFinished();
        return QByteArray();
    }
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// Bytes the board has received, collected as they come.
bool boardGot(test::Pty &board, QByteArray &got, const QByteArray &wanted)
{
    got += board.readAvailable();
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
    QProcess display_;
    QProcess server_;
    QProcessEnvironment env_;
    QTemporaryDir serverFolder_;
    test::Pty board_;
    QByteArray got_;
};

void TestSenderEndToEnd::initTestCase()
{
    QVERIFY(board_.isValid());
    QVERIFY(serverFolder_.isValid());

    // A display of its own: Xvfb picks a free number and prints it when ready.
    display_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY2(display_.waitForStarted(), "Xvfb is missing (tools/deps.sh installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(display_.canReadLine(), kLongWait);
    const QByteArray number = display_.readLine().trimmed();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // The real server in a program folder of its own, row 6 on the board.
    const QString program = serverFolder_.filePath(QStringLiteral("VESKA Server"));
    QVERIFY(QFile::copy(QStringLiteral(VESKA_SERVER_BINARY), program));
    QFile settings(serverFolder_.filePath(QStringLiteral("VESKA Server.cfg")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QByteArrayList lines(15);
    lines[8] = board_.slavePath().toLocal8Bit();
    for (int i = 10; i < 15; ++i)
        lines[i] = "1000";
    settings.write(lines.join("\r\n"));
    settings.close();
    server_.setProcessEnvironment(env_);
    server_.setWorkingDirectory(serverFolder_.path());
    server_.start(program, {});
    QVERIFY(server_.waitForStarted());

    // The main window shows once the splash window hands over.
    const QByteArray window = run(QStringLiteral("xdotool"),
                                  {"search", "--sync", "--onlyvisible", "--name", "Verbindelwerk"}, env_)
                                  .split('\n')
                                  .first();
    QVERIFY2(!window.isEmpty(), "the server's window did not show (is xdotool installed?)");
    // A window that has just been mapped may not take the click yet: click
    // again only when the switch-on text has not come after a while, since a
    // click that did arrive writes it at once.
    for (int attempt = 0; attempt < 5 && !boardGot(board_, got_, kRow6SwitchOn); ++attempt) {
        const QByteArray geometry = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window}, env_);
        QPoint origin;
        for (const QByteArray &line : geometry.split('\n')) {
            if (line.startsWith("X="))
                origin.setX(line.mid(2).toInt());
            if (line.startsWith("Y="))
                origin.setY(line.mid(2).toInt());
        }
        const QPoint click = origin + kRow6OnOff;
        run(QStringLiteral("xdotool"),
            {"mousemove", "--sync", QString::number(click.x()), QString::number(click.y()), "click", "1"}, env_);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 4000 && !boardGot(board_, got_, kRow6SwitchOn))
            QTest::qWait(50);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, kRow6SwitchOn), qPrintable(QString::fromLatin1(got_)), kLongWait);
}

void TestSenderEndToEnd::cleanupTestCase()
{
    for (QProcess *p : {&server_, &display_}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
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
    QByteArray lamps(kInitPattern);
    lamps[1] = '1';
    lamps[63] = '1';
    got_.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, lamps + "u2v5w4x37y40z6t0"),
                              qPrintable(QString::fromLatin1(got_.right(200))), kLongWait);

    // One sweep step: every gauge one above its minimum.
    sender.findChild<QLineEdit *>(QStringLiteral("Edit58"))->setText(QStringLiteral("100000"));
    sender.findChild<QPushButton *>(QStringLiteral("Button5"))->click();
    sender.Timer1Timer();
    got_.clear();
    QTRY_VERIFY2_WITH_TIMEOUT(boardGot(board_, got_, lamps + "u3v6w5x2y41z7t1"),
                              qPrintable(QString::fromLatin1(got_.right(200))), kLongWait);
    QCOMPARE(boxes.errors(), QStringList());
}

QTEST_MAIN(TestSenderEndToEnd)
#include "tst_e2e_testsender.moc"
