/*
 * Builds and runs the plugin's main window: a fixed top area with connection, hof list and
 * settings groups, and a tab control with light, gauge and monitor pages. Every focusable control
 * is made through control(), which records it in controls_ by ID. The view methods such as
 * setText, setChecked and isInView look controls up there. User edits, clicks, Close and a 100 ms
 * timer reach the PluginWindowModel inside guard, so a failure shows a modal error box. Tab is
 * handled by hand: each focusable control is subclassed, and moveFocus walks the save button, the
 * fields of the current page, then afterPage_. alive_ is true only between the end of construction
 * and the start of destruction, and model calls are made only while it is set.
 */
#include "plugin/win32/plugin_window.h"

#include "common/boxes.h"
#include "common/error.h"
#include "plugin/core/plugin_state.h"
#include "win32/controls.h"
#include "win32/message_boxes.h"
#include "win32/text.h"
#include "win32/window_classes.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <exception>
#include <string>

namespace veska::plugin::win32 {

using namespace veska::win32;

namespace {

using Model = PluginWindowModel;

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr wchar_t kPageClass[] = L"TTabPage";
constexpr wchar_t kCaption[] = L"VESKA - Die Verbindelwerk f\u00fcr OMSI";
// Fixed single border with a close box, no minimize or maximize box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// The timer that calls the model's refresh on every tick, every kRefreshMs milliseconds.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 100;
constexpr int kNotebookId = 5100;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNavy = RGB(0, 0, 128);
// Value texts are kept up to 64 characters; other fields take any length.
constexpr int kValueFieldLimit = 64;

// Edit controls are recognised only by ID range: IDs above ctl::edit(0) and below
// ctl::checkBox(0), with both ends excluded.
bool isEditId(int id)
{
    return id > ctl::edit(0) && id < ctl::checkBox(0);
}

bool isSwitchId(int id)
{
    return id > ctl::checkBox(0) && id < ctl::button(0);
}

// Fields that hold a value text; the others hold settings lines of any length.
bool isValueField(int id)
{
    // Edits 57 to 88 are the status fields of the 32 light rows (57 + k), and 49 to 56 are the
    // current servo fields of gauge slots 1 to 8 (48 + s).
    return (id >= ctl::edit(57) && id <= ctl::edit(88)) || (id >= ctl::edit(49) && id <= ctl::edit(56));
}

bool isPushButton(HWND hwnd)
{
    // Lets Enter click push buttons only; a check box with the focus does not react to it.
    const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}


} // namespace

HFONT createWindowFont(int pixelHeight, bool bold)
{
    return createFont(L"Century Gothic", pixelHeight, bold);
}

PluginWindow::PluginWindow(PluginWindowModel &model) : model_(model)
{
    // Runs once per process and registers the tab control class, which must exist before
    // buildNotebook creates the notebook. The result is not checked.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)commonControls;
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowClass;
    ensureWindowClass(wc);
    // The same class record is reused for the pages: they keep the cursor and the white brush but
    // get their own procedure and no icon.
    wc.lpfnWndProc = pageProc;
    wc.hIcon = nullptr;
    wc.lpszClassName = kPageClass;
    ensureWindowClass(wc);

    font_ = createWindowFont(11, false);
    captionFont_ = createWindowFont(11, true);
    titleFont_ = createWindowFont(16, true);
    background_ = CreateSolidBrush(kWhite);

    RECT r{0, 0, Model::kWidth, Model::kStartHeight};
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    // this travels as the create parameter, and windowProc stores the handle in window_ at
    // WM_NCCREATE. That is why window_, not the return value, is checked next.
    CreateWindowExW(kExStyle, kWindowClass, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    r.right - r.left, r.bottom - r.top, nullptr, nullptr, thisModule(), this);
    if (!window_)
        throw Error("Das Fenster kann nicht erstellt werden");
    try {
        build();
    } catch (...) {
        // The window and its controls point at this object: they go with it.
        DestroyWindow(window_);
        window_ = nullptr;
        throw;
    }
    setClientHeight(Model::kStartHeight);
    SetTimer(window_, kRefreshTimer, kRefreshMs, nullptr);
    // From here on, modal boxes are owned by this window. alive_ is set last, so timer ticks and
    // commands during construction never reach the model.
    setBoxOwner(window_);
    alive_ = true;
}

PluginWindow::~PluginWindow()
{
    // The model is cut off and the box owner dropped before the window goes, so messages sent
    // during DestroyWindow do nothing. The timer is stopped first.
    alive_ = false;
    setBoxOwner(nullptr);
    if (window_) {
        KillTimer(window_, kRefreshTimer);
        DestroyWindow(window_);
    }
    // The GDI objects are freed only after the window and its controls are gone, so no control
    // still uses these fonts or this brush.
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(captionFont_),
                           static_cast<HGDIOBJ>(titleFont_), static_cast<HGDIOBJ>(background_)}) {
        if (object)
            DeleteObject(object);
    }
}

