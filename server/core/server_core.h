#pragma once

#include "common/data_string.h"
#include "common/line_file.h"
#include "server/core/server_platform.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace veska::server {

// The server's logic without its windows: the listener's rules, the data
// string reader, the control monitor, the six device channel rows with their
// timers, the interior display program's command line and the settings file.
// Texts are Windows-1252 bytes; messages UTF-8. Everything runs on the one
// thread that owns the core.
class ServerCore
{
public:
    static constexpr int kRows = 6;
    static constexpr std::uint16_t kPort = 44044;
    static constexpr int kBacklog = 5;
    static constexpr int kSettingsLines = 15;
    static constexpr int kPrinterIntervalMs = 1000;
    static constexpr std::string_view kTitle = "VESKA Server - Die Verbindelwerk für OMSI";
    static constexpr std::string_view kNotConnected = "not connect";
    static constexpr std::string_view kListening = "Compound was prepared. Data can be received.";
    static constexpr std::string_view kRowOff = "disabled";
    static constexpr std::string_view kRowOn = "connect";
    static constexpr std::string_view kNotActive = "nicht aktiv";
    static constexpr std::string_view kRow1SwitchOnText = kInitPattern;
    static constexpr std::string_view kRow2And6SwitchOnText =
        "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0f0f0f0f0";
    static constexpr std::string_view kSettingsFileName = "VESKA Server.cfg";
    static constexpr std::string_view kDisplayProgram = "Tavoser.exe";

    // programFolder holds the settings file and is the interior display
    // program's working folder; port is 44044 but for tests.
    ServerCore(ServerPlatform &platform, std::filesystem::path programFolder, std::uint16_t port = kPort);
    ~ServerCore();
    ServerCore(const ServerCore &) = delete;
    ServerCore &operator=(const ServerCore &) = delete;

    // Creation of the main window: settings loaded, then listening. A failing
    // step shows its box and skips the rest.
    void FormCreate();

    // Listener: "connect" and "disconnect". Button1Click throws the socket error.
    void Button1Click();
    void Button2Click();
    const std::string &statusText() const { return status_; }
    std::uint16_t port() const { return port_; }

    // One read event's bytes: the whole read path, ending silently at a short
    // field list or at the first failing serial write.
    void ServerClientRead(std::string_view bytes);
    // A socket error reported with a client's event, and a failed receive
    // (that connection is closed by the platform).
    void clientSocketError(int winsockCode);
    void clientReceiveError(int winsockCode);
    const std::string &lastRawDataString() const { return lastRaw_; }
    // Control monitor: data string fields 1 (gauges) to 5 (interior display).
    const std::string &monitor(int field) const { return monitor_[field]; }

    // Device channel rows 1 to 6: the text of the row's port name box.
    void setPortName(int row, std::string_view cp1252) { portName_[row - 1] = cp1252; }
    const std::string &portName(int row) const { return portName_[row - 1]; }
    bool isSwitchedOn(int row) const { return switchedOn_[row - 1]; }
    const std::string &rowStatus(int row) const { return rowStatus_[row - 1]; }
    bool isPortOpen(int row) const;
    // The row's "on/off" box has changed (CheckBox1Click .. CheckBox6Click). A
    // failing step throws; what the steps before it did stays done.
    void switchRow(int row, bool on);
    // Keyboard-only buttons: one write of the last lights to row 1, one
    // interior display start.
    void Button4Click();
    void Button7Click() { startInteriorDisplay(); }
    // Ticks of the IBIS and printer timers (one handler) and of the interior
    // display timer. A failing tick write shows its box once, not blocking.
    void Timer1Timer();
    void Timer3Timer() { startInteriorDisplay(); }
    const std::string &tavoserCommandLine() const { return tavoserCommandLine_; }
    struct TimerState
    {
        bool on = false;
        int intervalMs = 0;
    };
    const TimerState &timer(TimerId id) const { return timers_[int(id)]; }

    // Interval fields Edit11 to Edit15 (settings lines 10 to 14).
    void setIntervalText(int edit, std::string_view cp1252) { interval_[edit - 11] = cp1252; }
    const std::string &intervalText(int edit) const { return interval_[edit - 11]; }

    std::filesystem::path settingsPath() const { return programFolder_ / kSettingsFileName; }
    // Loads the file and fills port names and interval fields; throws the
    // file-open error and then leaves them as they are.
    void loadSettings();
    bool settingsLoaded() const { return settingsLoaded_; }
    // "save" (Button3Click): port names and interval fields into their lines,
    // the whole text saved atomically. When the load had failed, an existing
    // file is never replaced; a missing one is written whole.
    void Button3Click();
    const LineFile &settings() const { return settings_; }

    // End of the program: timers off, every port and the listener closed,
    // nothing written.
    void shutdown();

    // Port name box k (1 to 6) sits in row rowOfBox(k): boxes 1 and 2 are
    // rows 2 and 1. Box k is settings line k + 2.
    static constexpr int rowOfBox(int box) { return box == 1 ? 2 : box == 2 ? 1 : box; }
    static constexpr bool hasSerialPort(int row) { return row != 5; }

private:
    SerialPort &port(int row) { return *ports_[row - 1]; }
    void setTimer(TimerId id, bool on, int intervalMs);
    void startInteriorDisplay();
    void setMonitor3(std::string_view text);

    ServerPlatform &platform_;
    std::filesystem::path programFolder_;
    std::uint16_t port_;
    std::string status_;
    std::string lastRaw_;
    FieldSplit split_;
    std::string both_;   // row 6's text, reused
    std::string tick_;   // a timer tick's text, reused
    std::array<std::string, 6> monitor_;   // 1..5 used
    std::array<std::string, kRows> portName_;
    std::array<bool, kRows> switchedOn_{};
    std::array<std::string, kRows> rowStatus_;
    std::array<std::unique_ptr<SerialPort>, kRows> ports_;   // none for row 5
    std::array<std::string, 5> interval_;
    std::array<TimerState, 3> timers_{};
    std::string tavoserCommandLine_;
    bool tickErrorShown_ = false;
    LineFile settings_;
    bool settingsLoaded_ = false;
};

} // namespace veska::server
