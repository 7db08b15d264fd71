/*
 * Creates three top-level windows of the classes TForm2, TForm3 and TForm4. None of them is ever
 * shown, and all share a procedure that turns Close into hide. The constructor registers the
 * classes, creates the windows and gives the editor a list box in the window font. appendHofSlots
 * fills that list, and the destructor destroys the windows and the font. A window or list that
 * fails to be created is left null, and each later step checks for that.
 */
#include "plugin/win32/hof_windows.h"

#include "plugin/core/window_model.h"
#include "plugin/win32/plugin_window.h"
#include "win32/text.h"
#include "win32/window_classes.h"

namespace veska::plugin::win32 {

using namespace veska::win32;

namespace {

// Caption and system menu but no sizing border, so each window keeps the size it is created with.
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// Closing one of them (nothing shows them) only hides it.
LRESULT CALLBACK hofWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The background uses the usual Win32 form of a system colour plus one, standing for the
// button-face brush.
void registerClass(const wchar_t *name)
{
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = hofWindowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    ensureWindowClass(wc);
}

// A hidden top-level window without an owner, of client size w x h.
HWND hiddenWindow(const wchar_t *className, const wchar_t *caption, int w, int h)
{
    RECT r{0, 0, w, h};
    // The rectangle is grown from the client size to the outer size for this style. For example, a
    // 320 x 120 client area becomes a larger outer window.
    AdjustWindowRectEx(&r, kDialogStyle, FALSE, 0);
    return CreateWindowExW(0, className, caption, kDialogStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, thisModule(), nullptr);
}

} // namespace

Win32HofWindows::Win32HofWindows()
{
    registerClass(L"TForm2");
    registerClass(L"TForm3");
    registerClass(L"TForm4");

    newHofDialog_ = hiddenWindow(L"TForm2", L"VESKA 2.0", 320, 120);
    deleteHofDialog_ = hiddenWindow(L"TForm3", L"VESKA 2.0", 320, 120);
    editor_ = hiddenWindow(L"TForm4", L"VESKA 2.0 - Hofdaten bearbeiten", 420, 320);
    // The list exists only inside the editor, and the font is set only when both the list and the
    // font could be made.
    if (editor_) {
        slotList_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                                    8, 8, 200, 300, editor_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctl::kListBox1)),
                                    thisModule(), nullptr);
        font_ = createWindowFont(11, false);
        if (slotList_ && font_)
            SendMessageW(slotList_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
}

Win32HofWindows::~Win32HofWindows()
{
    // Destroying the editor also destroys its child list, so slotList_ needs no call of its own.
    for (HWND w : {newHofDialog_, deleteHofDialog_, editor_}) {
        if (w)
            DestroyWindow(w);
    }
    if (font_)
        DeleteObject(font_);
}

// Names are converted from code page 1252 and added after the entries already there: the list is
// never cleared, so repeated calls accumulate entries. A selected index of -1 leaves no entry
// selected.
void Win32HofWindows::appendHofSlots(const std::vector<std::string> &names, int selected)
{
    if (!slotList_)
        return;
    for (const std::string &name : names) {
        const std::wstring text = wideFromCp1252(name);
        SendMessageW(slotList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(slotList_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

} // namespace veska::plugin::win32
