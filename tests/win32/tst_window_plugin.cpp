// The plugin window (TForm1), its hof windows, its boxes and its socket, as
// a user and an automation tool meet them: the real DLL on a host thread
// with the simulator's plain message loop, a listener as the server.
#include "tests/win32/tst_window_driver.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace veska::wintest;
using namespace veska::wintest::window;

namespace {

constexpr std::size_t kServerAddressLine = 6;
constexpr std::size_t kDesignationLine = 18;    // + channel
constexpr std::size_t kFactorSwitchLine = 171;

Host &host()
{
    static Host h;
    return h;
}

// One start of the plugin on the default installation (changed by
// `settings` first), finalized at the end. The default installation
// connects at start: a listener takes the connection unless `noServer`.
struct Session
{
    explicit Session(const std::function<void()> &settings = {}, bool noServer = false)
    {
        if (!noServer) {
            server.emplace();
            CHECK(server->ok());   // port 44044 free
        }
        closeAllBoxes();
        restoreDefaultSettings();
        if (settings)
            settings();
        host().start();
        host().settle();
        window = pluginWindow();
    }
    ~Session()
    {
        closeAllBoxes();
        host().finalize();
        host().settle();
        closeAllBoxes();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    HWND control(int id) const { return byId(window, id); }
    HWND button(const wchar_t *caption) const { return byCaption(window, L"Button", caption); }
    HWND notebook() const
    {
        const auto found = descendants(window, [](HWND h) { return className(h) == WC_TABCONTROLW; });
        return found.size() == 1 ? found.front() : nullptr;
    }
    int height() const { return clientSize(window).cy; }
    bool connected() const
    {
        return server && waitFor([&] { return server->connections() == 1; });
    }

    std::optional<Listener> server;
    HWND window = nullptr;
};

// A sequence of clicks: E = "Switch experimental mode?", N = the "N" button.
void press(const Session &s, const std::string &sequence)
{
    for (char c : sequence)
        click(host(), c == 'E' ? s.control(ctl::kExperimentalSwitch) : s.control(ctl::button(1)));
}

// The documented name of a control, from its ID.
std::string nameOf(HWND hwnd)
{
    const int id = GetDlgCtrlID(hwnd);
    const struct
    {
        int base;
        const char *name;
    } kinds[] = {{ctl::button(0), "Button"}, {ctl::checkBox(0), "CheckBox"}, {ctl::memo(0), "Memo"},
                 {ctl::edit(0), "Edit"}};
    for (const auto &k : kinds) {
        if (id > k.base && id < k.base + 1000)
            return k.name + std::to_string(id - k.base);
    }
    return hwnd ? "window " + std::to_string(id) : "nothing";
}

// The fields of a notebook page that take the focus, in Tab order.
std::vector<std::string> pageFields(int page)
{
    std::vector<std::string> fields;
    if (page == 0) {
        for (int k = 0; k < 32; ++k) {
            if (k != 27 && k != 28 && k != 29 && k != 31)
                fields.push_back("Edit" + std::to_string(5 + k));
            fields.push_back("Edit" + std::to_string(57 + k));
            fields.push_back("CheckBox" + std::to_string(5 + k));
        }
    } else if (page == 1) {
        for (int s = 1; s <= 8; ++s) {
            fields.push_back("Edit" + std::to_string(48 + s));
            for (int n : {34 + 3 * s, 35 + 3 * s, 59 + s})
                fields.push_back("Memo" + std::to_string(n));
        }
        fields.push_back("CheckBox38");
    }
    return fields;
}

// Tab until the focus is on `id`; false when a whole round does not reach it.
bool tabTo(const Session &s, int id)
{
    HWND target = s.control(id);
    for (int i = 0; i < 200 && focusOf(host().thread()) != target; ++i)
        pressKey(host(), VK_TAB);
    return focusOf(host().thread()) == target;
}

std::string cp1252(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 256 ? char(c) : '?';
    return out;
}

std::string allOffGaugeField() { return "\"u10v10w10x10y10z10t10\""; }
std::string allOffLightField()
{
    std::string field = "\"";
    for (int k = 0; k < 32; ++k)
        field += std::string(1, k < 26 ? char('A' + k) : char('a' + k - 26)) + "0";
    return field + "\"";
}

} // namespace

VESKA_TEST(windowAtStart)
{
    Session s;
    HWND w = s.window;
    if (!CHECK(w != nullptr))
        return;
    CHECK_EQ(className(w), std::wstring(L"TForm1"));
    CHECK_EQ(GetWindowThreadProcessId(w, nullptr), host().thread());
    CHECK(IsWindowVisible(w));
    CHECK_EQ(s.height(), 237);
    CHECK_EQ(clientSize(w).cx, 840);
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    CHECK((style & WS_CAPTION) == WS_CAPTION);
    CHECK((style & WS_SYSMENU) != 0);
    CHECK((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0);
    RECT r{};
    GetWindowRect(w, &r);
    CHECK(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1);
    CHECK(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1);
    CHECK(s.connected());

    HWND notebook = s.notebook();
    if (CHECK(notebook != nullptr)) {
        CHECK_EQ(SendMessageW(notebook, TCM_GETITEMCOUNT, 0, 0), LRESULT(3));
        CHECK_EQ(SendMessageW(notebook, TCM_GETCURSEL, 0, 0), LRESULT(0));
        const wchar_t *tabs[3] = {L"indicator lights", L"gauges", L"control monitor"};
        for (int i = 0; i < 3; ++i) {
            wchar_t buffer[64] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buffer;
            item.cchTextMax = 64;
            SendMessageW(notebook, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            CHECK_EQ(std::wstring(buffer), std::wstring(tabs[i]));
            // Only the selected page shows.
            HWND page = FindWindowExW(w, nullptr, L"TTabPage", tabs[i]);
            CHECK(page != nullptr && bool(IsWindowVisible(page)) == (i == 0));
        }
    }

    // The hof sets of the default installation, the first one selected.
    HWND hofSets = s.control(ctl::kListBox1);
    if (CHECK(hofSets != nullptr)) {
        CHECK_EQ(SendMessageW(hofSets, LB_GETCOUNT, 0, 0), LRESULT(2));
        CHECK_EQ(SendMessageW(hofSets, LB_GETCURSEL, 0, 0), LRESULT(0));
    }

    // Texts from the settings file, converted at the edge.
    const struct
    {
        int id;
        const wchar_t *text;
    } texts[] = {{ctl::kServerAddress, L"127.0.0.1"},
                 {ctl::edit(5), L"Blinker links"},
                 {ctl::edit(20), L"K\u00fchlwassertemperatur"},
                 {ctl::edit(36), L"T\u00fcrkontrolle"},
                 {ctl::edit(57), L"0"},
                 {ctl::edit(49), L"Edit49"},
                 {ctl::memo(37), L"10"},
                 {ctl::memo(67), L"3000"},
                 {ctl::edit(3), L"\"for now disabled\""},
                 {ctl::edit(4), L"\"for now disabled\""}};
    for (const auto &t : texts) {
        Row row(nameOf(s.control(t.id)));
        CHECK_EQ(text(s.control(t.id)), std::wstring(t.text));
    }
    const struct
    {
        int id;
        bool on;
    } switches[] = {{ctl::checkBox(39), true},  {ctl::checkBox(4), true},  {ctl::checkBox(37), true},
                    {ctl::checkBox(3), false},  {ctl::checkBox(1), false}, {ctl::checkBox(5), true},
                    {ctl::checkBox(38), true}};
    for (const auto &t : switches) {
        Row row(nameOf(s.control(t.id)));
        CHECK_EQ(checked(s.control(t.id)), t.on);
    }

    // The three hof windows: there, hidden, and the editor's list filled.
    const struct
    {
        const wchar_t *cls;
        const wchar_t *caption;
    } hofWindows[] = {{L"TForm2", L"VESKA 2.0"},
                      {L"TForm3", L"VESKA 2.0"},
                      {L"TForm4", L"VESKA 2.0 - Hofdaten bearbeiten"}};
    for (const auto &h : hofWindows) {
        Row row(cp1252(h.cls));
        const std::vector<HWND> found = topLevelWindows(h.cls);
        if (!CHECK_EQ(found.size(), std::size_t(1)))
            continue;
        CHECK_EQ(text(found[0]), std::wstring(h.caption));
        CHECK(!IsWindowVisible(found[0]));
        CHECK(GetWindow(found[0], GW_OWNER) == nullptr);
    }
    if (const auto editor = topLevelWindows(L"TForm4"); editor.size() == 1) {
        HWND slots = byId(editor[0], ctl::kListBox1);
        if (CHECK(slots != nullptr)) {
            CHECK_EQ(SendMessageW(slots, LB_GETCOUNT, 0, 0), LRESULT(20));
            CHECK_EQ(SendMessageW(slots, LB_GETCURSEL, 0, 0), LRESULT(0));
        }
    }
    CHECK(openBoxes().empty());
}

VESKA_TEST(controlsAtTheirPlaces)
{
    Session s;
    if (!CHECK(s.window != nullptr))
        return;
    // Client coordinates; a negative x or y: that one is not checked, a
    // negative width: the size is not checked.
    const struct
    {
        const char *name;
        HWND control;
        RECT place;   // left, top, width, height
    } rows[] = {
        {"title", byCaption(s.window, L"Static", L"VESKA Client"), {16, 6, 809, 43}},
        {"connection caption", byCaption(s.window, L"Static", L"connection options"), {18, 60, -1, -1}},
        {"hof caption", byCaption(s.window, L"Static", L"IBIS  \"Hofdatei\" - only if not used originals"),
         {194, 60, -1, -1}},
        {"settings caption", byCaption(s.window, L"Static", L"some settings"), {553, 60, -1, -1}},
        {"connect", s.button(L"connect"), {-1, -1, 120, 25}},
        {"disconnect", s.button(L"disconnect"), {-1, -1, 120, 25}},
        {"hof set list", s.control(ctl::kListBox1), {-1, -1, 347, 126}},
        {"notebook", s.notebook(), {16, 239, 807, 296}},
        {"save", s.button(L"save"), {728, 546, 93, 25}},
        {"N", s.button(L"N"), {112, 733, 57, 25}},
        {"designation", s.control(ctl::edit(30)), {-1, -1, 100, 20}},
        {"channel value", s.control(ctl::edit(88)), {-1, -1, 12, 20}},
        {"monitor field", s.control(ctl::edit(2)), {-1, -1, 660, 21}},
    };
    for (const auto &row : rows) {
        Row label(row.name);
        if (!CHECK(row.control != nullptr))
            continue;
        const RECT r = placeIn(s.window, row.control);
        if (row.place.left >= 0)
            CHECK_EQ(r.left, row.place.left);
        if (row.place.top >= 0)
            CHECK_EQ(r.top, row.place.top);
        if (row.place.right >= 0) {
            CHECK_EQ(r.right - r.left, row.place.right);
            CHECK_EQ(r.bottom - r.top, row.place.bottom);
        }
    }
    // The section captions are bold (their navy is not readable from outside).
    HWND caption = byCaption(s.window, L"Static", L"some settings");
    if (CHECK(caption != nullptr)) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0)), sizeof font, &font);
        CHECK(font.lfWeight >= FW_BOLD);
    }
}

