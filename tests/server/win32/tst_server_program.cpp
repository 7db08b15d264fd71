// The real "VESKA Server.exe" under Wine, driven from outside as an
// automation tool would. Boards: pseudo-terminals linked as COM3 (row 1),
// COM4 (row 2) and COM8 (row 6) in the prefix's dosdevices (tools/boards);
// no COM19 exists. Wine does not refuse a second open of one device, so the
// exclusive use of a port cannot be shown here (the native tests show the
// refusal on their own port layer).
#include "tests/server/win32/server_driver.h"

#include <cstdlib>
#include <string>

using namespace veska::wintest;

namespace {

// Thirty-two letter-digit pairs, A to Z and then a to f, make 64 bytes; row 1's board must receive
// exactly these right after its tick.
const std::string kInit = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
// The 64 bytes of kInit plus four f0 pairs, 72 bytes in all; rows 2 and 6 receive this longer
// string when switched on.
const std::string kInit72 = kInit + "f0f0f0f0";
// Same 64-byte pattern as kInit with other digits; it is the third field of the data string and
// goes to the boards of rows 1 and 6.
const std::string kLights = "A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2";
// Second field of the data string; the boards of rows 2 and 6 receive it unchanged.
const std::string kGauges = "u12v80w7x55y0z80t0";

// Line 3: row 2, line 4: row 1, line 7: row 5, line 8: row 6; lines 0 to 2,
// 9 and from 15 on belong to nobody.
const std::string kSettings = "# VESKA Server\r\n  free text ; \"quoted\"\r\nK\xfc" "che\r\n"
                              "COM4\r\nCOM3\r\nCOM5\r\nCOM6\r\nCOM7\r\nCOM8\r\n"
                              "line 9 \t stays\r\n100\r\n200\r\n500\r\n1000\r\n1500\r\nextra 15\r\n\r\nlast";

// Joins BX, the gauges, the lights, L12 Hbf and for now disabled in double quotes, then display
// and ZX, with semicolons. display is inserted raw, so callers pass their own quotes. Monitor
// labels 0 to 4 show lights, gauges, L12 Hbf, the fourth field and display.
std::string dataString(const std::string &display = "\"for now disabled\"")
{
    return "BX;\"" + kGauges + "\";\"" + kLights + "\";\"L12 Hbf\";\"for now disabled\";" + display + ";ZX";
}

RECT clientRect(HWND w)
{
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

// A full-screen green window of this program, behind the splash window.
HWND greenBackground()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"VeskaGreen";
    // Every corner check compares against exactly RGB(0, 200, 0), so a match means this window
    // shows through.
    wc.hbrBackground = CreateSolidBrush(RGB(0, 200, 0));
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"VeskaGreen", L"", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(w);
    // Gives the window time to paint before the server starts.
    pause(300);
    return w;
}

COLORREF screenPixel(int x, int y)
{
    // A screen DC reads whatever is on top at that point, so the green shows wherever the splash
    // window draws nothing.
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

} // namespace

VESKA_TEST(startSplashHandOverAndLayout)
{
    HWND green = greenBackground();
    Server server(tempFolder(L"layout"), &kSettings);
    CHECK(server.start());
    HWND splash = server.splash();
    HWND main = server.main();
    CHECK(splash && main);
    // Right after start the splash is shown while the main window already exists but stays hidden.
    CHECK(waitFor([&] { return IsWindowVisible(splash); }));
    CHECK(!IsWindowVisible(main));
    // Listening already while the splash window is up.
    {
        Client client;
        CHECK(client.connected());
        CHECK(client.send(dataString("\"Am Markt\"")));
        // Label 0 shows the lights field; widening the ASCII bytes one by one gives the same wide
        // string.
        CHECK(waitFor([&] { return textOf(monitorLabel(main, 0)) == std::wstring(kLights.begin(), kLights.end()); }));
    }

    // The splash window: 444 x 233, centred, no frame, shaped by its drawing.
    RECT sr{};
    GetWindowRect(splash, &sr);
    CHECK_EQ(sr.right - sr.left, 444L);
    CHECK_EQ(sr.bottom - sr.top, 233L);
    // Centred: on a screen 1920 wide, left is (1920 - 444) / 2 = 738; the same holds for top with
    // 233.
    CHECK_EQ(sr.left, (GetSystemMetrics(SM_CXSCREEN) - 444) / 2L);
    CHECK_EQ(sr.top, (GetSystemMetrics(SM_CYSCREEN) - 233) / 2L);
    CHECK(!(GetWindowLongPtrW(splash, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME)));
    // Leaves the splash time to paint before its pixels are read.
    pause(500);
    // Just outside the rounded corners the window behind shows; inside, the
    // white face and the picture.
    for (POINT p : {POINT{1, 1}, POINT{3, 3}, POINT{442, 1}, POINT{1, 231}, POINT{440, 229}}) {
        Row row("corner " + std::to_string(p.x) + "," + std::to_string(p.y));
        CHECK_EQ(screenPixel(sr.left + p.x, sr.top + p.y), RGB(0, 200, 0));
    }
    // The middle of the top edge, x 222 = 444 / 2, lies on the white face.
    CHECK_EQ(screenPixel(sr.left + 222, sr.top + 20), RGB(255, 255, 255));
    // At (30, 60) the pixel is neither the green nor white, so the splash draws something else
    // there.
    CHECK(screenPixel(sr.left + 30, sr.top + 60) != RGB(0, 200, 0));
    CHECK(screenPixel(sr.left + 30, sr.top + 60) != RGB(255, 255, 255));

    // After 4000 ms the main window shows, once, and the splash window goes.
    CHECK(waitFor([&] { return IsWindowVisible(main); }, 8000));
    CHECK(waitFor([&] { return !IsWindowVisible(splash); }, 2000));
    // Waiting past another 4000 ms shows the hand-over happens once: the main window stays and the
    // splash does not return.
    pause(4500);
    CHECK(IsWindowVisible(main));
    CHECK(!IsWindowVisible(splash));
    DestroyWindow(green);

    CHECK(textOf(main) == kMainCaption);
    const RECT cr = clientRect(main);
    // Client area 633 x 429; the keyboard-only buttons below must start at x 633 or beyond.
    CHECK_EQ(cr.right, 633L);
    CHECK_EQ(cr.bottom, 429L);
    const LONG_PTR style = GetWindowLongPtrW(main, GWL_STYLE);
    CHECK(style & WS_SYSMENU);
    CHECK(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)));
    RECT wr{};
    GetWindowRect(main, &wr);
    // Centred within one pixel, as halving odd widths rounds down.
    CHECK(std::abs((wr.left + wr.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1);

    // The data string sent during the splash is in the control monitor.
    const wchar_t *monitor[] = {nullptr, L"u12v80w7x55y0z80t0", L"L12 Hbf", L"for now disabled", L"Am Markt"};
    for (int i = 1; i < 5; ++i)
        CHECK(textOf(monitorLabel(main, i)) == monitor[i]);
    CHECK(textOf(statusLabel(main)) == L"Compound was prepared. Data can be received.");

    const wchar_t *captions[] = {L"only indicator lights", L"only Gauges", L"IBIS", L"Printer", L"interior display",
                                 L"indicator lights and gauges"};
    const wchar_t *ports[] = {L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8"};
    for (int row = 1; row <= 6; ++row) {
        Row r("row " + std::to_string(row));
        CHECK(controlAt(main, L"Static", 158, kRowTop[row - 1]) != nullptr);
        CHECK(textOf(controlAt(main, L"Static", 158, kRowTop[row - 1])) == captions[row - 1]);
        HWND box = portBox(main, row);
        HWND check = onOff(main, row);
        CHECK(box && check);
        CHECK(textOf(box) == ports[row - 1]);
        // Each port box lists 20 entries, and entry 19, the last, is COM20.
        CHECK_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 20LL);
        wchar_t item[16] = {};
        SendMessageW(box, CB_GETLBTEXT, 19, reinterpret_cast<LPARAM>(item));
        CHECK(std::wstring(item) == L"COM20");
        CHECK(textOf(check) == L"on/off");
        CHECK_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
        // Only rows 1, 2 and 6, whose ports COM3, COM4 and COM8 have boards, are enabled; rows 3
        // to 5 show box and tick disabled.
        const bool userRow = row == 1 || row == 2 || row == 6;
        CHECK_EQ(bool(IsWindowEnabled(box)), userRow);
        CHECK_EQ(bool(IsWindowEnabled(check)), userRow);
        CHECK(textOf(rowStatus(main, row)) == L"disabled");
        // The box without its outer frame.
        RECT br = placeOf(box);
        // The window region is one rectangle 2 pixels in on every side: a box 100 by 24 gives 2,
        // 2, 98, 22.
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        CHECK_EQ(GetWindowRgn(box, rgn), SIMPLEREGION);
        RECT inner{};
        GetRgnBox(rgn, &inner);
        DeleteObject(rgn);
        CHECK_EQ(inner.left, 2L);
        CHECK_EQ(inner.top, 2L);
        CHECK_EQ(inner.right, br.right - br.left - 2);
        CHECK_EQ(inner.bottom, br.bottom - br.top - 2);
    }
    const wchar_t *intervals[] = {L"500", L"1000", L"1500"};
    for (int i = 0; i < 3; ++i) {
        HWND field = controlAt(main, L"Edit", 469, kRowTop[2 + i]);
        CHECK(field != nullptr);
        CHECK(textOf(field) == intervals[i]);
        CHECK(!IsWindowEnabled(field));
    }
    HWND save = controlByCaption(main, L"Button", L"save");
    CHECK(save != nullptr);
    const RECT sv = placeOf(save);
    // save spans 512, 394 to 617, 419, 105 by 25 pixels, inside the client area.
    CHECK(sv.left == 512 && sv.top == 394 && sv.right == 617 && sv.bottom == 419);
    for (const wchar_t *caption : {L"connect", L"disconnect"})
        CHECK(controlByCaption(main, L"Button", caption) != nullptr);
    CHECK(placeOf(controlByCaption(main, L"Button", L"connect")).left == 28);
    CHECK(placeOf(controlByCaption(main, L"Button", L"disconnect")).top == 120);
    for (const wchar_t *caption : {L"Server - Status", L"connection options", L"Intervall", L"control monitor",
                                   L"VESKA Server", L"indicator lights:", L"gauges:", L"IBIS:", L"Printer:",
                                   L"interior display:"})
        CHECK(controlByCaption(main, L"Static", caption) != nullptr);
    // The keyboard-only buttons: beyond the client area, visible, enabled, in
    // the Tab order.
    for (const wchar_t *caption : {L"Button4", L"Button6", L"Button7"}) {
        HWND b = controlByCaption(main, L"Button", caption);
        CHECK(b != nullptr);
        // x 633 is the client width, so these buttons lie outside the visible area and are reached
        // only by keyboard.
        CHECK(placeOf(b).left >= 633);
        CHECK(IsWindowVisible(b) && IsWindowEnabled(b));
        CHECK(GetWindowLongPtrW(b, GWL_STYLE) & WS_TABSTOP);
    }
}

VESKA_TEST(dataStringReachesThreeBoards)
{
    Boards boards;
    CHECK(boards.present());
    Server server(tempFolder(L"boards"), &kSettings);
    CHECK(server.start());
    HWND main = server.shownMain();
    // Marks taken before any tick, so each waitSince counts only bytes written from switch-on
    // onward.
    const std::size_t m3 = boards.mark("com3"), m4 = boards.mark("com4"), m8 = boards.mark("com8");
    for (int row : {1, 2, 6})
        CHECK(setChecked(onOff(main, row), true));
    // Ticking writes the switch-on string: 64 bytes on row 1, 72 on rows 2 and 6.
    CHECK(boards.waitSince("com3", m3, 64) == kInit);
    CHECK(boards.waitSince("com4", m4, 72) == kInit72);
    CHECK(boards.waitSince("com8", m8, 72) == kInit72);
    for (int row : {1, 2, 6}) {
        CHECK_EQ(SendMessageW(onOff(main, row), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
        CHECK(textOf(rowStatus(main, row)) == L"connect");
    }
    Client client;
    CHECK(client.connected());
    CHECK(client.send(dataString()));
    // Each board gets only its fields after the switch-on bytes: row 1 the lights, row 2 the
    // gauges, row 6 lights then gauges.
    CHECK(boards.waitSince("com3", m3, 64 + kLights.size()) == kInit + kLights);
    CHECK(boards.waitSince("com4", m4, 72 + kGauges.size()) == kInit72 + kGauges);
    CHECK(boards.waitSince("com8", m8, 72 + kLights.size() + kGauges.size()) == kInit72 + kLights + kGauges);
    CHECK(textOf(monitorLabel(main, 0)) == std::wstring(kLights.begin(), kLights.end()));

    // Row 1 off: its port closes, rows 2 and 6 go on; nothing at switch-off.
    CHECK(setChecked(onOff(main, 1), false));
    CHECK(waitFor([&] { return textOf(rowStatus(main, 1)) == L"disabled"; }));
    // A shorter record without ZX still goes out: row 6 gets A1u1, lights before gauges, 4 bytes,
    // and row 2 gets u1.
    CHECK(client.send("BX;\"u1\";\"A1\";i;p;\"d\";"));
    CHECK(boards.waitSince("com8", m8, 72 + kLights.size() + kGauges.size() + 4).ends_with("A1u1"));
    CHECK(boards.waitSince("com4", m4, 72 + kGauges.size() + 2).ends_with("u1"));
    // Row 1 got nothing more, neither at the untick nor from the short record.
    CHECK_EQ(boards.since("com3", m3), kInit + kLights);

    // Closing the window ends the program and writes nothing to the boards.
    PostMessageW(main, WM_CLOSE, 0, 0);
    CHECK(server.ended(10000));
    // Gives late bytes time to arrive before the final comparison.
    pause(300);
    CHECK_EQ(boards.since("com8", m8), kInit72 + kLights + kGauges + "A1u1");
}

VESKA_TEST(portThatDoesNotExist)
{
    Server server(tempFolder(L"noport"), &kSettings);
    CHECK(server.start());
    HWND main = server.shownMain();
    setBoxText(portBox(main, 2), L"COM19");
    CHECK(setChecked(onOff(main, 2), true));
    // takeBox returns the message box text; 2 is the Windows error code for a file that is not
    // found.
    CHECK_EQ(server.takeBox(), std::wstring(L"Unable to open com port (Error: 2)"));
    CHECK(server.lastBoxCaption() == kBoxCaption);
    // The row stays ticked with "connect".
    CHECK_EQ(SendMessageW(onOff(main, 2), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    CHECK(textOf(rowStatus(main, 2)) == L"connect");
    CHECK(setChecked(onOff(main, 2), false));
    CHECK(waitFor([&] { return textOf(rowStatus(main, 2)) == L"disabled"; }));
    // Unticking a row whose port never opened shows no further box within 500 ms.
    CHECK(server.takeBox(500).empty());
    // "Button4" with row 1 off.
    click(controlByCaption(main, L"Button", L"Button4"));
    // With row 1's port closed, Button4 answers with this box.
    CHECK_EQ(server.takeBox(), std::wstring(L"Port Not Open."));
}

VESKA_TEST(settingsRoundTrip)
{
    Server server(tempFolder(L"settings"), &kSettings);
    CHECK(server.start());
    HWND main = server.shownMain();
    setBoxText(portBox(main, 1), L"COM14");
    // A port name of 40000 characters, which must be saved whole.
    setBoxText(portBox(main, 6), std::wstring(40000, L'p'));
    click(controlByCaption(main, L"Button", L"save"));
    std::string expected = kSettings;
    expected.replace(expected.find("COM3\r\n"), 4, "COM14");
    expected.replace(expected.find("COM8\r\n"), 4, std::string(40000, 'p'));
    CHECK(waitFor([&] { return readBytes(server.cfg()) == expected; }));
    CHECK(server.takeBox(300).empty());
    // Saved with CR LF whatever the file had.
    std::string lf = kSettings;
    // Turns each CR LF into LF, giving a file with other line ends than the server writes.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.replace(at, 2, "\n");
    writeBytes(server.cfg(), lf);
    PostMessageW(main, WM_CLOSE, 0, 0);
    CHECK(server.ended(10000));
    // Closing does not save, so the LF file stays as written.
    CHECK(readBytes(server.cfg()) == lf);   // nothing saved on the way out
    CHECK(server.start());
    main = server.shownMain();
    CHECK(textOf(portBox(main, 2)) == L"COM4");
    click(controlByCaption(main, L"Button", L"save"));
    // Save rewrites the file with CR LF and gives kSettings exactly, last line still without a
    // line end.
    CHECK(waitFor([&] { return readBytes(server.cfg()) == kSettings; }));
}

VESKA_TEST(tavoserGetsItsParameterText)
{
    Server server(tempFolder(L"tavoser"), &kSettings);
    // The copied Tavoser.exe is expected to write each call with its arguments and folder to
    // tavoser-calls.txt, which is read below.
    fs::copy_file(fs::path(VESKA_TAVOSER_STANDIN), server.folder() / L"Tavoser.exe");
    CHECK(server.start());
    HWND main = server.shownMain();
    Client client;
    CHECK(client.connected());
    // Windows-1252 bytes, as the plugin sends them.
    CHECK(client.send(dataString("\"M\xfcnchen Hbf; Gleis 2\"")));
    // Byte 0xFC appears as U+00FC, and the semicolon inside the quotes stays part of the field.
    CHECK(waitFor([&] { return textOf(monitorLabel(main, 4)) == L"M\u00fcnchen Hbf; Gleis 2"; }));
    click(controlByCaption(main, L"Button", L"Button7"));
    const fs::path calls = server.folder() / L"tavoser-calls.txt";
    // Allows 15 s for the call file to get content.
    CHECK(waitFor([&] { return !readBytes(calls).empty(); }, 15000));
    const std::wstring wide = server.folder().wstring();
    // No character needs more than three UTF-8 bytes per UTF-16 unit, so the buffer is large
    // enough; it is then cut to the length written.
    std::string folder(wide.size() * 3, '\0');
    folder.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), folder.data(),
                                             int(folder.size()), nullptr, nullptr)));
    CHECK_EQ(readBytes(calls), "[COM7 \"zI6M\xc3\xbcnchen Hbf; Gleis 2\"] in [" + folder + "]\n");
}

VESKA_TEST(withoutSettingsFile)
{
    // nullptr leaves the folder without a settings file.
    Server server(tempFolder(L"nosettings"), nullptr);
    CHECK(server.start());
    // The box comes before the splash window shows.
    const std::wstring box = server.takeBox(15000);
    CHECK(box.starts_with(L"Datei " + server.cfg().wstring() + L" kann nicht ge\u00f6ffnet werden. "));
    HWND splash = server.splash();
    HWND main = server.main();
    CHECK(waitFor([&] { return IsWindowVisible(splash); }));
    CHECK(waitFor([&] { return IsWindowVisible(main); }));
    // Without settings the server does not listen until connect is clicked.
    CHECK(textOf(statusLabel(main)) == L"not connect");
    CHECK(textOf(portBox(main, 1)).empty());
    CHECK(textOf(controlAt(main, L"Edit", 469, kRowTop[2])) == L"Edit13");
    click(controlByCaption(main, L"Button", L"connect"));
    CHECK(waitFor([&] { return textOf(statusLabel(main)) == L"Compound was prepared. Data can be received."; }));
    Client client;
    CHECK(client.connected());
    click(controlByCaption(main, L"Button", L"disconnect"));
    CHECK(waitFor([&] { return textOf(statusLabel(main)) == L"not connect"; }));
    // With no file there, "save" writes a whole one.
    setBoxText(portBox(main, 1), L"COM3");
    click(controlByCaption(main, L"Button", L"save"));
    CHECK(waitFor([&] {
        return readBytes(server.cfg()) == "\r\n\r\n\r\n\r\nCOM3\r\n\r\n\r\n\r\n\r\n\r\nEdit11\r\nEdit12\r\nEdit13\r\nEdit14\r\nEdit15";
    }));
}

VESKA_TEST(keyboardOnlyButtonReachedWithTab)
{
    Server server(tempFolder(L"keyboard"), &kSettings);
    // Returns early where later steps would need a window that is missing.
    if (!CHECK(server.start()))
        return;
    HWND main = server.shownMain();
    HWND button6 = controlByCaption(main, L"Button", L"Button6");
    if (!CHECK(main && button6))
        return;
    // As a user: the window active, Tab until "Button6" has the focus, then
    // Space, which closes the main window and ends the program.
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    // Asks for the server's GUI thread focus, since GetFocus reports only the calling thread's.
    const auto focus = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    };
    const auto key = [&](WORD vk) {
        if (GetForegroundWindow() != main)
            SetForegroundWindow(main);
        // Keys go to the focused control, or to main when the server's thread has no focus.
        HWND target = focus() ? focus() : main;
        // Scan code in bits 16 to 23 and repeat count 1 in bit 0; the key-up also sets bits 30 and
        // 31, key previously down and being released.
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, vk, 1 | scan);
        PostMessageW(target, WM_KEYUP, vk, 1 | scan | static_cast<LPARAM>(0xC0000000u));
        // Lets the server handle each key before the next focus query.
        pause(60);
    };
    SetForegroundWindow(main);
    pause(200);
    // At most 40 Tabs through the Tab order before giving up on Button6.
    for (int i = 0; i < 40 && focus() != button6; ++i)
        key(VK_TAB);
    if (!CHECK(focus() == button6))
        return;
    key(VK_SPACE);
    CHECK(server.ended(10000));
}

VESKA_TEST(portTakenByAnotherProgram)
{
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    // Another socket listens on port 44044 first, so the server's own bind there fails.
    SOCKET other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(44044);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    CHECK(bind(other, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
    CHECK(listen(other, 5) == 0);
    Server server(tempFolder(L"taken"), &kSettings);
    CHECK(server.start());
    const std::wstring box = server.takeBox(15000);
    // 10048 is the Windows Sockets code for an address already in use.
    CHECK(box.starts_with(L"Windows-Socket-Fehler: "));
    CHECK(box.ends_with(L" (10048), auf API 'bind'"));
    HWND main = server.shownMain();
    CHECK(textOf(statusLabel(main)) == L"not connect");
    // Freeing the port lets connect bind it now.
    closesocket(other);
    click(controlByCaption(main, L"Button", L"connect"));
    CHECK(waitFor([&] { return textOf(statusLabel(main)) == L"Compound was prepared. Data can be received."; }));
    WSACleanup();
}

int main(int argc, char **argv) { return veska::wintest::runAll(argc, argv); }
