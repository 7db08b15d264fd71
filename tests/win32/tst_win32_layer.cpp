// The shared Win32 layer under Wine: text at the edges through the ANSI code
// page, the boxes as real message boxes, edit fields without a length limit,
// exact client sizes, the locale's separators. CTest runs it once as it is
// (code page 1252, an English locale) and its separators case once more
// under a German locale.
#include "common/boxes.h"
#include "common/error.h"
#include "common/line_file.h"
#include "tests/win32/harness.h"
#include "win32/controls.h"
#include "win32/locale.h"
#include "win32/message_boxes.h"
#include "win32/text.h"
#include "win32/window_classes.h"

#include <stdexcept>
#include <thread>

using namespace veska::wintest;
namespace w = veska::win32;

namespace {

// Filled by findBox and staticText while windows are enumerated: box stays null until a visible
// dialog-class window turns up, and caption and text are then copied from it.
struct FoundBox
{
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
};

// Child callback: copies the text of a Static child with control ID 0xFFFF into the FoundBox
// passed as param, and always returns TRUE, so each child is visited and a later matching Static
// overwrites an earlier one.
BOOL CALLBACK staticText(HWND child, LPARAM param)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (std::wstring_view(name) == L"Static" && GetDlgCtrlID(child) == 0xFFFF)
        reinterpret_cast<FoundBox *>(param)->text = w::windowText(child);
    return TRUE;
}

// Top-level callback: skips windows not of class "#32770" or not visible, records the first
// match's handle and caption, reads its text through staticText and returns FALSE to stop the
// enumeration.
BOOL CALLBACK findBox(HWND hwnd, LPARAM param)
{
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(hwnd))
        return TRUE;
    auto *found = reinterpret_cast<FoundBox *>(param);
    found->box = hwnd;
    found->caption = w::windowText(hwnd);
    EnumChildWindows(hwnd, staticText, param);
    return FALSE;
}

// Waits for a box of this process to show, reads it and presses OK.
FoundBox takeBox()
{
    FoundBox found;
    // Up to 500 rounds with 10 ms sleeps, about 5 s, before giving up with box still null.
    for (int i = 0; i < 500 && !found.box; ++i) {
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&found));
        if (!found.box)
            Sleep(10);
    }
    // Posting IDOK instead of sending it keeps this thread out of the box's modal loop; the wait
    // of up to about 3 s for the window to go keeps a following takeBox from finding the same box
    // again.
    if (found.box) {
        PostMessageW(found.box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 300 && IsWindow(found.box); ++i)
            Sleep(10);
    }
    return found;
}

LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Each call creates a new 300x200 window at (10, 10) that the caller must destroy.
HWND plainWindow(DWORD style)
{
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = L"VESKA.LayerTest";
    w::ensureWindowClass(wc);
    return CreateWindowExW(0, L"VESKA.LayerTest", L"layer", style, 10, 10, 300, 200, nullptr, nullptr,
                           w::thisModule(), nullptr);
}

} // namespace

VESKA_TEST(ansiCodePageAtTheEdges)
{
    // The expected bytes below hold only under code page 1252.
    CHECK_EQ(GetACP(), UINT(1252));
    struct Conversion
    {
        std::wstring wide;
        std::string ansi;
        std::wstring back;
    };
    // Each row gives the wide input, the expected ANSI bytes and the wide text those bytes convert
    // back to; characters outside 1252 become '?', the emoji as a single one, and the embedded NUL
    // keeps both strings at length 3.
    const Conversion rows[] = {
        {L"K\u00fchlung \u20ac \u201ex\u201c \u00d6l \u03a9", "K\xfchlung \x80 \x84x\x93 \xd6l ?",
         L"K\u00fchlung \u20ac \u201ex\u201c \u00d6l ?"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {L"", "", L""},
        {L"\U0001F600 \u0142", "? ?", L"? ?"},
    };
    for (const Conversion &row : rows) {
        Row label(row.ansi);
        CHECK_EQ(w::ansiFromWide(row.wide), row.ansi);
        CHECK_EQ(w::wideFromAnsi(row.ansi), row.back);
    }
    // The literal is split after \x9f so that "e" is not read as a further hex digit.
    CHECK_EQ(w::wideFromUtf8("Gr\xc3\xb6\xc3\x9f" "e"), std::wstring(L"Gr\u00f6\u00dfe"));
    CHECK_EQ(w::utf8FromWide(L"Gr\u00f6\u00dfe"), std::string("Gr\xc3\xb6\xc3\x9f" "e"));
}

VESKA_TEST(pathsWithUmlauts)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // Folder and file names carry non-ASCII characters; GetFileAttributesW below checks the file
    // exists under that exact wide name.
    const std::filesystem::path folder = std::filesystem::path(temp) / L"VESKA K\u00f6ln \u00dc";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / L"K\u00f6ln \u00dc.cfg";
    // Byte 0xF6 is not valid UTF-8; reading "zw\xf6lf" back at index 1 shows save and load keep
    // the bytes unchanged and split at CRLF.
    veska::LineFile lines = veska::LineFile::fromBytes("eins\r\nzw\xf6lf");
    lines.save(file);
    veska::LineFile back;
    back.load(file);
    CHECK_EQ(back.line(1), std::string("zw\xf6lf"));
    CHECK(GetFileAttributesW((folder.wstring() + L"\\K\u00f6ln \u00dc.cfg").c_str()) != INVALID_FILE_ATTRIBUTES);
    std::filesystem::remove_all(folder);
}