// The frames are drawn, not windows: their etched lines are read from the
// page's pixels (the outer line dark at the top and left, the inner one at
// the right and bottom).
VESKA_TEST(gaugesFrameAtItsPlace)
{
    Session s;
    if (!CHECK(s.window != nullptr))
        return;
    press(s, "E");
    clickTab(host(), s.notebook(), 1);
    HWND page = byCaption(s.window, L"TTabPage", L"gauges");
    if (!CHECK(page != nullptr && IsWindowVisible(page)))
        return;
    host().call([&] { UpdateWindow(page); });
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const struct
    {
        const char *where;
        int x, y;
        bool dark;
    } pixels[] = {
        {"top", 200, 8, true},       {"left", 8, 120, true},       {"corner", 8, 8, true},
        {"right", 391, 120, true},   {"bottom", 200, 247, true},   {"inside top", 200, 10, false},
        {"inside left", 10, 120, false}, {"above", 200, 6, false},
    };
    HDC dc = GetDC(page);
    for (const auto &p : pixels) {
        Row row(p.where);
        CHECK_EQ(GetPixel(dc, p.x, p.y) == shadow, p.dark);
    }
    ReleaseDC(page, dc);
}

VESKA_TEST(enabledAsDesigned)
{
    Session s;
    if (!CHECK(s.window != nullptr))
        return;
    const struct
    {
        int id;
        bool enabled;
    } rows[] = {{ctl::kListBox1, false},   {ctl::checkBox(4), false}, {ctl::checkBox(1), false},
                {ctl::checkBox(2), false}, {ctl::checkBox(37), false}, {ctl::edit(1), false},
                {ctl::edit(2), false},     {ctl::edit(3), false},      {ctl::edit(4), false},
                // The designations of the fixed channels 27, 28, 29 and 31.
                {ctl::edit(32), false},    {ctl::edit(33), false},     {ctl::edit(34), false},
                {ctl::edit(36), false},
                {ctl::kServerAddress, true}, {ctl::edit(30), true},    {ctl::edit(35), true},
                {ctl::edit(87), true},     {ctl::checkBox(36), true},  {ctl::edit(49), true},
                {ctl::memo(37), true},     {ctl::memo(67), true},      {ctl::checkBox(38), true},
                {ctl::checkBox(39), true}, {ctl::checkBox(3), true},   {ctl::button(1), true},
                {ctl::button(3), true}};
    for (const auto &row : rows) {
        Row label(row.id == ctl::kListBox1 ? "ListBox1" : nameOf(s.control(row.id)));
        HWND c = s.control(row.id);
        if (CHECK(c != nullptr))
            CHECK_EQ(bool(IsWindowEnabled(c)), row.enabled);
    }
}