// ---------------------------------------------------------------- layout

HWND PluginWindow::label(HWND parent, const wchar_t *text, int x, int y, int w, int h, DWORD style)
{
    // Labels get no ID of their own, are not recorded in controls_, and are not on the Tab path.
    HWND hwnd = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style, x, y, w, h,
                                parent, idMenu(-1), thisModule(), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return hwnd;
}

HWND PluginWindow::caption(HWND parent, const wchar_t *text, int x, int y, int w, int h, HFONT font)
{
    // The caption font replaces the label font, and the handle is recorded in captions_ so that
    // WM_CTLCOLORSTATIC paints it navy.
    HWND hwnd = label(parent, text, x, y, w, h, SS_LEFT | SS_CENTERIMAGE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    captions_.push_back(hwnd);
    return hwnd;
}

HWND PluginWindow::edit(HWND parent, int id, int x, int y, int w, int h, DWORD style)
{
    // The server address field has no border. A value field narrower than 20 px, such as the 12 px
    // light status field, gets a thin plain border and no margins so that one character fits.
    const bool borderless = id == ctl::kServerAddress;
    const bool small = isValueField(id) && w < 20;
    const DWORD exStyle = borderless || small ? 0 : WS_EX_CLIENTEDGE;
    const DWORD frameStyle = small ? WS_BORDER : 0;
    HWND hwnd = control(parent, id, L"EDIT", L"", frameStyle | style, exStyle, x, y, w, h);
    SendMessageW(hwnd, EM_LIMITTEXT, isValueField(id) ? kValueFieldLimit : 0, 0);
    if (small)
        SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    return hwnd;
}

HWND PluginWindow::checkBox(HWND parent, int id, const wchar_t *text, int x, int y, int w, int h)
{
    // The recorded state lets onCommand restore a box that was toggled while disabled.
    checked_[id] = false;
    return control(parent, id, L"BUTTON", text, BS_AUTOCHECKBOX, 0, x, y, w, h);
}

HWND PluginWindow::button(HWND parent, int id, const wchar_t *text, int x, int y, int w, int h)
{
    return control(parent, id, L"BUTTON", text, BS_PUSHBUTTON, 0, x, y, w, h);
}

// A control that takes the focus: in the window's font, found by its ID,
// on the Tab path.
HWND PluginWindow::control(HWND parent, int id, const wchar_t *windowClass, const wchar_t *text, DWORD style,
                           DWORD exStyle, int x, int y, int w, int h)
{
    HWND hwnd = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h,
                                parent, idMenu(id), thisModule(), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // A second control with the same ID replaces the first in the lookup.
    controls_[id] = hwnd;
    focusable(hwnd);
    return hwnd;
}

void PluginWindow::focusable(HWND control)
{
    // Subclass ID 1 carries this as its data; controlProc reads it back from there for Tab
    // handling.
    SetWindowSubclass(control, controlProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void PluginWindow::build()
{
    buildNormalArea();
    buildNotebook();

    // Runs after both areas exist, because control(id) finds nothing before a control is created.
    // Bound controls the model marks as not enabled start disabled.
    for (const Model::Binding &b : Model::bindings()) {
        if (!b.enabled) {
            if (HWND c = control(b.id))
                EnableWindow(c, FALSE);
        }
    }
    // This is the end of the Tab path, after the current page. It includes the N button, which
    // lies below the window; moveFocus skips any entry that is null or disabled.
    afterPage_ = {control(ctl::button(1)), control(ctl::kServerAddress), control(ctl::button(2)),
                  control(ctl::button(9)), control(ctl::kExperimentalSwitch), control(ctl::checkBox(39))};
}

void PluginWindow::buildNormalArea()
{
    caption(window_, L"VESKA Client", 16, 6, 809, 43, titleFont_);
    caption(window_, L"connection options", 18, 60, 170, 16, captionFont_);
    caption(window_, L"IBIS  \"Hofdatei\" - only if not used originals", 194, 60, 355, 16, captionFont_);
    caption(window_, L"some settings", 553, 60, 270, 16, captionFont_);

    // Connection group.
    frame(window_, 16, 78, 174, 139);
    label(window_, L"IP Adresse Server:", 24, 86, 158, 16);
    edit(window_, ctl::kServerAddress, 24, 106, 158, 21, ES_AUTOHSCROLL | ES_CENTER);
    button(window_, ctl::button(2), L"connect", 43, 136, 120, 25);
    // A line frame: paintFrames draws only its top edge, as a separator between connect and
    // disconnect.
    frames_.push_back({window_, {24, 168, 182, 170}, true});
    button(window_, ctl::button(9), L"disconnect", 43, 180, 120, 25);

    // Hof set group: the list only shows what the start found.
    frame(window_, 192, 78, 357, 139);
    // The list is created directly rather than through control(), so it is not on the Tab path. It
    // is disabled, but recorded in controls_ so setHofSets can find it.
    HWND list = CreateWindowExW(0, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                197, 84, 347, 126, window_, idMenu(ctl::kListBox1), thisModule(), nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    EnableWindow(list, FALSE);
    controls_[ctl::kListBox1] = list;

    // Settings group.
    frame(window_, 551, 78, 273, 139);
    const struct
    {
        int n;
        const wchar_t *text;
    } switches[] = {{4, L"use original \"Hofdatei\""},
                    {1, L"delay in IBIS display"},
                    {2, L"printer as IBIS?"},
                    {39, L"auto connect at OMSI start"},
                    {3, L"Switch experimental mode?"}};
    // The five switches are stacked 26 px apart, starting at y 86.
    for (int i = 0; i < 5; ++i)
        checkBox(window_, ctl::checkBox(switches[i].n), switches[i].text, 561, 86 + 26 * i, 255, 20);

    // Below every height the window takes: reached with Tab only.
    button(window_, ctl::button(1), L"N", 112, 733, 57, 25);
}

void PluginWindow::buildNotebook()
{
    // TCS_FOCUSNEVER keeps the tab strip itself out of the focus. The subclass only paints its
    // background.
    notebook_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_TABS | TCS_FOCUSNEVER,
                                16, 239, 807, 296, window_, idMenu(kNotebookId), thisModule(), nullptr);
    SendMessageW(notebook_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowSubclass(notebook_, notebookProc, 1, reinterpret_cast<DWORD_PTR>(this));
    const wchar_t *names[3] = {L"indicator lights", L"gauges", L"control monitor"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t *>(names[i]);
        SendMessageW(notebook_, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT display{16, 239, 16 + 807, 239 + 296};
    // The notebook rectangle is turned into the display area below the tabs, and every page is
    // given exactly that area.
    SendMessageW(notebook_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (int i = 0; i < 3; ++i) {
        // The pages are siblings of the notebook, not its children. HWND_TOP puts each page above
        // the notebook so that it draws over it, and only page 0 starts visible.
        pages_[i] = CreateWindowExW(0, kPageClass, names[i], WS_CHILD | WS_CLIPSIBLINGS | (i == 0 ? WS_VISIBLE : 0),
                                    display.left, display.top, display.right - display.left,
                                    display.bottom - display.top, window_, nullptr, thisModule(), this);
        SetWindowPos(pages_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    buildLightsPage(pages_[0]);
    buildGaugesPage(pages_[1]);
    buildMonitorPage(pages_[2]);
    SendMessageW(notebook_, TCM_SETCURSEL, 0, 0);

    // Made after the pages, but tabOrder still puts it first.
    saveButton_ = button(window_, ctl::button(3), L"save", 728, 546, 93, 25);
}

void PluginWindow::buildLightsPage(HWND page)
{
    // Builds four columns of eight rows, with k = 8c + r from 0 to 31. The port label is 22 + k,
    // so k 0 shows "(22)" and k 31 shows "(53)". Each row is pushed as name, status, box, so Tab
    // runs along a row and then down the column.
    std::vector<HWND> &fields = pageFields_[0];
    const int ox = 2, oy = 2;
    frame(page, ox, oy, 797, 242);
    for (int c = 0; c < 4; ++c) {
        const int cx = ox + 8 + 195 * c, cy = oy + 4;
        frame(page, cx, cy, 193, 230);
        label(page, L"port()", cx + 4, cy + 4, 36, 16);
        label(page, L"designation", cx + 42, cy + 4, 80, 16);
        label(page, L"Status (0,1)", cx + 126, cy + 4, 66, 16);
        for (int r = 0; r < 8; ++r) {
            const int k = 8 * c + r;
            const int y = cy + 26 + 24 * r;
            const std::wstring port = L"(" + std::to_wstring(22 + k) + L")";
            label(page, port.c_str(), cx + 4, y + 2, 36, 16);
            fields.push_back(edit(page, ctl::edit(5 + k), cx + 42, y, 100, 20));
            fields.push_back(edit(page, ctl::edit(57 + k), cx + 148, y, 12, 20, ES_AUTOHSCROLL | ES_CENTER));
            fields.push_back(checkBox(page, ctl::checkBox(5 + k), L" ", cx + 168, y, 22, 20));
        }
    }
    // Ticked and read by nothing.
    HWND hook = checkBox(page, ctl::checkBox(37), L"Hook = indicator lights active", ox + 580, oy + 246, 215, 18);
    SendMessageW(hook, BM_SETCHECK, BST_CHECKED, 0);
    // checked_ is set to match, so a stray click on the disabled box restores it to ticked.
    checked_[ctl::checkBox(37)] = true;
    EnableWindow(hook, FALSE);
    fields.push_back(hook);
}

void PluginWindow::buildGaugesPage(HWND page)
{
    static const wchar_t *const names[kGaugeSlots] = {
        L"Druckanzeige 1", L"Druckanzeige 2", L"Motortemperatur", L"\u00d6ldruck",
        L"Tank",           L"Geschwindigkeit", L"K\u00fchlwasser", L"Drehzahl"};

    std::vector<HWND> &fields = pageFields_[1];
    const int px = 8, py = 8;   // the frame of the rows
    frame(page, px, py, 385, 241);
    frame(page, 403, py, 388, 241);

    // Column heads centred over their fields.
    label(page, L"Port ()", px + 4, py + 22, 40, 16);
    label(page, L"Bezeichnung", px + 46, py + 22, 100, 16);
    label(page, L"Servostellwerte", px + 150, py + 4, 144, 16, SS_CENTER);
    label(page, L"aktuell", px + 148, py + 22, 50, 16, SS_CENTER);
    label(page, L"minimal", px + 198, py + 22, 52, 16, SS_CENTER);
    label(page, L"maximal", px + 248, py + 22, 52, 16, SS_CENTER);
    label(page, L"maximaler Anzeigewert", px + 302, py + 6, 76, 32, SS_CENTER);

    for (int s = 1; s <= kGaugeSlots; ++s) {
        // Rows are 19 px apart, starting 42 px below the frame.
        const int y = py + 42 + 19 * (s - 1);
        wchar_t port[8];
        // The buffer of 8 holds "(01)" to "(08)" and the terminator.
        swprintf(port, 8, L"(%02d)", s);
        label(page, port, px + 6, y + 1, 36, 16);
        label(page, names[s - 1], px + 46, y + 1, 102, 16);
        // For slot s, the current value is edit 48 + s, min is memo 34 + 3s, max is memo 35 + 3s
        // and full scale is memo 59 + s. For example, s 1 uses edit 49 and memos 37, 38 and 60.
        fields.push_back(edit(page, ctl::edit(48 + s), px + 150, y, 46, 18));
        fields.push_back(edit(page, ctl::memo(34 + 3 * s), px + 202, y, 44, 18));
        fields.push_back(edit(page, ctl::memo(35 + 3 * s), px + 252, y, 44, 18));
        fields.push_back(edit(page, ctl::memo(59 + s), px + 310, y, 60, 18));
    }
    fields.push_back(checkBox(page, ctl::checkBox(38), L"Values with factor convert (min / max)?", px + 6, py + 206,
                              370, 20));
}

void PluginWindow::buildMonitorPage(HWND page)
{
    static const wchar_t *const captions[4] = {L"Leuchtmelder", L"Servostellwerte", L"IBIS", L"Drucker"};
    for (int i = 0; i < 4; ++i) {
        const int y = 16 + 32 * i;
        label(page, captions[i], 10, y + 2, 110, 16);
        // The four monitor rows use edits 1 to 4, one every 32 px.
        pageFields_[2].push_back(edit(page, ctl::edit(1 + i), 125, y, 660, 21));
    }
}

void PluginWindow::paintFrames(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The main window and each page paint only the frames recorded for that parent: an etched
    // rectangle, or just its top edge for a line.
    for (const Frame &f : frames_) {
        if (f.parent != hwnd)
            continue;
        RECT r = f.rect;
        DrawEdge(dc, &r, EDGE_ETCHED, f.line ? BF_TOP : BF_RECT);
    }
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------- view interface

HWND PluginWindow::control(int id) const
{
    const auto it = controls_.find(id);
    // An unknown ID gives nullptr, and every view method then does nothing for it.
    return it == controls_.end() ? nullptr : it->second;
}

void PluginWindow::show()
{
    RECT r;
    GetWindowRect(window_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    // Centres the window on the primary screen without activating it or changing its size.
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

void PluginWindow::setText(int id, std::string_view ansi)
{
    HWND c = control(id);
    if (!c)
        return;
    const std::wstring text = wideFromAnsi(ansi);
    // settingText_ marks the change as the window's own, so the EN_CHANGE that SetWindowTextW
    // raises is not reported as a user edit.
    settingText_ = true;
    SetWindowTextW(c, text.c_str());
    if (isEditId(id)) {
        // Clearing the modify flag keeps isBeingEdited false until the user types in the field
        // again.
        SendMessageW(c, EM_SETMODIFY, FALSE, 0);
        // A long text shows its beginning; in the field with the focus it
        // stays selected, as after Tab.
        SendMessageW(c, EM_SETSEL, 0, 0);
        SendMessageW(c, EM_SCROLLCARET, 0, 0);
        if (focus() == c)
            SendMessageW(c, EM_SETSEL, 0, -1);
    }
    settingText_ = false;
}

bool PluginWindow::isInView(int id) const
{
    HWND c = control(id);
    if (!c)
        return false;
    // A field below the current height can still take the focus by Tab.
    if (focus() == c)
        return true;
    // Hidden with its window or its page.
    if (!IsWindowVisible(c))
        return false;
    RECT r{};
    GetWindowRect(c, &r);
    // The screen rectangle is turned into client coordinates of the main window, so a field counts
    // as in view only if it overlaps the client area at its current height.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT *>(&r), 2);
    RECT client{};
    GetClientRect(window_, &client);
    RECT seen{};
    return IntersectRect(&seen, &r, &client) != FALSE;
}

bool PluginWindow::isBeingEdited(int id) const
{
    HWND c = control(id);
    // True only for the focused field after the user has typed into it since the last setText.
    return c && focus() == c && SendMessageW(c, EM_GETMODIFY, 0, 0) != 0;
}

void PluginWindow::setChecked(int id, bool on)
{
    HWND c = control(id);
    if (!c)
        return;
    // Keeps checked_ in step with the box, so a later disabled-click restore uses this state.
    checked_[id] = on;
    SendMessageW(c, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void PluginWindow::setEnabled(int id, bool on)
{
    if (HWND c = control(id))
        EnableWindow(c, on ? TRUE : FALSE);
}

void PluginWindow::setClientHeight(int height)
{
    setClientSize(window_, Model::kWidth, height);
}

void PluginWindow::setHofSets(const std::vector<std::filesystem::path> &names, int selected)
{
    // Unlike appendHofSlots, this replaces the whole list. Redrawing is off during the refill and
    // back on once the selection is set.
    HWND list = control(ctl::kListBox1);
    if (!list)
        return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::filesystem::path &name : names) {
        const std::wstring text = name.wstring();
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void PluginWindow::hide()
{
    ShowWindow(window_, SW_HIDE);
}

// ---------------------------------------------------------------- events

template<typename Handler>
void PluginWindow::guard(Handler &&handler)
{
    // Nothing may unwind into the host's message loop: a failing step shows
    // its error box, anything else is dropped.
    std::string failure;
    try {
        handler();
        return;
    } catch (const Error &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = e.what();
    } catch (...) {
        // Exceptions of unknown type are dropped without a box.
        return;
    }
    try {
        // A failure while showing the box is swallowed as well.
        showError(failure, BoxMode::Modal);
    } catch (...) {
    }
}

void PluginWindow::onCommand(int id, int code, HWND c)
{
    // Commands that arrive before construction ends or after destruction starts are ignored.
    if (!alive_)
        return;
    if (code == EN_CHANGE) {
        // Only the user's changes: not the window's own, not in a field the
        // user cannot change.
        if (settingText_ || !IsWindowEnabled(c) || !isEditId(id))
            return;
        const std::string text = ansiFromWide(windowText(c));
        guard([&] { model_.textEdited(id, text); });
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (id == ctl::button(1))
        guard([&] { model_.Button1Click(); });
    else if (id == ctl::button(2))
        guard([&] { model_.Button2Click(); });
    else if (id == ctl::button(3))
        guard([&] { model_.Button3Click(); });
    else if (id == ctl::button(9))
        guard([&] { model_.Button9Click(); });
    else if (isSwitchId(id)) {
        // An auto check box has already toggled itself before BN_CLICKED arrives, so this reads
        // the new state.
        const bool on = SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (!IsWindowEnabled(c)) {
            // A click the user could not have made: the box keeps its state.
            SendMessageW(c, BM_SETCHECK, checked_[id] ? BST_CHECKED : BST_UNCHECKED, 0);
            return;
        }
        checked_[id] = on;
        // The experimental switch has its own model handler; all other switches go through
        // switchClicked with their ID.
        if (id == ctl::kExperimentalSwitch)
            guard([&] { model_.CheckBox3Click(on); });
        else
            guard([&] { model_.switchClicked(id, on); });
    }
}

void PluginWindow::showPage(int index)
{
    HWND focus = GetFocus();
    for (int i = 0; i < 3; ++i) {
        if (i == index)
            continue;
        // Focus inside a page about to be hidden goes to the main window first, so keys do not go
        // on to a hidden control. An index outside 0 to 2 hides all three pages.
        if (focus && (focus == pages_[i] || IsChild(pages_[i], focus)))
            SetFocus(window_);
        ShowWindow(pages_[i], SW_HIDE);
    }
    if (index >= 0 && index < 3)
        ShowWindow(pages_[index], SW_SHOW);
}

std::vector<HWND> PluginWindow::tabOrder() const
{
    std::vector<HWND> order{saveButton_};
    // TCM_GETCURSEL gives -1 when no tab is selected; only the save button and afterPage_ are then
    // on the path.
    const int page = static_cast<int>(SendMessageW(notebook_, TCM_GETCURSEL, 0, 0));
    if (page >= 0 && page < 3)
        order.insert(order.end(), pageFields_[page].begin(), pageFields_[page].end());
    order.insert(order.end(), afterPage_.begin(), afterPage_.end());
    return order;
}

void PluginWindow::moveFocus(bool backwards)
{
    const std::vector<HWND> order = tabOrder();
    const int n = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), GetFocus());
    // Steps wrap around the order. With 5 entries, forward from 4 gives ((4 + 1) % 5 + 5) % 5 = 0,
    // and backward from 0 gives 4. When the focus is not on the path, forward starts at the first
    // entry and backward at the last. If every entry is null or disabled, the focus stays where it
    // is.
    const int current = found == order.end() ? -1 : static_cast<int>(found - order.begin());
    for (int step = 1; step <= n; ++step) {
        int i;
        if (current < 0)
            i = backwards ? n - step : step - 1;
        else
            i = ((current + (backwards ? -step : step)) % n + n) % n;
        HWND next = order[static_cast<size_t>(i)];
        if (!next || !IsWindowEnabled(next))
            continue;
        SetFocus(next);
        lastFocus_ = next;
        // An edit reached by Tab gets its whole text selected.
        if (isEditId(GetDlgCtrlID(next)))
            SendMessageW(next, EM_SETSEL, 0, -1);
        return;
    }
}

bool PluginWindow::handleCommon(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND:
        // Only notifications from controls carry a handle; other commands fall through to the
        // window's own handling.
        if (lParam) {
            onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC: {
        HWND c = reinterpret_cast<HWND>(lParam);
        // Disabled and read-only fields keep the system's look.
        if (isEditId(GetDlgCtrlID(c)))
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool isCaption = std::find(captions_.begin(), captions_.end(), c) != captions_.end();
        SetTextColor(dc, isCaption ? kNavy : GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, kWhite);
        result = reinterpret_cast<LRESULT>(background_);
        return true;
    }
    // Gives check boxes and buttons the white background brush instead of the system's.
    case WM_CTLCOLORBTN:
        result = reinterpret_cast<LRESULT>(background_);
        return true;
    case WM_PAINT:
        paintFrames(hwnd);
        result = 0;
        return true;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            // Tab on the main window or a page itself, not on a control, moves the focus through
            // the same path; a held Shift moves backwards.
            moveFocus(GetKeyState(VK_SHIFT) < 0);
            result = 0;
            return true;
        }
        return false;
    case WM_CHAR:
        // The Tab character that follows is swallowed, so it does nothing more.
        if (wParam == L'\t') {
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

LRESULT PluginWindow::handleWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The close box hides the window; the plugin goes on.
        if (alive_)
            guard([&] { model_.FormClose(); });
        // Returning 0 keeps DefWindowProc from destroying the window; what happens on Close is
        // left to the model.
        return 0;
    case WM_TIMER:
        if (wParam == kRefreshTimer) {
            if (alive_) {
                // Asking for the focus is a trip to Wine's server: once a pass.
                passFocus_ = GetFocus();
                inPass_ = true;
                guard([&] { model_.refresh(); });
                inPass_ = false;
            }
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header && header->hwndFrom == notebook_ && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
            showPage(static_cast<int>(SendMessageW(notebook_, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    }
    case WM_ACTIVATE:
        // The focus comes back to the control that had it, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                lastFocus_ = focus;
            return 0;
        }
        if (!HIWORD(wParam) && lastFocus_ && IsWindow(lastFocus_) && IsChild(window_, lastFocus_)
            && IsWindowEnabled(lastFocus_) && IsWindowVisible(lastFocus_)) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK PluginWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages before WM_NCCREATE find no object and get default handling. From WM_NCCREATE on,
    // the object is reachable through GWLP_USERDATA.
    if (message == WM_NCCREATE) {
        auto *self = static_cast<PluginWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->window_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<PluginWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The pointer is cleared at WM_NCDESTROY so that no later message reaches the object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->handleCommon(hwnd, message, wParam, lParam, result))
        return result;
    return self->handleWindow(message, wParam, lParam);
}

LRESULT CALLBACK PluginWindow::pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // Pages get the same object, but handle only the common messages; everything else goes to
        // DefWindowProc.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    }
    auto *self = reinterpret_cast<PluginWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    LRESULT result = 0;
    if (self && message != WM_NCDESTROY && self->handleCommon(hwnd, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PluginWindow::notebookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR subclass, DWORD_PTR data)
{
    // The strip beside the tabs in the window's white, not the system's grey.
    if (message == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, reinterpret_cast<PluginWindow *>(data)->background_);
        return 1;
    }
    // The subclass is removed when the notebook is destroyed.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, notebookProc, subclass);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PluginWindow::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR subclass, DWORD_PTR data)
{
    auto *self = reinterpret_cast<PluginWindow *>(data);
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            self->moveFocus(GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
        // Enter on a focused push button clicks it, as in a dialog.
        if (wParam == VK_RETURN && isPushButton(hwnd)) {
            SendMessageW(hwnd, BM_CLICK, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The host's loop translates Tab and Enter into characters too.
        if (wParam == L'\t' || wParam == L'\r' || wParam == L'\n')
            return 0;
        break;
    case WM_NCDESTROY:
        // Each control drops its subclass as it is destroyed.
        RemoveWindowSubclass(hwnd, controlProc, subclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace veska::plugin::win32
