#pragma once

#include "server/core/server_core.h"
#include "win32/com_port.h"
#include "win32/listening_socket.h"

#include <windows.h>

#include <array>
#include <filesystem>
#include <memory>

namespace veska::server {

// Control IDs of the main window, after the documented names.
namespace ctl {
enum : int {
    Button1 = 101,   // "connect"
    Button2,         // "disconnect"
    Button3,         // "save"
    Button4,         // keyboard-only: lights to row 1
    Button6,         // keyboard-only: closes the window
    Button7,         // keyboard-only: one interior display start
    ComboBox1 = 201, // ComboBox1 .. ComboBox6 follow
    CheckBox1 = 211, // CheckBox1 .. CheckBox6 follow
    Edit13 = 223,    // Edit13 .. Edit15
    Edit14,
    Edit15,
    Label23 = 301,   // status text
    Label29,         // row status labels: Label29 .. Label33, Label4
    Label30,
    Label31,
    Label32,
    Label33,
    Label4,
    Label44 = 311,   // control monitor: Label44, Label34 .. Label37
    Label34,
    Label35,
    Label36,
    Label37,
    Label7 = 321,    // "VESKA Server"
};
} // namespace ctl

// The server's main window (class TForm1): the listener's buttons and status,
// the six device channel rows, the interval fields, the control monitor and
// "save". It gives the core its platform and forwards every event to it.
class MainWindow : public ServerPlatform, private win32::ListenerEvents
{
public:
    static constexpr wchar_t kClassName[] = L"TForm1";
    static constexpr int kClientWidth = 633;
    static constexpr int kClientHeight = 429;

    // Creates the window hidden; its creation loads the settings and starts
    // listening (FormCreate). closed runs when the window closes.
    MainWindow(std::filesystem::path programFolder, void (*closed)());
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    ServerCore &core() { return core_; }

    // ServerPlatform
    std::unique_ptr<SerialPort> makeSerialPort() override;
    Listener &listener() override { return listener_; }
    void setTimer(TimerId timer, bool on, int intervalMs) override;
    void startProgram(std::string_view file, std::string_view parameters, const std::filesystem::path &folder) override;
    void statusChanged() override;
    void monitorChanged() override;
    void rowChanged(int row) override;

private:
    class SocketListener : public Listener
    {
    public:
        explicit SocketListener(win32::ListenerEvents &events) : socket_(events) {}
        void open(std::uint16_t port, int backlog) override { socket_.open(port, backlog); }
        void close() override { socket_.close(); }
        bool isOpen() const override { return socket_.isOpen(); }

    private:
        win32::ListeningSocket socket_;
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void onCommand(int id, int code);
    // The texts of the port name boxes and interval fields into the core.
    void takeFieldTexts();
    void showFieldTexts();
    void FormClose();

    // ListenerEvents
    void clientRead(std::string_view bytes) override { core_.ServerClientRead(bytes); }
    void clientError(int winsockCode) override { core_.clientSocketError(winsockCode); }
    void receiveError(int winsockCode) override { core_.clientReceiveError(winsockCode); }

    HWND hwnd_ = nullptr;
    void (*closed_)();
    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    HFONT title_ = nullptr;
    HBRUSH white_ = nullptr;
    SocketListener listener_{*this};
    ServerCore core_;
    bool closing_ = false;
};

} // namespace veska::server