VESKA_TEST(experimentalModeSetsTheHeight)
{
    const struct
    {
        const char *sequence;
        int height;
        bool experimental;
        bool addressEnabled;
    } rows[] = {{"", 237, false, true},     {"E", 624, true, true},   {"EE", 265, false, false},
                {"EEE", 624, true, true},   {"N", 284, false, false}, {"EN", 284, false, false},
                {"NE", 624, true, true},    {"EEN", 284, false, false}};
    for (const auto &row : rows) {
        Row label(std::string("presses '") + row.sequence + "'");
        Session s;
        if (!CHECK(s.window != nullptr))
            return;
        press(s, row.sequence);
        CHECK_EQ(s.height(), row.height);
        CHECK_EQ(clientSize(s.window).cx, 840);
        CHECK_EQ(checked(s.control(ctl::kExperimentalSwitch)), row.experimental);
        CHECK_EQ(bool(IsWindowEnabled(s.control(ctl::kServerAddress))), row.addressEnabled);
    }
}

VESKA_TEST(tabOrderReachesWhatLiesBelow)
{
    const struct
    {
        const char *sequence;
        int page;
        bool addressEnabled;
    } rows[] = {{"", 0, true}, {"E", 1, true}, {"N", 1, false}, {"N", 2, false}};
    for (const auto &row : rows) {
        Row label(std::string("presses '") + row.sequence + "', page " + std::to_string(row.page));
        Session s;
        if (!CHECK(s.window != nullptr))
            return;
        press(s, row.sequence);
        clickTab(host(), s.notebook(), row.page);
        CHECK_EQ(SendMessageW(s.notebook(), TCM_GETCURSEL, 0, 0), LRESULT(row.page));

        std::vector<std::string> expected{"Button3"};
        for (const std::string &f : pageFields(row.page))
            expected.push_back(f);
        expected.push_back("Button1");
        if (row.addressEnabled)
            expected.push_back("Memo2");
        for (const char *n : {"Button2", "Button9", "CheckBox3", "CheckBox39", "Button3"})
            expected.push_back(n);

        if (!CHECK(tabTo(s, ctl::button(3))))
            continue;
        std::vector<std::string> seen{nameOf(focusOf(host().thread()))};
        for (std::size_t i = 1; i < expected.size(); ++i) {
            pressKey(host(), VK_TAB);
            seen.push_back(nameOf(focusOf(host().thread())));
        }
        CHECK(seen == expected);
        if (seen != expected) {
            for (std::size_t i = 0; i < seen.size() && i < expected.size(); ++i) {
                if (seen[i] != expected[i]) {
                    std::printf("    step %zu: %s, expected %s\n", i, seen[i].c_str(), expected[i].c_str());
                    break;
                }
            }
        }
        // Shift+Tab goes back.
        pressKey(host(), VK_TAB, true);
        CHECK_EQ(nameOf(focusOf(host().thread())), std::string("CheckBox39"));
    }
}

