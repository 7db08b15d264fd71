/*
 * Builds and runs the main window: a menu bar, a lamp list, read-only lamp slots in two columns of
 * 16, and a status bar, all over a banded blue background. The constructor creates every control
 * once, and refresh copies the core's main-window state into menus, labels, slots, list and status
 * bar, touching only what differs. Menu commands reach the core through Program::handle, which
 * pulls input, runs the handler guarded and refreshes every window. The lamp list is subclassed so
 * that a press-and-move drag from it can drop the selected lamp onto a slot the core accepts.
 */
#include "creator/win32/windows.h"

#include "win32/controls.h"
#include "win32/text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdlib>

namespace veska::creator::win32 {

using namespace veska::win32;

namespace {

constexpr int kSlotWidth = 157;
constexpr int kSlotHeight = 26;
constexpr int kSlotStep = 22;
constexpr int kFirstSlotY = 76;
// paintBackground fills both frames white; the heading label covers kHeaderBox exactly, and the
// list box sits 4 px in and 6 px down inside kListBox.
constexpr RECT kHeaderBox{16, 6, 16 + 581, 6 + 43};
constexpr RECT kListBox{16, 75, 16 + 209, 75 + 358};

// Slots 1 to 16 form the left column at x 256; every higher slot goes to the right column at x
// 440.
int slotX(int k) { return k <= 16 ? 256 : 440; }
// Rows restart every 16 slots, so slot 1 and slot 17 both sit at y 76, and slot 16 sits at 76 + 22
// * 15 = 406; the step of 22 is less than the height of 26, so neighbouring slots overlap by 4 px.
int slotY(int k) { return kFirstSlotY + kSlotStep * ((k - 1) % 16); }

// The top-level menu positions.
enum MenuPosition { posFile = 0, posLamps = 1, posLanguage = 2 };

// Popups on the bar have no command id and are addressed by position; their items are addressed by
// id. Reading the current text first leaves an unchanged item untouched.
void setItemText(HMENU menu, UINT item, bool byPosition, const std::wstring &text)
{
    wchar_t now[512] = {};
    GetMenuStringW(menu, item, now, 512, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (text == now)
        return;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t *>(text.c_str());
    // The third argument of SetMenuItemInfoW is TRUE for a position, which matches byPosition.
    SetMenuItemInfoW(menu, item, byPosition, &info);
}

} // namespace

MainWindow::MainWindow(Program &program) : Window(program)
{
    // The window is created hidden; Program::start shows it only after every window exists and
    // refreshAll has run.
    createTopLevel(L"TfrmMain", L"VESKA - Die Verbindelwerk für OMSI", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                   nullptr, kClientWidth, kClientHeight);
    buildMenu();
    SetMenu(hwnd_, menu_);
    // Attaching the menu bar takes height from the client area, so the client size is set again
    // after SetMenu.
    setClientSize(hwnd_, kClientWidth, kClientHeight);

    HFONT font = program.sansSerif;
    label(idHeading, L"ZMV - Tesselo for VESKA", kHeaderBox.left, kHeaderBox.top, 581, 43, program.heading,
          SS_CENTER | SS_CENTERIMAGE);
    label(idLabel1, L"mögliche Leuchtmelder", 18, 60, 209, 14, font);
    label(idLabel2, L"verwendete Leuchtmelder", 237, 60, 360, 14, font);
    HWND list = child(idListBox2, L"LISTBOX", L"", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                      kListBox.left + 4, kListBox.top + 6, 201, 348, font);
    // The reference data is this, which lampListProc casts back to reach lampList.
    SetWindowSubclass(list, lampListProc, 1, reinterpret_cast<DWORD_PTR>(this));
    for (int k = 1; k <= kLampSlots; ++k) {
        // Each slot k gets a port label reading 21 + k, so slot 1 reads (22); the 21 px label ends
        // exactly where its slot starts (235 + 21 = 256, 419 + 21 = 440).
        label(idPort1 + k - 1, L"(" + std::to_wstring(21 + k) + L")", k <= 16 ? 235 : 419, slotY(k) + 5, 21, 14,
              program.portFont);
        HWND slot = createEdit(hwnd_, idEdit1 + k - 1, slotX(k), slotY(k), kSlotWidth, kSlotHeight, font,
                               ES_AUTOHSCROLL | ES_READONLY | WS_CLIPSIBLINGS, 0);
        // WindowFromPoint passes over disabled windows, so a slot disabled here can never be a
        // drop target.
        EnableWindow(slot, !isFixedSlot(k));
        slots_[static_cast<std::size_t>(k - 1)] = slot;
    }
    // Below the visible area: never seen, still reached with Tab.
    button(idMainButton1, L"Button1", 16, kClientHeight + 40, 75, 25, font);
    button(idMainButton2, L"Button2", 100, kClientHeight + 40, 75, 25, font);
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at the given place and size instead of
    // letting it size itself.
    HWND status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN,
                                  0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight, hwnd_,
                                  idMenu(idStatusBar1), thisModule(), nullptr);
    SendMessageW(status, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    int whole = -1;
    // A single part whose right edge is -1 stretches to the bar's right border, so the window text
    // set in refresh fills the whole bar.
    SendMessageW(status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&whole));

    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(hwnd_, &own);
    // Centres the window in the work area: for example, a 1920 px wide area and a 632 px wide
    // window give a left edge of (1920 - 632) / 2 = 644.
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - (own.right - own.left)) / 2,
                 area.top + (area.bottom - area.top - (own.bottom - own.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The popups are appended in the order of MenuPosition, and refresh renames them by those
// positions. The activate item starts grayed and German starts checked until refresh applies the
// core's state.
void MainWindow::buildMenu()
{
    menu_ = CreateMenu();
    fileMenu_ = CreatePopupMenu();
    AppendMenuW(fileMenu_, MF_STRING, idProfilladen1, L"Profil laden");
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, idProfilspeichern1, L"OPL Datei erstellen");
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING | MF_GRAYED, idProfilaktivieren1, L"Profil aktivieren");
    AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(fileMenu_, MF_STRING, idBeenden1, L"Beenden");
    lampMenu_ = CreatePopupMenu();
    AppendMenuW(lampMenu_, MF_STRING, idBearbeiten1, L"Bearbeiten");
    languageMenu_ = CreatePopupMenu();
    AppendMenuW(languageMenu_, MF_STRING | MF_CHECKED, idDeutsch1, L"Deutsch");
    AppendMenuW(languageMenu_, MF_STRING, idEnglisch1, L"Englisch");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu_), L"Datei");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(lampMenu_), L"Leuchtmelder Datenbank");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(languageMenu_), L"Sprache");
}

