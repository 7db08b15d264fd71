// Tesselo.exe under Wine, started in a fresh installation for every case and
// driven from this process only through what a user's automation tool has:
// windows found by class and caption, controls by their identifiers and
// places, menu commands, keys, the message boxes of class #32770, and real
// drags with the mouse on the X display (xdotool).
#include "creator/core/folders.h"
#include "tests/creator/expected_profile.h"
#include "tests/creator/installation.h"
#include "tests/win32/harness.h"
#include "win32/text.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace veska::wintest;
using namespace veska::creator::testing;
using veska::LineFile;
namespace fs = std::filesystem;
namespace w = veska::win32;

namespace {

// The program's control identifiers (creator/win32/program.h).
enum : int {
    idProfilladen1 = 101, idProfilspeichern1, idProfilaktivieren1, idBeenden1, idBearbeiten1, idDeutsch1,
    idEnglisch1,
    idListBox2 = 200, idLabel1, idLabel2, idHeading, idMainButton1, idMainButton2, idStatusBar1,
    idEdit1 = 300, idPort1 = 400,
    idButton1 = 501, idButton2, idButton3, idButton4, idButton5, idButton6,
    idLabel37 = 520, idDialogLabel1, idDialogLabel2, idDialogLabel3,
    idDialogEdit1 = 530, idDialogEdit2, idDialogEdit3, idEdit11, idListBox1, idCheckBox1,
};

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    return done();
}

std::wstring text(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 5000, &length))
        return L"<no answer>";
    std::wstring out(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(out.data()), SMTO_BLOCK, 5000, &got);
    out.resize(got);
    return out;
}

std::string ansiText(HWND hwnd) { return w::ansiFromWide(text(hwnd)); }

