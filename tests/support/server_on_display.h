#pragma once

#include "tests/support/pty.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace veska::test {

// Runs a helper program to its end; its standard output, or nothing when it
// failed or took longer than the time-out.
QByteArray runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                      int timeoutMs = 20000);

// What a board on row 6 gets when the row is switched on.
QByteArray row6SwitchOnText();

// The real VESKA Server on an X display of its own (Xvfb), in a program
// folder of its own whose settings put a board on row 6 ("indicator lights
// and gauges"), with that row's "on/off" box ticked through its window as a
// user would (xdotool). Ends both when it goes.
class ServerOnDisplay
{
public:
    ServerOnDisplay() = default;
    ~ServerOnDisplay() { stop(); }
    ServerOnDisplay(const ServerOnDisplay &) = delete;
    ServerOnDisplay &operator=(const ServerOnDisplay &) = delete;

    // Empty when row 6 is on; else what went wrong. What the board has
    // received so far is added to `got`.
    QString start(const QString &serverBinary, Pty &board, QByteArray &got);
    void stop();

private:
    QProcess display_;
    QProcess server_;
    QProcessEnvironment env_;
    QTemporaryDir folder_;
};

} // namespace veska::test