VESKA_TEST(nReachedByTabAndPressedFromTheKeyboard)
{
    const struct
    {
        const char *sequence;
        WORD key;
    } rows[] = {{"", VK_SPACE}, {"E", VK_RETURN}};
    for (const auto &row : rows) {
        Row label(std::string("presses '") + row.sequence + (row.key == VK_SPACE ? "', Space" : "', Enter"));
        Session s;
        if (!CHECK(s.window != nullptr))
            return;
        press(s, row.sequence);
        if (!CHECK(tabTo(s, ctl::button(1))))
            continue;
        // Never seen: below the client area.
        CHECK(placeIn(s.window, s.control(ctl::button(1))).top >= s.height());
        pressKey(host(), row.key);
        CHECK_EQ(s.height(), 284);
        CHECK(!checked(s.control(ctl::kExperimentalSwitch)));
        CHECK(!IsWindowEnabled(s.control(ctl::kServerAddress)));
    }
}

VESKA_TEST(saveFromTheKeyboardWritesBackupAndSettings)
{
    const char *sequences[] = {"", "EE", "N"};
    for (const char *sequence : sequences) {
        Row label(std::string("presses '") + sequence + "'");
        Session s;
        if (!CHECK(s.window != nullptr))
            return;
        const std::string before = readFile(settingsFile());
        const std::vector<std::string> lines = settingsLines();
        press(s, sequence);
        // Channel 25's designation, edited while the page is out of sight.
        userSetText(host(), s.control(ctl::edit(30)), L"T\u00fcrlicht");

        if (!CHECK(tabTo(s, ctl::button(3))))
            continue;
        CHECK(placeIn(s.window, s.control(ctl::button(3))).top >= s.height());
        SYSTEMTIME from{};
        GetLocalTime(&from);
        pressKey(host(), VK_SPACE);
        const Box box = waitForBox();
        CHECK_EQ(box.caption, std::wstring(L"VESKA"));
        CHECK_EQ(box.text, std::wstring(L"\u00c4nderungen wurden gespeichert"));
        CHECK(!box.errorIcon);
        // Modal on the simulator's thread, owned by the plugin window.
        CHECK_EQ(box.thread, host().thread());
        CHECK(box.owner == s.window);
        closeBox(box);

        const std::vector<std::filesystem::path> saved = backups();
        if (CHECK_EQ(saved.size(), std::size_t(1))) {
            const std::wstring name = saved[0].filename().wstring();
            SYSTEMTIME t{};
            CHECK_EQ(swscanf(name.c_str(), L"VESKA %2hu.%2hu.%4hu, %2hu.%2hu.%2hu.bak", &t.wDay, &t.wMonth, &t.wYear,
                             &t.wHour, &t.wMinute, &t.wSecond),
                     6);
            wchar_t expectedName[64];
            swprintf(expectedName, 64, L"VESKA %02u.%02u.%04u, %02u.%02u.%02u.bak", t.wDay, t.wMonth, t.wYear,
                     t.wHour, t.wMinute, t.wSecond);
            CHECK_EQ(name, std::wstring(expectedName));
            CHECK(t.wYear == from.wYear && t.wMonth == from.wMonth && t.wDay == from.wDay);
            CHECK_EQ(readFile(saved[0]), before);
        }
        // Only the edited line differs; the fixed channels' designations
        // are written back as they were read.
        std::vector<std::string> expected = lines;
        expected[kDesignationLine + 25] = "T\xfcrlicht";
        CHECK(settingsLines() == expected);
    }
}

