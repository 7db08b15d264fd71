/*
 * Runs the Windows server under Wine with a pseudo-terminal board as its COM8, then has a helper
 * program switch row 6 on and waits for the board to receive the switch-on text. start goes
 * through a fixed sequence: make the prefix, link COM8 to the board, copy the server and write its
 * settings into a temporary folder, launch it, run the helper, then poll the board. The first
 * failing step returns its message. stop ends the server, forcibly if it must, and removes the
 * link; the destructor calls it.
 */
#include "tests/support/server_on_display.h"

#include "common/data_string.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTest>
#include <unistd.h>

#ifndef VESKA_SERVER_EXE
#error "VESKA_SERVER_EXE, VESKA_SWITCH_ROWS, VESKA_WINE_RUN and VESKA_WINEPREFIX name the Windows pieces"
#endif

namespace veska::test {
namespace {

constexpr int kLongWait = 30000;

// got keeps every earlier read, so the wanted text is found even when it arrives split across
// polls.
bool boardGot(Pty &board, QByteArray &got, const QByteArray &wanted)
{
    const std::string bytes = board.readAvailable();
    got.append(bytes.data(), qsizetype(bytes.size()));
    return got.contains(wanted);
}

int runUnderWine(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(VESKA_WINE_RUN), QStringList{"--prefix", VESKA_WINEPREFIX} + args);
    // A process still running at the time-out is killed, and -1 counts as failure like any
    // non-zero exit.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

} // namespace

QByteArray row6SwitchOnText()
{
    // The init pattern followed by "f0f0f0f0".
    return QByteArray(kInitPattern.data(), qsizetype(kInitPattern.size())) + "f0f0f0f0";
}

QString ServerUnderWine::start(Pty &board, QByteArray &got)
{
    if (!board.isValid() || !folder_.isValid())
        return QStringLiteral("no board or no folder");
    // The prefix first, then the board as its COM8.
    if (runUnderWine({"--init"}, 300000) != 0)
        return QStringLiteral("the Wine prefix could not be made");
    link_ = QStringLiteral(VESKA_WINEPREFIX "/dosdevices/com8");
    // A leftover link from an earlier run would make symlink fail, so any old one goes first.
    QFile::remove(link_);
    if (::symlink(board.slavePath().c_str(), link_.toLocal8Bit().constData()) != 0)
        return QStringLiteral("cannot link COM8 to the board");

    const QString program = folder_.filePath(QStringLiteral("VESKA Server.exe"));
    if (!QFile::copy(QStringLiteral(VESKA_SERVER_EXE), program))
        return QStringLiteral("cannot copy the server");
    QFile settings(folder_.filePath(QStringLiteral("VESKA Server.cfg")));
    if (!settings.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the server's settings");
    QByteArrayList lines(15);
    lines[8] = "COM8";
    for (int i = 10; i < 15; ++i)
        lines[i] = "1000";
    settings.write(lines.join("\r\n"));
    settings.close();
    server_.setProcessChannelMode(QProcess::ForwardedChannels);
    server_.start(QStringLiteral(VESKA_WINE_RUN), {"--prefix", VESKA_WINEPREFIX, program});
    // This only sees the Wine launcher start, not the server's window.
    if (!server_.waitForStarted())
        return QStringLiteral("the server did not start");
    if (runUnderWine({QStringLiteral(VESKA_SWITCH_ROWS), "6"}, 60000) != 0)
        return QStringLiteral("row 6 could not be switched on");
    // qWaitFor keeps the event loop running between polls. On failure, got holds every byte
    // received and is shown as Latin-1.
    if (!QTest::qWaitFor([&] { return boardGot(board, got, row6SwitchOnText()); }, kLongWait))
        return QStringLiteral("row 6 did not switch on; the board got: ") + QString::fromLatin1(got);
    return QString();
}

void ServerUnderWine::stop()
{
    // Terminate gets five seconds before a kill.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    // link_ stays empty when start failed before making the link.
    if (!link_.isEmpty())
        QFile::remove(link_);
}

} // namespace veska::test