void MainWindow::refresh()
{
    const MainWindowState &m = program_.core.main;
    // Popups are renamed by their position on the bar, items by their command id.
    const std::pair<UINT, const std::string *> bar[] = {
        {posFile, &m.File1}, {posLamps, &m.LeuchtmelderDatenbank1}, {posLanguage, &m.Sprache1}};
    for (const auto &[position, text] : bar)
        setItemText(menu_, position, true, wide(*text));
    const std::pair<UINT, const std::string *> items[] = {
        {idProfilladen1, &m.Profilladen1}, {idProfilspeichern1, &m.Profilspeichern1},
        {idProfilaktivieren1, &m.Profilaktivieren1}, {idBeenden1, &m.Beenden1},
        {idBearbeiten1, &m.Bearbeiten1}, {idDeutsch1, &m.Deutsch1}, {idEnglisch1, &m.Englisch1}};
    for (const auto &[id, text] : items)
        setItemText(menu_, id, false, wide(*text));
    CheckMenuItem(menu_, idDeutsch1, m.language == Language::German ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(menu_, idEnglisch1, m.language == Language::English ? MF_CHECKED : MF_UNCHECKED);
    EnableMenuItem(menu_, idProfilaktivieren1, m.activateEnabled ? MF_ENABLED : MF_GRAYED);
    // Changes to the menu bar show only after DrawMenuBar.
    DrawMenuBar(hwnd_);

    for (const auto &[id, text] : {std::pair{idLabel1, &m.Label1}, std::pair{idLabel2, &m.Label2}}) {
        HWND heading = item(id);
        if (windowText(heading) == wide(*text))
            continue;
        setText(heading, wide(*text));
        // Its text stands on the window's picture: paint that again beneath it.
        RECT r{};
        // MapWindowPoints with two points turns the screen rectangle into client coordinates;
        // RDW_ERASE brings WM_ERASEBKGND to repaint the gradient, and RDW_ALLCHILDREN redraws the
        // label on top of it.
        GetWindowRect(heading, &r);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&r), 2);
        RedrawWindow(hwnd_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    for (int k = 0; k < kLampSlots; ++k)
        setText(slots_[static_cast<std::size_t>(k)], wide(m.slots[static_cast<std::size_t>(k)]));

    HWND list = item(idListBox2);
    // The list is rebuilt only when the core's names differ from the copy last shown, with
    // redrawing off during the rebuild so that it repaints once.
    if (shownList_ != m.lampList) {
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::string &name : m.lampList)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(name).c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        shownList_ = m.lampList;
    }
    // LB_GETCURSEL returns -1 when nothing is selected, so the list and the core agree even with
    // no selection.
    if (SendMessageW(list, LB_GETCURSEL, 0, 0) != m.lampSelected)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(m.lampSelected), 0);

    setText(item(idStatusBar1), wide(m.status));

    const bool wasEnabled = IsWindowEnabled(hwnd_) != FALSE;
    // The core disables the main window while a dialog is open; once it is enabled again it is
    // brought to the front, so the focus comes back from the dialog just closed.
    if (wasEnabled != m.enabled) {
        EnableWindow(hwnd_, m.enabled);
        if (m.enabled)
            SetForegroundWindow(hwnd_);
    }
}