VESKA_TEST(guardShowsTheErrorBoxAndSkipsTheRest)
{
    w::installMessageBoxes(L"QRW - VESKA Test Tool");
    int steps = 0;
    // A modal box holds its thread: the handler runs on one of its own.
    std::thread handler([&] {
        // The second ++steps must never run: steps ending at 1 shows guarded left the body at the
        // throw and passed its text to the handler.
        veska::guarded(
            [&] {
                ++steps;
                throw veska::Error("Datei kann nicht ge\xc3\xb6" "ffnet werden");
                ++steps;
            },
            [](const std::string &text) { veska::showError(text); });
    });
    // The box is taken before join: the handler thread stays blocked in the box until OK is
    // pressed, so joining first would never return.
    const FoundBox first = takeBox();
    handler.join();
    CHECK_EQ(steps, 1);
    CHECK_EQ(first.caption, std::wstring(L"QRW - VESKA Test Tool"));
    // The shown text gains a trailing period and the UTF-8 bytes appear as ö.
    CHECK_EQ(first.text, std::wstring(L"Datei kann nicht ge\u00f6ffnet werden."));

    struct Shown
    {
        bool error;
        const char *text;
        const wchar_t *shown;
    };
    // "(Error: 2)" is shown unchanged, "Port Not Open" gains a period, and a showMessage text
    // gains none.
    const Shown rows[] = {
        {true, "(Error: 2)", L"(Error: 2)"},
        {true, "Port Not Open", L"Port Not Open."},
        {false, "Profil wurde geladen", L"Profil wurde geladen"},
    };
    for (const Shown &row : rows) {
        Row label(row.text);
        std::thread shows([&] { row.error ? veska::showError(row.text) : veska::showMessage(row.text); });
        const FoundBox box = takeBox();
        shows.join();
        CHECK_EQ(box.text, std::wstring(row.shown));
    }
}

VESKA_TEST(nonBlockingBoxReturnsAtOnceAndCloses)
{
    w::installMessageBoxes(L"VESKA");
    const ULONGLONG began = GetTickCount64();
    // NonBlocking must return within 1 s with the box still open, so this thread polls for it
    // itself; takeBox would press OK.
    veska::showError("Asynchroner Socket-Fehler 10061", veska::BoxMode::NonBlocking);
    CHECK(GetTickCount64() - began < 1000);
    FoundBox box;
    for (int i = 0; i < 500 && !box.box; ++i) {
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&box));
        if (!box.box)
            Sleep(10);
    }
    CHECK_EQ(box.caption, std::wstring(L"VESKA"));
    CHECK_EQ(box.text, std::wstring(L"Asynchroner Socket-Fehler 10061."));
    // Once closeOpenBoxes has destroyed the box, IsWindow on its old handle is false.
    w::closeOpenBoxes();
    CHECK(!IsWindow(box.box));
}

VESKA_TEST(editFieldsTakeAnyLength)
{
    HWND window = plainWindow(WS_OVERLAPPEDWINDOW);
    HFONT font = w::createFont(L"MS Sans Serif", 11);
    HWND edit = w::createEdit(window, 7, 4, 4, 200, 21, font);
    CHECK_EQ(GetDlgCtrlID(edit), 7);
    // Typing past an edit's text limit is refused, so a length of 40001 ending in the typed 'y'
    // shows that no limit stops the field.
    const std::wstring line(40000, L'x');
    SetWindowTextW(edit, line.c_str());
    SendMessageW(edit, EM_SETSEL, 40000, 40000);
    SendMessageW(edit, WM_CHAR, L'y', 0);
    const std::wstring got = w::windowText(edit);
    CHECK_EQ(got.size(), std::size_t(40001));
    CHECK(got.back() == L'y');
    DestroyWindow(window);
    DeleteObject(font);
}

VESKA_TEST(clientSizeIsExactWithAndWithoutMenu)
{
    // A menu bar takes height from the window, so setClientSize must give exactly 640x359 in both
    // cases.
    for (bool withMenu : {false, true}) {
        Row label(withMenu ? "menu" : "no menu");
        HWND window = plainWindow(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
        if (withMenu) {
            HMENU bar = CreateMenu();
            AppendMenuW(bar, MF_STRING, 1, L"Datei");
            SetMenu(window, bar);
        }
        w::setClientSize(window, 640, 359);
        RECT client{};
        GetClientRect(window, &client);
        CHECK_EQ(client.right - client.left, 640L);
        CHECK_EQ(client.bottom - client.top, 359L);
        DestroyWindow(window);
    }
}

VESKA_TEST(separatorsOfTheUsersLocale)
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    const std::wstring locale(name);
    // Only the two locales CTest uses pass; any other fails here rather than at a separator.
    CHECK(locale == L"de-DE" || locale == L"en-US");
    const bool german = locale == L"de-DE";
    // German gives ',' and English '.', while the time separator is ':' in both.
    CHECK_EQ(w::decimalSeparator(), german ? ',' : '.');
    CHECK_EQ(w::timeSeparator(), std::string(":"));
}

VESKA_TEST_MAIN_HERE()
