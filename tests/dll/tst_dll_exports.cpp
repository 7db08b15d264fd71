// The 64-bit twin of VESKA.dll in a Windows host under Wine, with the
// default installation, its data strings read here on 127.0.0.1:44044.
// The host (tests/win32/export_host.cpp) takes one command a line.
#include "tests/dll/wine_host.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace veska::test;

namespace {

// The first start may have to make the Wine prefix.
constexpr int kStartWait = 180000;
constexpr int kWait = 30000;

// One frame of the 55 float variables, by index.
const float kFloats[55] = {
    1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0.6f, 0.4f, 0, 0,   // lamps 0..15
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1,         // lamps 16..31 (25, 27..29, 31 fixed)
    101, 2, 1, 21.5f, 605,                                  // line, route, stop, cabin, clock
    0, 0, 0, 0, 0,                                          // 37..41: no effect
    500000, 250000, 90, 1, 0.25f, 30, 105, 3000,            // gauge slots 1..8
    1, 0, 1, 15, 2,                                         // power, 51, zone, target, direction
};
const char *const kStrings[6] = {"Rathausbogen", "2", "30", "+", "Einzelfahrt 2,50 \xe2\x82\xac", "10102"};

// What that frame sends with data/OMSI's VESKA.cfg: every channel on, every
// gauge scaled to servo 10..170 (full-scale 10, 10, 120, 5, 100, 100, 120,
// 3000). Slot 2 is not sent; channel 31 carries the collective light
// 1 + 0 + 1 + 1 + 1 (indices 27, 28, 29, 31, 25).
const QByteArray kFullFrame = "BX;\"u90v130w42x50y58z150t170\";"
                              "\"A1B0C0D1E0F1G0H0I0J0K0L0M1N0O0P0Q0R0S0T0U0V0W0X0Y0Z1a1b1c0d1e1f4\";"
                              "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
// All lights off, every gauge at its servo minimum.
const QByteArray kTeardown = "BX;\"u10v10w10x10y10z10t10\";"
                             "\"A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0\";"
                             "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";

// The data strings in what one connection received; each begins with "BX;".
QByteArrayList dataStrings(const QByteArray &got)
{
    QByteArrayList strings;
    for (qsizetype at = got.indexOf("BX;"); at >= 0;) {
        const qsizetype next = got.indexOf("BX;", at + 3);
        strings << got.mid(at, next < 0 ? -1 : next - at);
        at = next;
    }
    return strings;
}

// The server side of one connection of the plugin.
class Listener
{
public:
    bool listen() { return server_.listen(QHostAddress::LocalHost, 44044); }
    QString error() const { return server_.errorString(); }

    // Waits for the plugin's next connection; what it sends lands in got.
    bool accept()
    {
        if (!QTest::qWaitFor([&] { return server_.hasPendingConnections(); }, kWait))
            return false;
        delete peer_;
        peer_ = server_.nextPendingConnection();
        got.clear();
        QObject::connect(peer_, &QTcpSocket::readyRead, peer_, [this] { got += peer_->readAll(); });
        return true;
    }
    bool waitFor(const QByteArray &tail)
    {
        return QTest::qWaitFor([&] { return got.endsWith(tail); }, kWait);
    }
    bool waitForClose()
    {
        return QTest::qWaitFor([&] { return peer_->state() == QAbstractSocket::UnconnectedState; }, kWait);
    }

    QByteArray got;

private:
    QTcpServer server_;
    QTcpSocket *peer_ = nullptr;
};

// The Windows host in its simulator folder, driven line by line.
class Host
{
public:
    ~Host() { stop(process_); }

    bool start(const QString &folder)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startUnderWine(process_, folder + QStringLiteral("/export_host.exe"));
        return answer(kStartWait) == "ready";
    }
    // Sends one command and returns the host's answer to it.
    QByteArray command(const QByteArray &line)
    {
        process_.write(line + "\n");
        return answer(kWait);
    }
    // Delivers the frame's values on every following "frame".
    bool setFrame()
    {
        for (int i = 0; i < 55; ++i)
            if (!command("float " + QByteArray::number(i) + ' ' + QByteArray::number(kFloats[i], 'g', 9)).startsWith("ok"))
                return false;
        for (int i = 0; i < 6; ++i)
            if (!command("string " + QByteArray::number(i) + ' ' + kStrings[i]).startsWith("ok"))
                return false;
        return true;
    }
    bool finished() { return process_.waitForFinished(kWait); }
    int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }

private:
    QByteArray answer(int timeout)
    {
        const bool got = QTest::qWaitFor(
            [&] {
                out_ += process_.readAllStandardOutput();
                return out_.contains('\n') || process_.state() == QProcess::NotRunning;
            },
            timeout);
        const qsizetype end = out_.indexOf('\n');
        if (!got || end < 0)
            return "no answer: " + out_;
        const QByteArray line = out_.left(end).trimmed();
        out_.remove(0, end + 1);
        return line;
    }
    QProcess process_;
    QByteArray out_;
};

} // namespace