void MainWindow::command(int id, int code)
{
    Tesselo &core = program_.core;
    switch (id) {
    case idProfilladen1:
        program_.handle([&] { core.Profilladen1Click(); });
        break;
    case idProfilspeichern1:
        program_.handle([&] { core.Profilspeichern1Click(); });
        break;
    case idProfilaktivieren1:
        // A disabled item sends nothing; a command posted from outside is refused the same way.
        if (core.main.activateEnabled)
            program_.handle([&] { core.Profilaktivieren1Click(); });
        break;
    case idBeenden1:
        // Exit goes around the core and the enabled check in WM_CLOSE; destroying the window posts
        // the quit message through WM_DESTROY.
        DestroyWindow(hwnd_);
        break;
    case idBearbeiten1:
        program_.handle([&] { core.Bearbeiten1Click(); });
        break;
    case idDeutsch1:
        program_.handle([&] { core.Deutsch1Click(); });
        break;
    case idEnglisch1:
        program_.handle([&] { core.Englisch1Click(); });
        break;
    case idMainButton1:
        if (code == BN_CLICKED)
            program_.handle([&] { core.Button1Click(); });
        break;
    case idMainButton2:
        break;
    case idListBox2:
        // lampList handles mouse presses itself, and LB_SETCURSEL sends no notification, so this
        // notification comes from keyboard selection; it updates only the core's index, without
        // pull or refresh.
        if (code == LBN_SELCHANGE)
            core.main.lampSelected = static_cast<int>(SendMessageW(item(idListBox2), LB_GETCURSEL, 0, 0));
        break;
    default:
        break;
    }
}

COLORREF MainWindow::textColour(int id) const
{
    // The headings and port numbers stand on the blue picture and are drawn white; every other
    // static is drawn black.
    return id == idLabel1 || id == idLabel2 || (id >= idPort1 && id < idPort1 + kLampSlots) ? RGB(255, 255, 255)
                                                                                            : RGB(0, 0, 0);
}