// A control's place in its window's client area.
RECT placeIn(HWND parent, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool sameRect(const RECT &r, int x, int y, int width, int height)
{
    return r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height;
}

// Runs a Linux command line from here (Wine starts Linux programs as they
// are) and waits for it: a Linux child's handle does not wait for its end, so
// the command leaves a mark when it is done.
void runLinux(const std::wstring &command)
{
    static int runs = 0;
    const std::wstring mark = L"/tmp/tesselo-test-" + std::to_wstring(GetCurrentProcessId()) + L"-"
                              + std::to_wstring(++runs);
    std::wstring line = L"/bin/sh -c \"" + command + L"; touch " + mark + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw std::runtime_error("cannot start " + w::utf8FromWide(command));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const fs::path done(L"Z:" + mark);
    if (!waitFor([&] { return fs::exists(done); }, 20000))
        throw std::runtime_error("no end of " + w::utf8FromWide(command));
    std::error_code ignored;
    fs::remove(done, ignored);
}

struct Box
{
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
};

// One run of Tesselo.exe in an installation of its own.
class Tesselo
{
public:
    Installation inst;

    explicit Tesselo(const std::function<void(Installation &)> &prepare = {})
    {
        inst.writeStandard();
        if (prepare)
            prepare(inst);
        exe_ = inst.program / "Tesselo.exe";
        fs::copy_file(VESKA_TEST_TESSELO, exe_);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring line = L"\"" + exe_.wstring() + L"\"";
        if (!CreateProcessW(exe_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, inst.program.c_str(), &si,
                            &process_))
            throw std::runtime_error("Tesselo.exe does not start");
        // A failing creation step shows its box before the main window.
        // A start under a loaded machine may take a while (fonts, the prefix's first programs).
        if (!waitFor([this] { return (main = window(L"TfrmMain")) != nullptr || window(L"#32770") != nullptr; },
                     30000)) {
            end();
            throw std::runtime_error("no main window");
        }
    }
    ~Tesselo()
    {
        for (Box b; (b = box(0)).hwnd;)
            close(b);
        PostMessageW(main, WM_COMMAND, idBeenden1, 0);
        end();
    }
    Tesselo(const Tesselo &) = delete;
    Tesselo &operator=(const Tesselo &) = delete;

    HWND main = nullptr;

    // A visible top-level window of the program by class.
    HWND window(const wchar_t *cls) const
    {
        struct Search
        {
            DWORD pid;
            const wchar_t *cls;
            HWND found;
        } s{process_.dwProcessId, cls, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM p) -> BOOL {
                auto *s = reinterpret_cast<Search *>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                wchar_t name[64] = {};
                GetClassNameW(hwnd, name, 64);
                if (pid != s->pid || std::wstring_view(name) != s->cls || !IsWindowVisible(hwnd))
                    return TRUE;
                s->found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&s));
        return s.found;
    }
    bool shown(const wchar_t *cls) const { return window(cls) != nullptr; }
    HWND waitWindow(const wchar_t *cls) const
    {
        HWND found = nullptr;
        waitFor([&] { return (found = window(cls)) != nullptr; });
        return found;
    }

    // The next message box, waited for up to `ms`.
    Box box(int ms = 10000) const
    {
        Box b;
        waitFor([&] { return (b.hwnd = window(L"#32770")) != nullptr; }, ms);
        if (b.hwnd) {
            b.caption = w::windowText(b.hwnd);
            b.text = text(GetDlgItem(b.hwnd, 0xFFFF));
        }
        return b;
    }
    // Reads the next box, presses its OK and waits for it to go.
    Box takeBox() const
    {
        Box b = box();
        close(b);
        return b;
    }
    static void close(const Box &b)
    {
        if (!b.hwnd)
            return;
        PostMessageW(b.hwnd, WM_COMMAND, IDOK, 0);
        waitFor([&] { return !IsWindow(b.hwnd) || !IsWindowVisible(b.hwnd); });
    }

    // A menu command as the menu sends it, and then the window's answer.
    // Both are sent without waiting: the settle message after them is
    // handled once they are, or once a box they open runs its own loop.
    void menu(int id) const
    {
        SendNotifyMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        settle();
    }
    // A menu command that opens a window of the class; the window, once shown.
    HWND open(int id, const wchar_t *cls) const
    {
        menu(id);
        return waitWindow(cls);
    }
    void click(HWND window, int id) const
    {
        SendNotifyMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
        settle();
    }
    void settle() const
    {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    }

    std::string slot(int k) const { return ansiText(GetDlgItem(main, idEdit1 + k - 1)); }
    std::string status() const { return ansiText(GetDlgItem(main, idStatusBar1)); }
    std::vector<std::string> list(HWND listBox) const
    {
        std::vector<std::string> out;
        const auto n = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            std::wstring item(static_cast<std::size_t>(SendMessageW(listBox, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(static_cast<std::size_t>(
                SendMessageW(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            out.push_back(w::ansiFromWide(item));
        }
        return out;
    }

    // Drags the lamp list's entry onto a point of the main window's client
    // area with the real mouse.
    void dragTo(int entry, POINT to) const
    {
        HWND listBox = GetDlgItem(main, idListBox2);
        RECT item{};
        SendMessageW(listBox, LB_GETITEMRECT, entry, reinterpret_cast<LPARAM>(&item));
        POINT from{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(listBox, &from);
        ClientToScreen(main, &to);
        drag(from, to);
    }
    void dragToSlot(const std::string &lamp, int slot) const
    {
        const std::vector<std::string> lamps = list(GetDlgItem(main, idListBox2));
        const auto at = std::find(lamps.begin(), lamps.end(), lamp);
        if (at == lamps.end())
            throw std::runtime_error("no lamp " + lamp);
        const std::string before = this->slot(slot);
        dragTo(static_cast<int>(at - lamps.begin()), slotCentre(slot));
        // Under Wine on a shared X display a gesture is now and then lost on
        // the way (the pointer's events, not the program's answer to them):
        // one more, and say so.
        if (this->slot(slot) == before && before != lamp && slotTakesDrop(slot)) {
            std::printf("  (drag onto slot %d repeated)\n", slot);
            dragTo(static_cast<int>(at - lamps.begin()), slotCentre(slot));
        }
    }
    bool slotTakesDrop(int slot) const { return IsWindowEnabled(GetDlgItem(main, idEdit1 + slot - 1)) != FALSE; }
    POINT slotCentre(int slot) const
    {
        const RECT r = placeIn(main, GetDlgItem(main, idEdit1 + slot - 1));
        return {(r.left + r.right) / 2, r.top + 8};
    }
    static void drag(POINT from, POINT to)
    {
        const auto at = [](POINT p) { return std::to_wstring(p.x) + L" " + std::to_wstring(p.y); };
        // The pointer comes to the entry from outside, so that the window sees it arrive.
        runLinux(L"xdotool mousemove " + at({from.x - 40, from.y}) + L" sleep 0.1 mousemove " + at(from)
                 + L" sleep 0.2 mousedown 1 sleep 0.1 mousemove " + at({from.x + 12, from.y + 3})
                 + L" sleep 0.1 mousemove " + at(to) + L" sleep 0.1 mousemove " + at({to.x + 1, to.y})
                 + L" sleep 0.1 mouseup 1");
        Sleep(100);
    }

private:
    // Waits a moment for the program to end and ends it otherwise: no run
    // may leave a window behind for the next one.
    void end()
    {
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) {
            std::printf("  (Tesselo.exe did not end by itself)\n");
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    fs::path exe_;
    PROCESS_INFORMATION process_{};
};

// A list's entries, one a line, to compare and to show.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

} // namespace

VESKA_TEST(mainWindowAsDesigned)
{
    Tesselo t;
    CHECK_EQ(w::windowText(t.main), std::wstring(L"VESKA - Die Verbindelwerk für OMSI"));
    RECT client{};
    GetClientRect(t.main, &client);
    CHECK_EQ(client.right, 616L);
    CHECK_EQ(client.bottom, 475L);
    const LONG_PTR style = GetWindowLongPtrW(t.main, GWL_STYLE);
    CHECK((style & WS_SYSMENU) && !(style & WS_MINIMIZEBOX) && !(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME));
    for (int k = 1; k <= 32; ++k) {
        Row row("slot " + std::to_string(k));
        HWND slot = GetDlgItem(t.main, idEdit1 + k - 1);
        const bool fixed = k == 26 || k == 28 || k == 29 || k == 30 || k == 32;
        CHECK(sameRect(placeIn(t.main, slot), k <= 16 ? 256 : 440, 76 + 22 * ((k - 1) % 16), 157, 26));
        CHECK_EQ(t.slot(k), std::string(fixed ? "Fix" : "Frei"));
        CHECK_EQ(IsWindowEnabled(slot) != FALSE, !fixed);
        CHECK_EQ(text(GetDlgItem(t.main, idPort1 + k - 1)), L"(" + std::to_wstring(21 + k) + L")");
        CHECK((GetWindowLongPtrW(slot, GWL_STYLE) & ES_READONLY) != 0);
    }
    CHECK_EQ(joined(t.list(GetDlgItem(t.main, idListBox2))),
             joined({"Blinker links", "Blinker rechts", "Haltestellenbremse", "T\xfcr vorne"}));
    CHECK_EQ(text(GetDlgItem(t.main, idLabel1)), std::wstring(L"mögliche Leuchtmelder"));
    CHECK(sameRect(placeIn(t.main, GetDlgItem(t.main, idStatusBar1)), 0, 450, 616, 25));
    CHECK_EQ(t.status(), std::string());
    // "Profil aktivieren" is disabled at start: its command opens nothing.
    t.menu(idProfilaktivieren1);
    CHECK(!t.shown(L"TForm5"));
    CHECK(IsWindowEnabled(t.main));
    // The hidden buttons lie below the client area, in the Tab order.
    const RECT hidden = placeIn(t.main, GetDlgItem(t.main, idMainButton1));
    CHECK(hidden.top >= 475);
    CHECK((GetWindowLongPtrW(GetDlgItem(t.main, idMainButton1), GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE))
          == (WS_TABSTOP | WS_VISIBLE));
    // The four dialogs exist from the start, hidden.
    for (const wchar_t *cls : {L"TForm2", L"TForm3", L"TForm4", L"TForm5"})
        CHECK(!t.shown(cls));
    CHECK(!t.box(300).hwnd);
}

namespace {

HWND focusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

void key(HWND control, WORD vk)
{
    PostMessageW(control, WM_KEYDOWN, vk, 1);
    PostMessageW(control, WM_KEYUP, vk, 0xC0000001);
}

void typeInto(HWND field, const std::wstring &typed)
{
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
}

LineFile fileLines(const fs::path &path) { return LineFile::fromBytes(read(path)); }

void writeProfile(Installation &inst) { write(inst.data / "a.opl", profileBytes(kGermanProfile)); }

} // namespace

VESKA_TEST(profileBuiltByDragsAndWrittenUnderATypedName)
{
    Tesselo t;
    t.dragToSlot("Blinker links", 1);
    t.dragToSlot("Blinker rechts", 2);
    t.dragToSlot("Blinker links", 31);
    t.dragToSlot("Blinker rechts", 26);   // a fixed slot takes no drop
    CHECK_EQ(t.slot(1), std::string("Blinker links"));
    CHECK_EQ(t.slot(2), std::string("Blinker rechts"));
    CHECK_EQ(t.slot(31), std::string("Blinker links"));
    CHECK_EQ(t.slot(26), std::string("Fix"));
    CHECK_EQ(t.slot(3), std::string("Frei"));
    CHECK(t.list(GetDlgItem(t.main, idListBox2)).size() == 4u);   // a drop is a copy
    HWND d = t.open(idProfilspeichern1, L"TForm2");
    if (!CHECK(d))
        return;
    CHECK(!IsWindowEnabled(t.main));
    CHECK_EQ((GetWindowLongPtrW(d, GWL_STYLE) & WS_SYSMENU), LONG_PTR(0));   // no close box
    RECT client{};
    GetClientRect(d, &client);
    CHECK(client.right == 336 && client.bottom == 210);
    CHECK_EQ(text(GetDlgItem(d, idDialogLabel2)), std::wstring(L"L38L39"));
    CHECK_EQ(text(GetDlgItem(d, idButton1)), std::wstring(L"L42"));
    CHECK_EQ(text(GetDlgItem(d, idButton2)), std::wstring(L"L44"));
    CHECK_EQ(text(GetDlgItem(d, idLabel37)), std::wstring(L"L47"));
    HWND field = GetDlgItem(d, idEdit11);
    CHECK(focusOf(d) == field);
    DWORD from = 1, to = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    CHECK(from == 0 && to == 10);   // "Enter name" selected: typing replaces it
    // Enter and Escape in the name field press neither button.
    key(field, VK_RETURN);
    key(field, VK_ESCAPE);
    Sleep(300);
    CHECK(t.shown(L"TForm2"));
    typeInto(field, L"Bus 1");
    t.click(d, idButton1);
    CHECK(waitFor([&] { return !t.shown(L"TForm2") && IsWindowEnabled(t.main); }));
    CHECK_EQ(t.status(), std::string("Bus 1.opl"));
    CHECK_EQ(read(t.inst.data / "Bus 1.opl"), profileBytes(kGermanProfile));
    // "Profil aktivieren" works now.
    t.menu(idProfilaktivieren1);
    CHECK(t.waitWindow(L"TForm5"));
}

VESKA_TEST(profileLoadedBackAndActivated)
{
    Tesselo t(writeProfile);
    HWND d = t.open(idProfilladen1, L"TForm4");
    if (!CHECK(d))
        return;
    CHECK_EQ(w::windowText(d), std::wstring(L"Profil laden und aktivieren"));
    CHECK(!IsWindowEnabled(t.main));
    HWND list = GetDlgItem(d, idListBox1);
    CHECK_EQ(joined(t.list(list)), joined({"a.opl"}));
    CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LRESULT(0));
    RECT entry{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry));
    POINT at{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    ClientToScreen(list, &at);
    runLinux(L"xdotool mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y)
             + L" keydown ctrl click 1 keyup ctrl");
    t.settle();
    CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LRESULT(0));   // Ctrl+click keeps it selected
    CHECK_EQ(text(GetDlgItem(d, idDialogLabel1)), std::wstring(L"L51L52"));
    CHECK_EQ(text(GetDlgItem(d, idCheckBox1)), std::wstring(L"L56"));
    t.click(d, idCheckBox1);
    CHECK_EQ(SendMessageW(GetDlgItem(d, idCheckBox1), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    t.click(d, idButton1);
    const Box loaded = t.box();
    CHECK_EQ(loaded.caption, std::wstring(L"Tesselo for VESKA"));
    CHECK_EQ(loaded.text, std::wstring(L"Profil wurde geladen"));
    // The plugin list is copied before the fill, the slots are filled before the box.
    CHECK_EQ(read(t.inst.plugins / "VESKA.opl"), profileBytes(kGermanProfile));
    CHECK_EQ(t.slot(1), std::string("Blinker links"));
    CHECK_EQ(fileLines(t.inst.plugins / "VESKA.cfg").line(18), std::string("cfg18"));
    Tesselo::close(loaded);
    CHECK_EQ(t.takeBox().text, std::wstring(L"Feldnamen nach VESKA Client übernommen"));
    CHECK(waitFor([&] { return !t.shown(L"TForm4") && IsWindowEnabled(t.main); }));
    CHECK_EQ(t.status(), std::string("a.opl"));
    const LineFile cfg = fileLines(t.inst.plugins / "VESKA.cfg");
    CHECK_EQ(cfg.count(), std::size_t(179));
    CHECK_EQ(cfg.line(17), std::string("cfg17"));
    CHECK_EQ(cfg.line(50), std::string("cfg50"));
    for (int k = 1; k <= 32; ++k) {
        Row row("slot " + std::to_string(k));
        CHECK_EQ(cfg.line(17 + k), t.slot(k));
    }
    CHECK_EQ(t.slot(26), std::string("Haltestellenbremse"));   // "Fix" gives way to the lamp name
    CHECK_EQ(t.slot(28), std::string("T\xfcr vorne"));
    CHECK_EQ(t.slot(3), std::string());
    // The activation dialog activates the current profile the same way.
    write(t.inst.plugins / "VESKA.opl", "old");
    write(t.inst.plugins / "VESKA.cfg", pluginSettings(178));
    HWND a = t.open(idProfilaktivieren1, L"TForm5");
    if (!CHECK(a))
        return;
    CHECK_EQ(text(GetDlgItem(a, idLabel37)), std::wstring(L"Profil für OMSI aktivieren"));
    CHECK_EQ(text(GetDlgItem(a, idButton1)), std::wstring(L"Ok"));
    t.click(a, idButton1);
    CHECK_EQ(t.takeBox().text, std::wstring(L"Profil wurde geladen"));
    CHECK_EQ(t.takeBox().text, std::wstring(L"Feldnamen nach VESKA Client übernommen"));
    CHECK(waitFor([&] { return !t.shown(L"TForm5"); }));
    CHECK_EQ(read(t.inst.plugins / "VESKA.opl"), profileBytes(kGermanProfile));
    CHECK_EQ(fileLines(t.inst.plugins / "VESKA.cfg").line(43), std::string("Haltestellenbremse"));
}

VESKA_TEST(offWindowButtonReachedWithTab)
{
    Tesselo t(writeProfile);
    HWND d = t.open(idProfilladen1, L"TForm4");
    if (!CHECK(d))
        return;
    HWND off = GetDlgItem(d, idButton3);
    RECT client{};
    GetClientRect(d, &client);
    CHECK(placeIn(d, off).top >= client.bottom);
    // List, "Laden", "Abbrechen", the activation box, then the off-window button.
    const int order[] = {idButton1, idButton2, idCheckBox1, idButton3};
    CHECK(focusOf(d) == GetDlgItem(d, idListBox1));
    for (int id : order) {
        Row row("Tab to " + std::to_string(id));
        key(focusOf(d), VK_TAB);
        waitFor([&] { return GetDlgCtrlID(focusOf(d)) == id; }, 2000);
        CHECK_EQ(GetDlgCtrlID(focusOf(d)), id);
    }
    key(off, VK_SPACE);
    t.settle();
    CHECK(waitFor([&] { return t.slot(1) == "Blinker links"; }));
    CHECK(t.shown(L"TForm4"));
    CHECK_EQ(t.status(), std::string());
    CHECK(!t.box(300).hwnd);
    t.click(d, idButton2);
    CHECK(waitFor([&] { return !t.shown(L"TForm4") && IsWindowEnabled(t.main); }));
}

VESKA_TEST(editorChangesWrittenAtOnce)
{
    Tesselo t;
    HWND e = t.open(idBearbeiten1, L"TForm3");
    if (!CHECK(e))
        return;
    CHECK_EQ(w::windowText(e), std::wstring(L"VESKA - Die Verbindelwerk für OMSI"));
    RECT client{};
    GetClientRect(e, &client);
    CHECK(client.right == 437 && client.bottom == 295);
    CHECK(!IsWindowEnabled(t.main));
    const auto field = [&](int i) { return ansiText(GetDlgItem(e, idDialogEdit1 + i)); };
    CHECK_EQ(field(0), std::string("Left indicator"));
    CHECK_EQ(field(2), std::string("lm_blinker_l"));
    for (int i = 0; i < 3; ++i)
        t.click(e, idButton4);   // "+"
    CHECK_EQ(field(0), std::string("Front door"));
    t.click(e, idButton5);   // "New": the first blank record
    CHECK_EQ(field(0), std::string());
    typeInto(GetDlgItem(e, idDialogEdit1), L"Rear door");
    typeInto(GetDlgItem(e, idDialogEdit2), L"Tür hinten");
    typeInto(GetDlgItem(e, idDialogEdit3), L"door_4");
    t.click(e, idButton2);   // "Save"
    const Box saved = t.takeBox();
    CHECK_EQ(saved.text, std::wstring(L"Änderungen wurden übernommen."));
    CHECK_EQ(saved.caption, std::wstring(L"Tesselo for VESKA"));
    LineFile db = fileLines(t.inst.data / "OPL Content.db");
    CHECK_EQ(db.line(26), std::string("Rear door"));
    CHECK_EQ(db.line(27), std::string("T\xfcr hinten"));
    CHECK_EQ(db.line(28), std::string("door_4"));
    t.click(e, idButton1);   // "-"
    CHECK_EQ(field(0), std::string("Front door"));
    t.click(e, idButton6);   // "Del"
    CHECK_EQ(t.takeBox().text, std::wstring(L"Datensatz wurde gelöscht."));
    db = fileLines(t.inst.data / "OPL Content.db");
    CHECK_EQ(db.line(23), std::string("Rear door"));
    CHECK_EQ(field(0), std::string("Stop brake"));
    // "Abbrechen": the main window takes the file over and its slots are reset.
    t.click(e, idButton3);
    CHECK(waitFor([&] { return !t.shown(L"TForm3") && IsWindowEnabled(t.main); }));
    CHECK_EQ(joined(t.list(GetDlgItem(t.main, idListBox2))),
             joined({"Blinker links", "Blinker rechts", "Haltestellenbremse", "T\xfcr hinten"}));
    CHECK_EQ(t.slot(26), std::string("Frei"));
}

VESKA_TEST(languageSwitchEmptiesSlots)
{
    Tesselo t;
    t.dragToSlot("Blinker links", 1);
    CHECK_EQ(t.slot(1), std::string("Blinker links"));
    t.menu(idDeutsch1);   // the ticked language: only the files are read again
    CHECK_EQ(t.slot(1), std::string("Blinker links"));
    CHECK_EQ(t.slot(26), std::string("Fix"));
    t.menu(idEnglisch1);
    for (int k = 1; k <= 32; ++k)
        CHECK_EQ(t.slot(k), std::string("free"));
    CHECK(!IsWindowEnabled(GetDlgItem(t.main, idEdit1 + 25)));
    CHECK_EQ(text(GetDlgItem(t.main, idLabel1)), std::wstring(L"L34"));
    CHECK_EQ(text(GetDlgItem(t.main, idLabel2)), std::wstring(L"L35"));
    CHECK_EQ(t.list(GetDlgItem(t.main, idListBox2)).front(), std::string("Left indicator"));
    t.dragToSlot("Front door", 2);
    CHECK_EQ(t.slot(2), std::string("Front door"));
    t.menu(idDeutsch1);
    CHECK_EQ(t.slot(2), std::string("Frei"));
    CHECK_EQ(t.slot(26), std::string("Frei"));
    CHECK_EQ(text(GetDlgItem(t.main, idLabel1)), std::wstring(L"L30 möglich"));
}

VESKA_TEST(nameLeavingTheDataFolderRefused)
{
    Tesselo t;
    HWND d = t.open(idProfilspeichern1, L"TForm2");
    if (!CHECK(d))
        return;
    typeInto(GetDlgItem(d, idEdit11), L"..\\..\\escape");
    t.click(d, idButton1);
    const Box refused = t.takeBox();
    CHECK_EQ(refused.caption, std::wstring(L"Tesselo for VESKA"));
    CHECK(refused.text.starts_with(L"Datei \""));
    CHECK(refused.text.ends_with(L"\" kann nicht erstellt werden. Zugriff verweigert."));
    CHECK(t.shown(L"TForm2"));
    CHECK(!IsWindowEnabled(t.main));
    CHECK(!fs::exists(t.inst.plugins / "VESKA" / "escape.opl"));
    CHECK_EQ(t.status(), std::string());
    t.click(d, idButton2);
    CHECK(waitFor([&] { return !t.shown(L"TForm2"); }));
    CHECK_EQ(t.status(), std::string("Verarbeitung wurde abgebrochen"));
}

VESKA_TEST(dropWithoutSelectedLampShowsErrorWithoutHoldingTheWindow)
{
    Tesselo t;
    // Below the last of the four entries nothing is selected by the press.
    HWND listBox = GetDlgItem(t.main, idListBox2);
    const RECT list = placeIn(t.main, listBox);
    Tesselo::drag([&] {
        POINT p{(list.left + list.right) / 2, list.bottom - 20};
        ClientToScreen(t.main, &p);
        return p;
    }(), [&] {
        POINT p = t.slotCentre(3);
        ClientToScreen(t.main, &p);
        return p;
    }());
    const Box error = t.box();
    CHECK_EQ(error.text, std::wstring(L"Listenindex überschreitet das Maximum (-1)"));
    // The box runs beside the window, which goes on answering.
    DWORD_PTR ignored = 0;
    CHECK(SendMessageTimeoutW(t.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0);
    CHECK_EQ(t.slot(3), std::string("Frei"));
    t.takeBox();
}

VESKA_TEST(fieldsTakeTextsOfAnyLength)
{
    const std::string longName = "Lang " + std::string(40000, 'L');
    Tesselo t([&](Installation &inst) {
        Records lamps = standardLamps();
        lamps.push_back({"Long", longName, "lm_long"});
        write(inst.data / "OPL Content.db", lampDatabase(lamps, 1));
    });
    t.dragToSlot(longName, 2);
    CHECK_EQ(t.slot(2).size(), longName.size());
    HWND e = t.open(idBearbeiten1, L"TForm3");
    if (!CHECK(e))
        return;
    const std::wstring longVariable(40000, L'v');
    typeInto(GetDlgItem(e, idDialogEdit3), longVariable);
    t.click(e, idButton2);
    t.takeBox();
    CHECK_EQ(fileLines(t.inst.data / "OPL Content.db").line(16).size(), longVariable.size());
}

VESKA_TEST(startWithoutTextTable)
{
    Tesselo t([](Installation &inst) { fs::remove(inst.data / "Tesselo.cfg"); });
    const Box missing = t.takeBox();
    CHECK_EQ(missing.caption, std::wstring(L"Tesselo for VESKA"));
    CHECK_EQ(missing.text, L"Datei " + (t.inst.data / "Tesselo.cfg").wstring()
                               + L" kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden.");
    // The window opens all the same, with its design captions and no lamps.
    t.main = t.waitWindow(L"TfrmMain");
    if (!CHECK(t.main))
        return;
    CHECK_EQ(text(GetDlgItem(t.main, idLabel1)), std::wstring(L"mögliche Leuchtmelder"));
    CHECK_EQ(SendMessageW(GetDlgItem(t.main, idListBox2), LB_GETCOUNT, 0, 0), LRESULT(0));
    // No profile in the data folder: the load dialog opens with the list-index error.
    HWND d = t.open(idProfilladen1, L"TForm4");
    CHECK_EQ(t.takeBox().text, std::wstring(L"Listenindex überschreitet das Maximum (-1)"));
    CHECK(t.shown(L"TForm4"));
    CHECK_EQ(SendMessageW(GetDlgItem(d, idListBox1), LB_GETCOUNT, 0, 0), LRESULT(0));
    t.click(d, idButton2);
    CHECK(waitFor([&] { return !t.shown(L"TForm4") && IsWindowEnabled(t.main); }));
}

VESKA_TEST(tabReachesTheHiddenButtonOfTheMainWindow)
{
    Tesselo t;
    HWND list = GetDlgItem(t.main, idListBox2);
    HWND hidden = GetDlgItem(t.main, idMainButton1);
    // A click on the first lamp gives the list the focus.
    RECT entry{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry));
    POINT at{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    ClientToScreen(list, &at);
    runLinux(L"xdotool mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 1");
    CHECK(waitFor([&] { return focusOf(t.main) == list; }, 3000));
    // The list, the 27 slots that are not fixed, then the hidden button.
    for (int i = 0; i < 28; ++i) {
        HWND before = focusOf(t.main);
        key(before, VK_TAB);
        if (!waitFor([&] { return focusOf(t.main) != before; }, 2000))
            break;
    }
    CHECK(focusOf(t.main) == hidden);
    key(hidden, VK_SPACE);   // the older layout goes into the buffer: nothing to see
    Sleep(300);
    CHECK(!t.box(300).hwnd);
    CHECK(!t.shown(L"TForm2") && !t.shown(L"TForm3") && !t.shown(L"TForm4") && !t.shown(L"TForm5"));
}

VESKA_TEST_MAIN_HERE()
