#pragma once

#include "common/boxes.h"
#include "common/error.h"
#include "creator/core/tesselo.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

// Tesselo's five windows on the core's state: each window places its
// controls, hands user input to the core, routes events to its handlers and
// shows the core's state again after each event.
namespace veska::creator::win32 {

// Control identifiers. Menu items and buttons send them with WM_COMMAND;
// 1 and 2 are left out, as the dialog manager sends them for Enter and
// Escape, which press nothing here.
enum Id : int {
    // Main window menu.
    idProfilladen1 = 101,
    idProfilspeichern1,
    idProfilaktivieren1,
    idBeenden1,
    idBearbeiten1,
    idDeutsch1,
    idEnglisch1,
    // Main window controls; the slots are idEdit1 + k - 1.
    idListBox2 = 200,
    idLabel1,
    idLabel2,
    idHeading,
    idMainButton1,
    idMainButton2,
    idStatusBar1,
    idEdit1 = 300,
    idPort1 = 400,
    // Dialog controls, shared numbers per window.
    idButton1 = 501,
    idButton2,
    idButton3,
    idButton4,
    idButton5,
    idButton6,
    idLabel37 = 520,
    idDialogLabel1,
    idDialogLabel2,
    idDialogLabel3,
    idDialogEdit1 = 530,
    idDialogEdit2,
    idDialogEdit3,
    idEdit11,
    idListBox1,
    idCheckBox1,
    idGroupBox = 560,
};

class Program;

// What every window of the program shares: its class, colours and the
// routing of its messages to the program.
class Window
{
public:
    explicit Window(Program &program) : program_(program) {}
    virtual ~Window() = default;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    HWND handle() const { return hwnd_; }
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }
    // The core's state into the controls.
    virtual void refresh() = 0;
    // The user's input in the controls into the core.
    virtual void pull() {}

protected:
    // A top-level window of the class with the client area, hidden.
    void createTopLevel(const wchar_t *className, const std::wstring &caption, DWORD style, HWND owner, int clientW,
                        int clientH);
    HWND child(int id, const wchar_t *cls, const std::wstring &text, DWORD style, int x, int y, int w, int h,
               HFONT font, DWORD exStyle = 0);
    HWND label(int id, const std::wstring &text, int x, int y, int w, int h, HFONT font, DWORD style = SS_LEFT);
    HWND button(int id, const std::wstring &text, int x, int y, int w, int h, HFONT font);
    HWND groupBox(int x, int y, int w, int h);
    // Shows or hides; a window shown is centred over `over` (the screen for none).
    void showWindow(bool shown, HWND over);

    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void command(int id, int code) = 0;
    // Text colour of a static control, black by default.
    virtual COLORREF textColour(int) const { return RGB(0, 0, 0); }

    Program &program_;
    HWND hwnd_ = nullptr;
    bool shown_ = false;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class MainWindow;
class NameDialog;
class EditorWindow;
class ActivationDialog;
class LoadDialog;

class Program
{
public:
    explicit Program(const std::filesystem::path &programFolder);
    ~Program();

    // Creates the five windows in their order, each with its creation step,
    // and shows the main window.
    void start();
    // One event: the input into the core, the handler through the guard
    // (a failing step shows the error box), the state back into the windows.
    template<typename Handler>
    void handle(Handler &&handler)
    {
        pullAll();
        guarded(handler, [](const std::string &text) { showError(text); });
        refreshAll();
    }
    void refreshAll();
    void pullAll();

    Tesselo core;
    HFONT sansSerif = nullptr;      // MS Sans Serif 11 px
    HFONT sansSerifBold = nullptr;
    HFONT gothicTitle = nullptr;    // Century Gothic 16 px
    HFONT gothicText = nullptr;     // Century Gothic 11 px
    HFONT heading = nullptr;        // Century Gothic 20 px
    HFONT portFont = nullptr;
    HFONT heavy = nullptr;          // the "-" and "+" buttons
    HBRUSH white = nullptr;

    MainWindow *main = nullptr;
    NameDialog *name = nullptr;
    EditorWindow *editor = nullptr;
    ActivationDialog *activation = nullptr;
    LoadDialog *load = nullptr;
};

// Sets a control's text unless it already reads so (typing keeps its caret).
void setText(HWND hwnd, const std::wstring &text);
std::wstring wide(std::string_view ansi);
std::string ansi(HWND hwnd);

} // namespace veska::creator::win32
