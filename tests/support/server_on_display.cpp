#include "tests/support/server_on_display.h"

#include "common/data_string.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QTest>

namespace veska::test {
namespace {

// Where the server's row 6 "on/off" box sits in its window.
constexpr QPoint kRow6OnOff(147 + 243 + 10, 78 + 121 + 8);
constexpr int kLongWait = 20000;

bool boardGot(Pty &board, QByteArray &got, const QByteArray &wanted)
{
    got += board.readAvailable();
    return got.contains(wanted);
}

} // namespace

QByteArray runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                      int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QByteArray();
    }
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QByteArray row6SwitchOnText()
{
    return QByteArray(kInitPattern.data(), qsizetype(kInitPattern.size())) + "f0f0f0f0";
}

QString ServerOnDisplay::start(const QString &serverBinary, Pty &board, QByteArray &got)
{
    if (!board.isValid() || !folder_.isValid())
        return QStringLiteral("no board or no folder");

    // Xvfb picks a free display number and prints it when ready.
    display_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!display_.waitForStarted())
        return QStringLiteral("Xvfb is missing (tools/deps.sh installs it)");
    if (!QTest::qWaitFor([this] { return display_.canReadLine(); }, kLongWait))
        return QStringLiteral("Xvfb did not start");
    const QByteArray number = display_.readLine().trimmed();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    const QString program = folder_.filePath(QStringLiteral("VESKA Server"));
    if (!QFile::copy(serverBinary, program))
        return QStringLiteral("cannot copy ") + serverBinary;
    QFile settings(folder_.filePath(QStringLiteral("VESKA Server.cfg")));
    if (!settings.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the server's settings");
    QByteArrayList lines(15);
    lines[8] = board.slavePath().toLocal8Bit();
    for (int i = 10; i < 15; ++i)
        lines[i] = "1000";
    settings.write(lines.join("\r\n"));
    settings.close();
    server_.setProcessEnvironment(env_);
    server_.setWorkingDirectory(folder_.path());
    server_.start(program, {});
    if (!server_.waitForStarted())
        return QStringLiteral("the server did not start");

    // The main window shows once the splash window hands over.
    const QByteArray window = runProgram(QStringLiteral("xdotool"),
                                         {"search", "--sync", "--onlyvisible", "--name", "Verbindelwerk"}, env_)
                                  .split('\n')
                                  .first();
    if (window.isEmpty())
        return QStringLiteral("the server's window did not show (is xdotool installed?)");
    // A window that has just been mapped may not take the click yet: click
    // again only when the switch-on text has not come after a while, since a
    // click that did arrive writes it at once.
    const QByteArray switchOn = row6SwitchOnText();
    for (int attempt = 0; attempt < 5 && !boardGot(board, got, switchOn); ++attempt) {
        const QByteArray geometry = runProgram(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window}, env_);
        QPoint origin;
        for (const QByteArray &line : geometry.split('\n')) {
            if (line.startsWith("X="))
                origin.setX(line.mid(2).toInt());
            if (line.startsWith("Y="))
                origin.setY(line.mid(2).toInt());
        }
        const QPoint click = origin + kRow6OnOff;
        runProgram(QStringLiteral("xdotool"),
                   {"mousemove", "--sync", QString::number(click.x()), QString::number(click.y()), "click", "1"}, env_);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 4000 && !boardGot(board, got, switchOn))
            QTest::qWait(50);
    }
    if (!QTest::qWaitFor([&] { return boardGot(board, got, switchOn); }, kLongWait))
        return QStringLiteral("row 6 did not switch on; the board got: ") + QString::fromLatin1(got);
    return QString();
}

void ServerOnDisplay::stop()
{
    for (QProcess *p : {&server_, &display_}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
}

} // namespace veska::test
