/*
 * Builds the Win32 test sender window from plain child controls and routes its messages into the
 * TestSender core, which it owns. The core reaches the controls by id through text, setText,
 * isChecked and setChecked, and starts or stops timers through setTimer; controls_ maps each id to
 * its handle. windowProc ties the handle to this object at WM_NCCREATE. handle then gives Tab,
 * Enter and focus return their dialog meaning and forwards clicks and timer ticks to the core's
 * Button, CheckBox and Timer methods.
 */
#include "testsender/win32/main_window.h"

#include "common/boxes.h"
#include "common/error.h"
#include "win32/controls.h"
#include "win32/text.h"
#include "win32/window_classes.h"

namespace veska::testsender::win32 {

using veska::win32::ansiFromWide;
using veska::win32::createChild;
using veska::win32::thisModule;
using veska::win32::wideFromAnsi;
using veska::win32::windowText;

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr wchar_t kCaption[] = L"VESKA - Die Verbindelwerk f\u00fcr OMSI";
// A single fixed border, a title bar with the close box only. The window
// paints beneath its frames (group boxes draw only their lines).
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr wchar_t kRowLetters[] = L"tuvwxyz";
constexpr const wchar_t *kPortLabels[kGaugeChannels] = {L"free", L"(3)", L"(6)", L"(10)", L"(11)", L"(9)", L"(5)"};
// The three groups' frames, in client coordinates.
constexpr int kLampsX = 16, kGaugesX = 344, kLinkX = 582, kGroupY = 94, kGroupHeight = 251;
// Separators sit 182 px below the frame tops: 94 + 182 = 276 in client coordinates.
constexpr int kSeparatorY = kGroupY + 182;

// The form's font; the title in a large bold one.
constexpr wchar_t kFontFace[] = L"MS Sans Serif";

} // namespace

// The class is registered and the fonts, brush and core are made before the window exists. window_
// is set from inside CreateWindowExW by windowProc at WM_NCCREATE, so a null window_ afterwards
// means creation failed.
TestSenderWindow::TestSenderWindow(HWND owner, SenderSocket &socket, const std::filesystem::path &programFolder,
                                   char decimalSeparator)
{
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowClass;
    veska::win32::ensureWindowClass(wc);

    font_ = veska::win32::createFont(kFontFace, 11);
    smallFont_ = veska::win32::createFont(kFontFace, 10);
    titleFont_ = veska::win32::createFont(kFontFace, 24, true);
    // The brush handed back for static and button backgrounds; it must outlive every control that
    // paints with it.
    background_ = CreateSolidBrush(RGB(255, 255, 255));
    core_ = std::make_unique<TestSender>(*this, socket, programFolder, decimalSeparator);

    // Passing this as the creation parameter lets windowProc find the object from the first
    // messages on.
    CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    kClientWidth, kClientHeight, owner, nullptr, thisModule(), this);
    if (!window_)
        throw Error("Das Fenster kann nicht erstellt werden");
    // The size given to CreateWindowExW is the outer window size; this call makes the client area
    // exactly 765 by 364.
    veska::win32::setClientSize(window_, kClientWidth, kClientHeight);
    // Children need the parent's handle, so they are built only after creation succeeded.
    build();
}

TestSenderWindow::~TestSenderWindow()
{
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // The GDI objects are deleted only after the window that used them is gone; handles that are
    // still null are skipped.
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(smallFont_),
                           static_cast<HGDIOBJ>(titleFont_), static_cast<HGDIOBJ>(background_)})
        if (object)
            DeleteObject(object);
}