VESKA_TEST(fieldsFollowTheStateButNotWhileTyped)
{
    Session s([] { setSettingsLine(kFactorSwitchLine, "aus"); });
    if (!CHECK(s.window != nullptr))
        return;
    CHECK(s.connected());
    wchar_t decimal[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);

    // Values delivered by the simulator show on the 100 ms refresh, in the
    // fields in view: out of view (below the window's height) a field waits,
    // since setting it is what costs.
    const std::wstring channel1 = text(s.control(ctl::edit(58)));
    host().deliver(1, 1.0f);
    host().deliver(44, 50.0f);
    Sleep(300);
    CHECK_EQ(text(s.control(ctl::edit(58))), channel1);
    // A field taken with Tab is in view.
    if (!CHECK(tabTo(s, ctl::edit(58))))
        return;
    CHECK(waitFor([&] { return text(s.control(ctl::edit(58))) == L"1"; }));

    // Channel 1's value typed by the user goes into the state.
    type(host(), L"7");
    CHECK_EQ(text(s.control(ctl::edit(58))), std::wstring(L"7"));
    host().deliver(50, 1.0f);
    host().deliver(0, 0.0f);
    CHECK(s.server->waitForText("A0B7C"));

    // While the field is being typed in, a new value does not overwrite it.
    host().deliver(1, 0.0f);
    host().deliver(45, 3.0f);
    Sleep(300);
    CHECK_EQ(text(s.control(ctl::edit(58))), std::wstring(L"7"));
    // Once the focus leaves and the field is in view, it shows the state
    // again; so do the gauges, unscaled, in the user's locale.
    pressKey(host(), VK_TAB);
    press(s, "E");
    CHECK(waitFor([&] { return text(s.control(ctl::edit(58))) == L"0"; }));
    clickTab(host(), s.notebook(), 1);
    CHECK(waitFor([&] { return text(s.control(ctl::edit(51))) == std::wstring(L"50") + decimal + L"00"; }));
    CHECK(waitFor([&] { return text(s.control(ctl::edit(52))) == std::wstring(L"3") + decimal + L"00"; }));
}

