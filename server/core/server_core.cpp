/*
 * Runs the server's logic apart from any platform: a listener receives data strings, whose fields
 * fill a monitor and go to the serial ports of switched-on rows, while timers drive periodic
 * writes. The platform supplies ports, the listener, timers and program starts, and is told
 * through statusChanged, monitorChanged and rowChanged when the view must refresh. Port names and
 * interval texts come from a line-based settings file that FormCreate loads and Button3Click
 * writes back.
 */
#include "server/core/server_core.h"

#include "common/boxes.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "common/value_text.h"

namespace veska::server {
namespace {

constexpr std::size_t kFieldsNeeded = 7;
constexpr std::size_t kIbisBlanks = 49;

} // namespace

ServerCore::ServerCore(ServerPlatform &platform, std::filesystem::path programFolder, std::uint16_t port)
    : platform_(platform), programFolder_(std::move(programFolder)), port_(port), status_(kNotConnected)
{
    for (int f = 1; f <= 5; ++f)
        monitor_[f] = kNotActive;
    for (int row = 1; row <= kRows; ++row) {
        rowStatus_[row - 1] = kRowOff;
        // Rows without a serial port keep an empty pointer; isPortOpen checks hasSerialPort before
        // dereferencing.
        if (hasSerialPort(row))
            ports_[row - 1] = platform_.makeSerialPort();
    }
    // Texts the interval fields hold until a settings file is loaded.
    for (int edit = 11; edit <= 15; ++edit)
        interval_[edit - 11] = "Edit" + std::to_string(edit);
}

// The ports close with their objects; the owner calls shutdown() first,
// while its platform is whole.
ServerCore::~ServerCore() = default;

void ServerCore::FormCreate()
{
    // If loading the settings throws, the error box is shown and Button1Click never runs, so the
    // listener stays closed.
    guarded(
        [this] {
            loadSettings();
            Button1Click();
        },
        [](const std::string &message) { showError(message); });
}

// --- Listener and reader ----------------------------------------------------

void ServerCore::Button1Click()
{
    // A second "connect" while listening changes nothing.
    if (!platform_.listener().isOpen())
        platform_.listener().open(port_, kBacklog);
    status_ = kListening;
    platform_.statusChanged();
}

void ServerCore::Button2Click()
{
    platform_.listener().close();
    status_ = kNotConnected;
    platform_.statusChanged();
}

void ServerCore::ServerClientRead(std::string_view bytes)
{
    // Drops everything from the first NUL byte onwards; with no NUL, find gives npos and substr
    // keeps the whole string.
    lastRaw_.assign(bytes.substr(0, bytes.find('\0')));
    split_.split(lastRaw_);
    // A string with fewer than seven fields is ignored, and the monitor keeps its previous values.
    if (split_.size() < kFieldsNeeded)
        return;
    for (int f = 1; f <= 5; ++f)
        monitor_[f].assign(split_[f]);
    platform_.monitorChanged();
    try {
        // Row 1 gets field 2, row 2 gets field 1, and row 6 gets field 2 followed by field 1: with
        // field 1 "A" and field 2 "B", row 6 receives "BA".
        if (switchedOn_[0])
            port(1).write(monitor_[2]);
        if (switchedOn_[1])
            port(2).write(monitor_[1]);
        if (switchedOn_[5]) {
            both_.assign(monitor_[2]);
            both_ += monitor_[1];
            port(6).write(both_);
        }
    } catch (const Error &) {
        // A failed write ends this data string's writes; the next one tries again.
    }
}

void ServerCore::clientSocketError(int winsockCode) { showError(asyncSocketErrorText(winsockCode)); }

void ServerCore::clientReceiveError(int winsockCode)
{
    showError(socketApiErrorText(winsockCode, "recv"));
}

// --- Device channel rows ----------------------------------------------------

bool ServerCore::isPortOpen(int row) const { return hasSerialPort(row) && ports_[row - 1]->isOpen(); }

void ServerCore::setTimer(TimerId id, bool on, int intervalMs)
{
    // An interval of 0 or less leaves the timer on but idle.
    timers_[int(id)] = {on, intervalMs < 0 ? 0 : intervalMs};
    platform_.setTimer(id, on, timers_[int(id)].intervalMs);
}

void ServerCore::setMonitor3(std::string_view text)
{
    monitor_[3] = text;
    platform_.monitorChanged();
}

void ServerCore::switchRow(int row, bool on)
{
    if (row < 1 || row > kRows)
        return;
    switchedOn_[row - 1] = on;
    rowStatus_[row - 1] = on ? kRowOn : kRowOff;
    platform_.rowChanged(row);
    if (row == 3 || row == 4)
        tickErrorShown_ = false;
    if (on) {
        // If open throws, none of the switch-on steps below run.
        if (hasSerialPort(row))
            port(row).open(portName_[row - 1]);
        switch (row) {
        case 1:
            port(1).write(kRow1SwitchOnText);
            break;
        case 2:
        case 6:
            port(row).write(kRow2And6SwitchOnText);
            break;
        case 3: {
            // Row 3 takes its interval from field 13 and sets monitor field 3 to 49 spaces, which
            // each timer tick then sends.
            const int ms = toWholeNumber(intervalText(13));
            setMonitor3(std::string(kIbisBlanks, ' '));
            setTimer(TimerId::Ibis, true, ms);
            break;
        }
        case 4:
            setTimer(TimerId::Printer, true, kPrinterIntervalMs);
            break;
        case 5:
            setTimer(TimerId::Display, true, toWholeNumber(intervalText(15)));
            break;
        }
        return;
    }
    // Switching off: rows 3 and 4 close their ports and stop their timers, keeping the stored
    // interval; row 5 only stops its timer; every other row just closes its port.
    switch (row) {
    case 3:
        setMonitor3(kNotActive);
        port(3).close();
        setTimer(TimerId::Ibis, false, timers_[int(TimerId::Ibis)].intervalMs);
        break;
    case 4:
        port(4).close();
        setTimer(TimerId::Printer, false, kPrinterIntervalMs);
        break;
    case 5:
        setTimer(TimerId::Display, false, timers_[int(TimerId::Display)].intervalMs);
        break;
    default:
        port(row).close();
    }
}

void ServerCore::Timer1Timer()
{
    try {
        // Each tick sends monitor field 3 followed by a comma, so "abc" goes out as "abc,"; a
        // successful write lets the error box show again.
        tick_.assign(monitor_[3]);
        tick_ += ',';
        port(3).write(tick_);
        tickErrorShown_ = false;
    } catch (const Error &e) {
        // Once, not once per tick, until a write goes through again.
        if (!tickErrorShown_) {
            tickErrorShown_ = true;
            showError(e.message(), BoxMode::NonBlocking);
        }
    }
}

void ServerCore::Button4Click() { port(1).write(monitor_[2]); }

void ServerCore::startInteriorDisplay()
{
    // Builds the command line from row 5's port name, a space, and a quoted text made of zI6
    // followed by monitor field 5: with "COM5" and "42" the result is COM5 "zI642".
    tavoserCommandLine_ = portName_[4];
    tavoserCommandLine_ += " \"zI6";
    tavoserCommandLine_ += monitor_[5];
    tavoserCommandLine_ += '"';
    platform_.startProgram(kDisplayProgram, tavoserCommandLine_, programFolder_);
}

// --- Settings file ----------------------------------------------------------

void ServerCore::loadSettings()
{
    // Loads into a local first, so a failed load throws before settings_ or settingsLoaded_
    // change.
    LineFile file;
    file.load(settingsPath());
    settings_ = std::move(file);
    settingsLoaded_ = true;
    for (int box = 1; box <= kRows; ++box)
        portName_[rowOfBox(box) - 1] = settings_.line(box + 2);
    for (int edit = 11; edit <= 15; ++edit)
        interval_[edit - 11] = settings_.line(edit - 1);
}

void ServerCore::Button3Click()
{
    LineFile out = settings_;
    if (!settingsLoaded_) {
        // The holder has no settings lines: never replace a file that is
        // there (it may have been unreadable only for a while).
        std::error_code ec;
        // An error from exists counts as the file being there, so nothing is written.
        if (std::filesystem::exists(settingsPath(), ec) || ec)
            throw Error("Die Einstellungen wurden beim Start nicht geladen; die Datei " + displayPath(settingsPath())
                        + " wird nicht überschrieben");
        // A fresh holder of kSettingsLines empty lines gets only the port and interval lines
        // filled in.
        out = LineFile();
        for (int i = 0; i < kSettingsLines; ++i)
            out.append({});
    }
    for (int box = 1; box <= kRows; ++box)
        out.setLine(box + 2, portName_[rowOfBox(box) - 1]);
    for (int edit = 11; edit <= 15; ++edit)
        out.setLine(edit - 1, interval_[edit - 11]);
    out.save(settingsPath());
    settings_ = std::move(out);
    settingsLoaded_ = true;
}

void ServerCore::shutdown()
{
    for (TimerId id : {TimerId::Ibis, TimerId::Printer, TimerId::Display})
        if (timers_[int(id)].on)
            setTimer(id, false, timers_[int(id)].intervalMs);
    for (auto &p : ports_)
        if (p)
            p->close();
    platform_.listener().close();
}

} // namespace veska::server