class TestDllExports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullFrameSystemVariablesAndTeardown();
    void secondStartAfterFinalize();
    void exitWithoutFinalize();

private:
    // Frames of the same values until one whole data string of them came:
    // the run of the first frame may see only part of it.
    void sendFramesUntilFullFrame();
    // PluginFinalize: the teardown string alone, the connection closed.
    void finalizeSendsTeardown();
    // The host ends without a failure.
    void exitHost();

    // Fresh for each test; the host goes first.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Host> host_;
};

void TestDllExports::finalizeSendsTeardown()
{
    listener_->got.clear();
    QCOMPARE(host_->command("finalize"), QByteArray("ok finalize"));
    QVERIFY(listener_->waitForClose());
    QCOMPARE(listener_->got, kTeardown);
}

void TestDllExports::exitHost()
{
    QCOMPARE(host_->command("exit"), QByteArray("ok exit"));
    QVERIFY(host_->finished());
    QCOMPARE(host_->exitCode(), 0);
}

void TestDllExports::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    listener_ = std::make_unique<Listener>();
    host_ = std::make_unique<Host>();
    QVERIFY(folder_->isValid());
    QVERIFY(layOutSimulatorFolder(folder_->path(), {QStringLiteral(VESKA_EXPORT_HOST)}));
    QVERIFY2(listener_->listen(), qPrintable(listener_->error()));
    QVERIFY(host_->start(folder_->path()));
    QCOMPARE(host_->command("start"), QByteArray("ok start"));
    QVERIFY2(listener_->accept(), "the plugin did not connect to 127.0.0.1:44044");
    QVERIFY(host_->setFrame());
}

void TestDllExports::cleanup()
{
    host_.reset();
    listener_.reset();
    folder_.reset();
}

void TestDllExports::sendFramesUntilFullFrame()
{
    for (int frame = 0; frame < 20 && !listener_->got.endsWith(kFullFrame); ++frame) {
        QCOMPARE(host_->command("frame"), QByteArray("ok frame"));
        (void)QTest::qWaitFor([&] { return listener_->got.endsWith(kFullFrame); }, 500);
    }
    const QByteArrayList strings = dataStrings(listener_->got);
    QVERIFY2(!strings.isEmpty(), "no data string");
    for (qsizetype i = 1; i < strings.size(); ++i)
        QCOMPARE(strings[i], kFullFrame);
    QCOMPARE(strings.last(), kFullFrame);
}

void TestDllExports::fullFrameSystemVariablesAndTeardown()
{
    sendFramesUntilFullFrame();

    // System variables and triggers change nothing, whatever their index:
    // index 0 alone then sends the same string again.
    listener_->got.clear();
    QCOMPARE(host_->command("system 0-60 0"), QByteArray("ok system unchanged"));
    QCOMPARE(host_->command("system 0-60 9"), QByteArray("ok system unchanged"));
    QCOMPARE(host_->command("trigger 0-60 1"), QByteArray("ok trigger unchanged"));
    QCOMPARE(host_->command("trigger 0-60 0"), QByteArray("ok trigger unchanged"));
    QCOMPARE(host_->command("index 0"), QByteArray("ok index"));
    QVERIFY2(listener_->waitFor(kFullFrame), listener_->got.constData());
    QCOMPARE(listener_->got, kFullFrame);

    finalizeSendsTeardown();
    if (QTest::currentTestFailed())
        return;
    exitHost();
}

void TestDllExports::secondStartAfterFinalize()
{
    sendFramesUntilFullFrame();
    QCOMPARE(host_->command("finalize"), QByteArray("ok finalize"));
    QVERIFY(listener_->waitForClose());
    QVERIFY2(listener_->got.endsWith(kFullFrame + kTeardown), listener_->got.right(300).constData());

    // The same process starts the plugin again: a new connection, a fresh
    // state, the same strings.
    QCOMPARE(host_->command("start"), QByteArray("ok start"));
    QVERIFY2(listener_->accept(), "no connection after the second start");
    sendFramesUntilFullFrame();
    finalizeSendsTeardown();
    if (QTest::currentTestFailed())
        return;
    exitHost();
}

// A host may end without PluginFinalize: the plugin's worker and windows
// must not crash or hold up the end of the process.
void TestDllExports::exitWithoutFinalize()
{
    sendFramesUntilFullFrame();
    QCOMPARE(host_->command("frame"), QByteArray("ok frame"));
    exitHost();
    QVERIFY(listener_->waitForClose());
}

QTEST_GUILESS_MAIN(TestDllExports)
#include "tst_dll_exports.moc"