VESKA_TEST(longTextsAndValueFields)
{
    std::string longText;
    for (int i = 0; i < 40000; ++i)
        longText += char('A' + i % 26);
    Session s([&] { setSettingsLine(kDesignationLine, longText); });
    if (!CHECK(s.window != nullptr))
        return;
    HWND designation = s.control(ctl::edit(5));
    const std::wstring shown = text(designation);
    CHECK_EQ(shown.size(), longText.size());
    CHECK(cp1252(shown) == longText);
    // A long text shows its beginning.
    CHECK_EQ(SendMessageW(designation, EM_GETFIRSTVISIBLELINE, 0, 0), LRESULT(0));
    // And the user can still type into it.
    if (!CHECK(tabTo(s, ctl::edit(5))))
        return;
    pressKey(host(), VK_END);
    type(host(), L"!");
    CHECK_EQ(text(designation).size(), longText.size() + 1);

    // A value field takes 64 characters from the keyboard.
    if (!CHECK(tabTo(s, ctl::edit(57))))
        return;
    type(host(), std::wstring(70, L'9'));
    CHECK_EQ(text(s.control(ctl::edit(57))), std::wstring(64, L'9'));

    // "save" writes the long line back whole.
    click(host(), s.button(L"save"));
    closeBox(waitForBox());
    const std::vector<std::string> lines = settingsLines();
    CHECK(lines.size() > kDesignationLine && lines[kDesignationLine] == longText + "!");
}