void MainWindow::paintBackground(HDC dc)
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A blue picture from top to bottom, in bands.
    for (int y = 0; y < client.bottom; y += 4) {
        const int t = client.bottom ? 255 * y / client.bottom : 0;
        HBRUSH band = CreateSolidBrush(RGB(0x1d + (0x6a - 0x1d) * t / 255, 0x3b + (0x9c - 0x3b) * t / 255,
                                           0x5c + (0xc4 - 0x5c) * t / 255));
        RECT r{0, y, client.right, y + 4};
        FillRect(dc, &r, band);
        // A new brush is made for each band, so each one is deleted at once.
        DeleteObject(band);
    }
    FillRect(dc, &kHeaderBox, program_.white);
    FillRect(dc, &kListBox, program_.white);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        paintBackground(reinterpret_cast<HDC>(wParam));
        // Returning 1 marks the background as erased, so the class's white brush is never used
        // here.
        return 1;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        SetTextColor(dc, textColour(id));
        // White text gets a transparent background and the null brush, so the gradient shows
        // through it; black text sits on white, matching the white frames.
        if (textColour(id) == RGB(255, 255, 255)) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(program_.white);
    }
    case WM_CLOSE:
        // While a dialog is open the main window takes no input, its close box included.
        if (IsWindowEnabled(hwnd_))
            DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        // The quit message ends the GetMessageW loop in wWinMain.
        PostQuitMessage(0);
        return 0;
    default:
        return Window::onMessage(message, wParam, lParam);
    }
}

int MainWindow::dropTargetAt(POINT screen) const
{
    // A disabled slot is passed over by WindowFromPoint: no target.
    HWND under = WindowFromPoint(screen);
    // Only an exact hit on a slot's own window counts, and the core's slotTakesDrop decides by
    // slot number.
    for (int k = 1; k <= kLampSlots; ++k)
        if (under == slots_[static_cast<std::size_t>(k - 1)] && program_.core.slotTakesDrop(k))
            return k;
    return 0;
}

LRESULT CALLBACK MainWindow::lampListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self)
{
    return reinterpret_cast<MainWindow *>(self)->lampList(hwnd, message, wParam, lParam);
}

// The lamp list is the window's one drag source: pressing selects the entry
// under the mouse, moving on starts the drag, releasing over a slot that
// takes it drops the selected lamp there (always as a copy).
LRESULT MainWindow::lampList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // A nonzero high word means the point lies below the last entry; the entry is then left
        // unselected.
        const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0) {
            SendMessageW(hwnd, LB_SETCURSEL, LOWORD(hit), 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the core's selection is set here directly.
            program_.core.main.lampSelected = LOWORD(hit);
        }
        pressed_ = true;
        dragging_ = false;
        pressedAt_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Capture keeps the moves and the release coming here even over the slots.
        SetCapture(hwnd);
        // Returning without DefSubclassProc keeps the list's own press handling from running.
        return 0;
    }
    case WM_MOUSEMOVE:
        if (pressed_) {
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A move of more than SM_CXDRAG or SM_CYDRAG pixels from the press starts the drag;
            // smaller jitter stays a plain click.
            if (!dragging_ && (std::abs(at.x - pressedAt_.x) > GetSystemMetrics(SM_CXDRAG)
                               || std::abs(at.y - pressedAt_.y) > GetSystemMetrics(SM_CYDRAG)))
                dragging_ = true;
            if (dragging_) {
                POINT screen = at;
                ClientToScreen(hwnd, &screen);
                SetCursor(LoadCursorW(nullptr, dropTargetAt(screen) ? IDC_ARROW : IDC_NO));
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (pressed_) {
            // The drag state is read before the flags are cleared; ReleaseCapture also sends
            // WM_CAPTURECHANGED, which clears them again.
            const bool dropped = dragging_;
            pressed_ = dragging_ = false;
            ReleaseCapture();
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &screen);
            // A click without a drag, or a release outside every slot that takes a drop, drops
            // nothing.
            if (const int slot = dropped ? dropTargetAt(screen) : 0) {
                // Inside the drag's end: the error box must not hold it up.
                program_.pullAll();
                guarded([&] { program_.core.dropOnSlot(slot); },
                        [](const std::string &text) { showError(text, BoxMode::NonBlocking); });
                program_.refreshAll();
            }
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to anything else ends the drag without a drop.
        pressed_ = dragging_ = false;
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace veska::creator::win32
