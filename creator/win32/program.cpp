/*
 * Holds what every window shares: ANSI/wide text helpers, the Window base that routes window
 * messages to virtual handlers, and Program, which owns the core, the fonts and the five windows.
 * Program::start creates the windows in order, with the core's creation steps in between, and each
 * event then runs pullAll, the guarded core handler and refreshAll. refreshAll also picks the
 * owner of message boxes, and the wrapped boxes refresh every window before a modal box, so the
 * box appears over the dialog in use with the step's state visible behind it.
 */
#include "creator/win32/program.h"

#include "creator/win32/windows.h"
#include "win32/controls.h"
#include "win32/message_boxes.h"
#include "win32/text.h"
#include "win32/window_classes.h"

namespace veska::creator::win32 {

using namespace veska::win32;

std::wstring wide(std::string_view text) { return wideFromAnsi(text); }

std::string ansi(HWND hwnd) { return ansiFromWide(windowText(hwnd)); }

void setText(HWND hwnd, const std::wstring &text)
{
    // A null handle is ignored, and text that already matches is not set again.
    if (hwnd && windowText(hwnd) != text)
        SetWindowTextW(hwnd, text.c_str());
}

// ---- Window

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // hwnd_ is stored at WM_NCCREATE, before CreateWindowExW returns, because createTopLevel
    // ignores its return value and uses hwnd_ right after it.
    auto *self = veska::win32::windowOwner<Window>(hwnd, message, lParam);
    if (self && message == WM_NCCREATE)
        self->hwnd_ = hwnd;
    // Messages that come before the owner is known go to DefWindowProcW.
    return self ? self->onMessage(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

void Window::createTopLevel(const wchar_t *className, const std::wstring &caption, DWORD style, HWND owner,
                            int clientW, int clientH)
{
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className;
    ensureWindowClass(wc);
    // WS_EX_CONTROLPARENT lets IsDialogMessageW in the message loop treat the children as one tab
    // order. The window starts at 100 x 100 without WS_VISIBLE, and setClientSize then sets its
    // real size.
    CreateWindowExW(WS_EX_CONTROLPARENT, className, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                    owner, nullptr, thisModule(), this);
    setClientSize(hwnd_, clientW, clientH);
}

HWND Window::child(int id, const wchar_t *cls, const std::wstring &text, DWORD style, int x, int y, int w, int h,
                   HFONT font, DWORD exStyle)
{
    // WS_CLIPSIBLINGS is added to every child so that overlapping controls do not paint over each
    // other.
    return createChild(hwnd_, id, cls, text.c_str(), style | WS_CLIPSIBLINGS, exStyle, x, y, w, h, font);
}

HWND Window::label(int id, const std::wstring &text, int x, int y, int w, int h, HFONT font, DWORD style)
{
    // SS_NOPREFIX shows an ampersand as written instead of underlining the next letter.
    return child(id, L"STATIC", text, style | SS_NOPREFIX, x, y, w, h, font);
}

HWND Window::button(int id, const std::wstring &text, int x, int y, int w, int h, HFONT font)
{
    return child(id, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, x, y, w, h, font);
}

HWND Window::groupBox(int x, int y, int w, int h)
{
    // Created after what stands inside, so that it lies beneath it.
    return child(idGroupBox, L"BUTTON", L"", BS_GROUPBOX, x, y, w, h, program_.sansSerif);
}

void Window::showWindow(bool shown, HWND over)
{
    // A repeated call with the same state does nothing, so refresh can call it every time without
    // moving the window again.
    if (shown == shown_)
        return;
    shown_ = shown;
    if (!shown) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    RECT area{};
    if (over)
        GetWindowRect(over, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(hwnd_, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // HWND_TOP together with SetForegroundWindow puts the dialog in front of its owner.
    SetWindowPos(hwnd_, HWND_TOP, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0, SWP_NOSIZE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

LRESULT Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Enter and Escape from the dialog manager press no button.
        if (id == IDOK || id == IDCANCEL)
            return 0;
        command(id, HIWORD(wParam));
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, textColour(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(program_.white);
    }
    case WM_CLOSE:
        // The dialogs have no close box: only their own buttons leave them.
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// ---- Program

namespace {

// Shows the windows' state before a message box, so that what a step did
// before its message can be seen behind it.
class RefreshingBoxes : public Boxes
{
public:
    explicit RefreshingBoxes(Program &program) : program_(program) {}
    void setReal(Boxes *real) { real_ = real; }
    void error(const std::string &text, BoxMode mode) override
    {
        // Only modal boxes refresh first; the non-blocking box used when dropping is followed by
        // refreshAll anyway.
        if (mode == BoxMode::Modal)
            program_.refreshAll();
        real_->error(text, mode);
    }
    void message(const std::string &text, BoxMode mode) override
    {
        if (mode == BoxMode::Modal)
            program_.refreshAll();
        real_->message(text, mode);
    }

private:
    Program &program_;
    Boxes *real_ = nullptr;
};

} // namespace

Program::Program(const std::filesystem::path &programFolder) : core(programFolder)
{
    sansSerif = createFont(L"MS Sans Serif", 11);
    sansSerifBold = createFont(L"MS Sans Serif", 11, true);
    gothicTitle = createFont(L"Century Gothic", 16);
    gothicText = createFont(L"Century Gothic", 11);
    heading = createFont(L"Century Gothic", 20, true);
    portFont = createFont(L"MS Sans Serif", 9);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_HEAVY;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The last character of lfFaceName stays zero from lf{}, so the copy always ends with a
    // terminator.
    wcsncpy(lf.lfFaceName, fontFace(L"MS Sans Serif").c_str(), LF_FACESIZE - 1);
    heavy = CreateFontIndirectW(&lf);
    // The stock brush is not one of the objects deleted in the destructor.
    white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

Program::~Program()
{
    delete load;
    delete activation;
    delete editor;
    delete name;
    delete main;
    for (HFONT f : {sansSerif, sansSerifBold, gothicTitle, gothicText, heading, portFont, heavy})
        DeleteObject(f);
}

void Program::start()
{
    installMessageBoxes(L"Tesselo for VESKA");
    // installBoxes returns the boxes it replaces, and these become real_; being static, the
    // wrapper stays alive until the program ends.
    static RefreshingBoxes boxes(*this);
    boxes.setReal(installBoxes(&boxes));
    main = new MainWindow(*this);
    // The main window owns the boxes from the start, so an error in the creation steps already has
    // an owner.
    setBoxOwner(main->handle());
    // A failing creation step shows its error, and start goes on to create the remaining windows.
    guarded([this] { core.mainFormCreate(); }, [](const std::string &text) { showError(text); });
    name = new NameDialog(*this);
    editor = new EditorWindow(*this);
    guarded([this] { core.editorFormCreate(); }, [](const std::string &text) { showError(text); });
    activation = new ActivationDialog(*this);
    load = new LoadDialog(*this);
    // refreshAll runs before the window is shown, so the first paint already shows the core's
    // state.
    refreshAll();
    ShowWindow(main->handle(), SW_SHOW);
    UpdateWindow(main->handle());
}

void Program::pullAll()
{
    for (Window *w : std::initializer_list<Window *>{main, name, editor, activation, load})
        if (w)
            w->pull();
}

void Program::refreshAll()
{
    // Dialogs first: the main window is enabled or disabled last, so the
    // focus goes to the window that is left open.
    for (Window *w : std::initializer_list<Window *>{name, editor, activation, load, main})
        if (w)
            w->refresh();
    // A modal box belongs to the window the user works in.
    HWND owner = main ? main->handle() : nullptr;
    // When several dialogs are shown, the last one in this list owns the boxes: with the editor
    // and the load dialog both shown, the load dialog wins.
    const std::pair<Window *, bool> dialogs[] = {{name, core.nameDialog.shown},
                                                {editor, core.editor.shown},
                                                {activation, core.activationDialog.shown},
                                                {load, core.loadDialog.shown}};
    for (const auto &[w, shown] : dialogs)
        if (w && shown)
            owner = w->handle();
    setBoxOwner(owner);
}

} // namespace veska::creator::win32