VESKA_TEST(closeAndTeardownSendAllOff)
{
    // The listener outlives the session: the teardown string comes at its end.
    Listener server;
    CHECK(server.ok());
    std::optional<Session> s;
    s.emplace(std::function<void()>{}, true);
    HWND w = s->window;
    if (!CHECK(w != nullptr))
        return;
    CHECK(waitFor([&] { return server.connections() == 1; }));

    // The close box: the window-close string with the stop name, and the
    // window only hides.
    PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    host().settle();
    const std::string closeString = "BX;" + allOffGaugeField() + ";" + allOffLightField()
                                    + ";\"for now disabled\";\"for now disabled\";\"kein Halte ausgew\xe4hlt\";ZX";
    CHECK(server.waitForText(closeString));
    CHECK(IsWindow(w));
    CHECK(!IsWindowVisible(w));

    // PluginFinalize: the teardown string, then the windows and the
    // connection are gone.
    server.clear();
    s.reset();
    const std::string teardown = "BX;" + allOffGaugeField() + ";" + allOffLightField()
                                 + ";\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
    CHECK(server.waitForText(teardown));
    CHECK_EQ(server.received(), teardown);
    CHECK(!IsWindow(w));
    for (const wchar_t *cls : {L"TForm1", L"TForm2", L"TForm3", L"TForm4"})
        CHECK(topLevelWindows(cls).empty());
    CHECK(waitFor([&] { return server.closedConnections() == 1; }));
}

VESKA_TEST(connectFailuresShowTheirBoxes)
{
    // No server: the automatic connect fails in a box that does not hold up
    // the simulator's thread.
    Session s({}, true);
    if (!CHECK(s.window != nullptr))
        return;
    const Box refused = waitForBox();
    CHECK_EQ(refused.caption, std::wstring(L"VESKA"));
    CHECK_EQ(refused.text, std::wstring(L"Asynchroner Socket-Fehler 10061."));
    CHECK(refused.errorIcon);
    CHECK(refused.thread != host().thread());
    CHECK(refused.owner == nullptr);
    // The window's refresh goes on meanwhile (a field with the focus is in
    // view, whatever the window's height).
    host().call([&] { SetFocus(s.control(ctl::edit(60))); });
    host().deliver(3, 1.0f);
    CHECK(waitFor([&] { return text(s.control(ctl::edit(60))) == L"1"; }));
    CHECK(IsWindow(refused.hwnd));
    closeBox(refused);

    // With the server up, "connect" connects.
    s.server.emplace();
    CHECK(s.server->ok());
    click(host(), s.button(L"connect"));
    CHECK(s.connected());
    CHECK(openBoxes().empty());

    // Connected, another address: the handler's box, modal on the
    // simulator's thread.
    press(s, "E");
    userSetText(host(), s.control(ctl::kServerAddress), L"localhost");
    click(host(), s.button(L"connect"));
    const Box active = waitForBox();
    CHECK_EQ(active.text, std::wstring(L"Wert kann nicht ge\u00e4ndert werden, w\u00e4hrend der Socket aktiv ist."));
    CHECK(active.errorIcon);
    CHECK_EQ(active.thread, host().thread());
    CHECK(active.owner == s.window);
    CHECK(!IsWindowEnabled(s.window));
    closeBox(active);
    CHECK(IsWindowEnabled(s.window));
    CHECK_EQ(s.server->connections(), 1);
}

VESKA_TEST(connectsToAServerByName)
{
    Session s([] { setSettingsLine(kServerAddressLine, "localhost"); });
    if (!CHECK(s.window != nullptr))
        return;
    CHECK(s.connected());
    CHECK(openBoxes().empty());
}

VESKA_TEST(anUnknownHostFailsLaterInABox)
{
    // The name is looked up away from the simulator's thread; its failure
    // comes back as the attempt's box. A name with an empty label fails
    // without asking any resolver.
    Session s([] { setSettingsLine(kServerAddressLine, "no..such.host"); });
    if (!CHECK(s.window != nullptr))
        return;
    const Box unknown = waitForBox();
    CHECK_EQ(unknown.text, std::wstring(L"Asynchroner Socket-Fehler 11001."));
    CHECK(unknown.thread != host().thread());
    host().call([&] { SetFocus(s.control(ctl::edit(60))); });
    host().deliver(3, 1.0f);
    CHECK(waitFor([&] { return text(s.control(ctl::edit(60))) == L"1"; }));
    closeBox(unknown);
    CHECK_EQ(s.server->connections(), 0);
}

VESKA_TEST_MAIN()