void TestSenderWindow::show()
{
    // Loads the settings into the fields before the window first appears, then centers it on the
    // screen using its outer size.
    core_->FormCreate();
    RECT r;
    GetWindowRect(window_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

// ---------------------------------------------------------------- layout

HWND TestSenderWindow::label(const wchar_t *text, int x, int y, int w, int h, DWORD align, HFONT font)
{
    // SS_NOPREFIX shows "&" literally. Without a font of its own, the label uses the form's font.
    return createChild(window_, -1, L"STATIC", text, SS_NOPREFIX | align, 0, x, y, w, h, font ? font : font_);
}

void TestSenderWindow::frame(int x, int y, int w, int h)
{
    createChild(window_, -1, L"BUTTON", L"", BS_GROUPBOX, 0, x, y, w, h, font_);
}

void TestSenderWindow::separator(int x, int y, int w)
{
    createChild(window_, -1, L"STATIC", L"", SS_BLACKRECT, 0, x, y, w, 1, font_);
}

// Adds WS_TABSTOP and records the handle under its id so the core can find it. Creation order is
// the Tab order.
HWND TestSenderWindow::control(int id, const wchar_t *windowClass, const std::wstring &text, DWORD style,
                               DWORD exStyle, int x, int y, int w, int h)
{
    HWND hwnd = createChild(window_, id, windowClass, text.c_str(), WS_TABSTOP | style, exStyle, x, y, w, h, font_);
    controls_[id] = hwnd;
    return hwnd;
}

// The starting text comes from initialText for the id and is converted from the ANSI code page.
HWND TestSenderWindow::edit(int id, int x, int y, int w)
{
    // Every field may hold a whole file line, however long.
    HWND hwnd = veska::win32::createEdit(window_, id, x, y, w, 19, font_, ES_AUTOHSCROLL | WS_TABSTOP);
    controls_[id] = hwnd;
    SetWindowTextW(hwnd, wideFromAnsi(initialText(id)).c_str());
    return hwnd;
}

HWND TestSenderWindow::button(int id, const wchar_t *text, int x, int y, int w, int h)
{
    return control(id, L"BUTTON", text, BS_PUSHBUTTON, 0, x, y, w, h);
}

void TestSenderWindow::build()
{
    // Below the client area and first in the Tab order: pressed from the keyboard only.
    button(ctl::button(3), L"Send Datastring", 15, 466, 733, 31);

    label(L"QRW - VESKA Test Tool", 16, 14, 734, 43, SS_CENTER | SS_CENTERIMAGE, titleFont_);

    // Indicator lights: four columns of eight, caption left of the box.
    label(L"Indicator Lights", kLampsX, 76, 323, 17);
    frame(kLampsX, kGroupY, 323, kGroupHeight);
    // Box k = 9 lands in column 1 and row 1, at (104, 131) in client coordinates.
    for (int k = 0; k < kLightChannels; ++k)
        control(ctl::checkBox(k + 1), L"BUTTON", wideFromAnsi(lampCaption(k)), BS_AUTOCHECKBOX | BS_LEFTTEXT, 0,
                kLampsX + 8 + 80 * (k / 8), kGroupY + 17 + 20 * (k % 8), 70, 17);
    separator(kLampsX + 8, kSeparatorY, 307);
    label(L"Order from left to right (Port, Value Trigger, Hook = on)", kLampsX + 8, kGroupY + 188, 307, 17,
          SS_CENTER, smallFont_);
    button(ctl::button(4), L"all /none", kLampsX + 8, kGroupY + 214, 307, 25);

    // Gauges: one row per channel t..z with its act., min. and max. fields.
    label(L"Gauges", kGaugesX, 76, 233, 17);
    frame(kGaugesX, kGroupY, 233, kGroupHeight);
    const int colLetter = kGaugesX + 6, colPort = kGaugesX + 54, colAct = kGaugesX + 90, colMin = kGaugesX + 136,
              colMax = kGaugesX + 182;
    const struct { const wchar_t *top, *bottom; int x; } heads[] = {
        {L"Trigger", L"Value", colLetter}, {L"Port", nullptr, colPort}, {L"act.", L"Value", colAct},
        {L"min.", L"Value", colMin},       {L"max.", L"Value", colMax}};
    for (const auto &head : heads) {
        label(head.top, head.x, kGroupY + 6, 48, 15);
        if (head.bottom)
            label(head.bottom, head.x, kGroupY + 20, 48, 15);
    }
    for (int r = 0; r < kGaugeChannels; ++r) {
        // Row z (r = 6) starts at y 248 and ends at 267, above the separator at 276.
        const int y = kGroupY + 40 + 19 * r;
        const wchar_t letter[2] = {kRowLetters[r], 0};
        label(letter, colLetter + 12, y, 20, 19, SS_LEFT | SS_CENTERIMAGE);
        label(kPortLabels[r], colPort, y, 36, 19, SS_LEFT | SS_CENTERIMAGE);
        edit(ctl::currentField(r), colAct, y, 42);
        edit(ctl::minimumField(r), colMin, y, 42);
        edit(ctl::maximumField(r), colMax, y, 42);
    }
    separator(kGaugesX + 8, kSeparatorY, 217);
    label(L"Intervall (ms):", colLetter, kGroupY + 190, 100, 19, SS_LEFT | SS_CENTERIMAGE);
    edit(ctl::kInterval, colMin, kGroupY + 190, 88);
    button(ctl::button(5), L"Start / Stop", kGaugesX + 8, kGroupY + 214, 217, 25);

    // The connection to the server.
    frame(kLinkX, kGroupY, 167, kGroupHeight);
    label(L"IP Adress -> VESKA Server", kLinkX + 4, kGroupY + 8, 159, 17, SS_CENTER, smallFont_);
    edit(ctl::kAddress, kLinkX + 8, kGroupY + 28, 151);
    button(ctl::button(1), L"Connect", kLinkX + 8, kGroupY + 60, 151, 25);
    button(ctl::button(2), L"Disconnect", kLinkX + 8, kGroupY + 92, 151, 25);
    button(ctl::button(6), L"Save settings", kLinkX + 8, kGroupY + 124, 151, 25);
    separator(kLinkX + 8, kSeparatorY, 151);
    label(L"Local", kLinkX + 8, kGroupY + 192, 151, 17, SS_CENTER);
    label(L"127.0.0.1", kLinkX + 8, kGroupY + 210, 151, 17, SS_CENTER);
}

// ---------------------------------------------------------------- view

std::string TestSenderWindow::text(int id) const
{
    // An id with no control gives an empty string.
    auto it = controls_.find(id);
    return it == controls_.end() ? std::string() : ansiFromWide(windowText(it->second));
}

void TestSenderWindow::setText(int id, std::string_view ansi)
{
    // An id with no control is ignored.
    if (auto it = controls_.find(id); it != controls_.end())
        SetWindowTextW(it->second, wideFromAnsi(ansi).c_str());
}

bool TestSenderWindow::isChecked(int id) const
{
    auto it = controls_.find(id);
    // An unknown id counts as unchecked, and so does an indeterminate state.
    return it != controls_.end() && SendMessageW(it->second, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TestSenderWindow::setChecked(int id, bool on)
{
    if (auto it = controls_.find(id); it != controls_.end())
        SendMessageW(it->second, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TestSenderWindow::setTimer(Timer timer, unsigned intervalMs)
{
    // An interval of 0 stops the timer. Any other value starts it or replaces the running one with
    // the same id.
    const UINT_PTR id = static_cast<UINT_PTR>(timer);
    if (intervalMs)
        SetTimer(window_, id, intervalMs, nullptr);
    else
        KillTimer(window_, id);
}

void TestSenderWindow::showError(const std::string &utf8) { veska::showError(utf8, BoxMode::Modal); }

// ---------------------------------------------------------------- events

void TestSenderWindow::onCommand(int id, int code)
{
    // Only clicks count; edit notifications such as EN_CHANGE are dropped here.
    if (code != BN_CLICKED)
        return;
    // Ids above checkBox(0), up to checkBox(32), are lamp boxes, and the offset is the box number:
    // checkBox(5) calls CheckBoxClick(5).
    if (id > ctl::checkBox(0) && id <= ctl::checkBox(kLightChannels)) {
        core_->CheckBoxClick(id - ctl::checkBox(0));
        return;
    }
    // Buttons are numbered from button(0): button(3) calls Button3Click. Any other id does
    // nothing.
    switch (id - ctl::button(0)) {
    case 1: core_->Button1Click(); break;
    case 2: core_->Button2Click(); break;
    case 3: core_->Button3Click(); break;
    case 4: core_->Button4Click(); break;
    case 5: core_->Button5Click(); break;
    case 6: core_->Button6Click(); break;
    default: break;
    }
}

LRESULT TestSenderWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A nonzero lParam is a control's handle. A zero lParam with IDOK is the Enter key passed
        // on by IsDialogMessageW.
        if (lParam) {
            onCommand(LOWORD(wParam), HIWORD(wParam));
        } else if (LOWORD(wParam) == IDOK) {
            // Enter, from the dialog manager: presses the focused button.
            HWND focus = GetFocus();
            // Only a focused push button inside this window is clicked; Enter in an edit field or
            // on a check box does nothing.
            if (focus && IsChild(window_, focus)
                && (GetWindowLongPtrW(focus, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
                SendMessageW(focus, BM_CLICK, 0, 0);
        }
        return 0;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(Timer::Sweep))
            core_->Timer1Timer();
        else if (wParam == static_cast<WPARAM>(Timer::Sender))
            core_->Timer2Timer();
        return 0;
    // Gives labels, group boxes and check boxes a white background to match the window.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(background_);
    // A nonzero LOWORD(lParam) means wParam is the control to focus. Otherwise, a nonzero wParam
    // steps backward through the Tab order and zero steps forward.
    case WM_NEXTDLGCTL: {
        // The dialog manager's Tab, in a window that is no dialog.
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
        if (next)
            SetFocus(next);
        return 0;
    }
    case WM_ACTIVATE:
        // The focus comes back to the control that had it, at first the
        // first one in the Tab order, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(window_, focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(lastFocus_ ? lastFocus_ : GetNextDlgTabItem(window_, nullptr, FALSE));
        }
        return 0;
    case WM_DESTROY:
        // Ends the message loop in wWinMain, and with it the program.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK TestSenderWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until the object is known, which happens at WM_NCCREATE, and again at WM_NCDESTROY, messages
    // go straight to DefWindowProcW.
    auto *self = veska::win32::windowOwner<TestSenderWindow>(hwnd, message, lParam);
    if (self && message == WM_NCCREATE)
        self->window_ = hwnd;
    if (!self || message == WM_NCDESTROY)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

} // namespace veska::testsender::win32
