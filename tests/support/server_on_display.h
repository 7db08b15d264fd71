#pragma once

#include "tests/support/pty.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace veska::test {

// What a board on row 6 gets when the row is switched on.
QByteArray row6SwitchOnText();

// The real "VESKA Server.exe" under Wine, in a program folder of its own in
// the Wine prefix, whose settings put a board (a pseudo-terminal linked as
// COM8 in the prefix's dosdevices) on row 6 ("indicator lights and gauges"),
// with that row's "on/off" box ticked through its window as a user would
// (switch_rows.exe). Ends it when it goes.
class ServerUnderWine
{
public:
    ServerUnderWine() = default;
    ~ServerUnderWine() { stop(); }
    ServerUnderWine(const ServerUnderWine &) = delete;
    ServerUnderWine &operator=(const ServerUnderWine &) = delete;

    // Empty when row 6 is on; else what went wrong. What the board has
    // received so far is added to `got`.
    QString start(Pty &board, QByteArray &got);
    void stop();

private:
    QProcess server_;
    QString link_;
    QTemporaryDir folder_;
};

} // namespace veska::test
