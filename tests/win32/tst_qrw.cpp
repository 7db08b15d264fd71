// QRW.exe under Wine, from outside: started in a program folder of its own,
// its window found by class and caption, its controls by class, caption and
// position, clicked with BM_CLICK, typed into, keyed with Tab and Space; its
// boxes read and closed. The test listens on 127.0.0.1:44044 and reads the
// data strings byte for byte.
#include "tests/win32/harness.h"
#include "tests/win32/qrw_driver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace veska;
using namespace veska::wintest;
using namespace veska::wintest::qrw;
namespace fs = std::filesystem;

namespace {

const std::string kInitial = "BX;\"u0v0w0x0y0z0t0\";" + veska::quoted(kInitPattern) + ";0;0;\"0\";";

bool receivedAtLeast(Listener &server, std::size_t strings, int limitMs = 10000)
{
    return waitFor([&] { return dataStrings(server.received()).size() >= strings; }, limitMs);
}

// "Connect", then the first data string at the listener.
bool connectAndWait(Qrw &qrw, Listener &server)
{
    qrw.press(L"Connect");
    return receivedAtLeast(server, 1);
}

} // namespace

VESKA_TEST(windowHasItsCaptionAndGeometry)
{
    Qrw qrw;
    if (!CHECK(qrw.ok()))
        return;
    CHECK_EQ(text(qrw.form()), std::wstring(kCaption));
    const SIZE client = clientSize(qrw.form());
    CHECK_EQ(client.cx, 765L);
    CHECK_EQ(client.cy, 364L);
    const LONG_PTR style = GetWindowLongPtrW(qrw.form(), GWL_STYLE);
    CHECK(style & WS_SYSMENU);
    CHECK(!(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)));
    // The task bar entry carries the application title.
    HWND owner = GetWindow(qrw.form(), GW_OWNER);
    CHECK_EQ(text(owner), std::wstring(kTitle));
    // Centred on the screen.
    RECT r{};
    GetWindowRect(qrw.form(), &r);
    CHECK(std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1);
    CHECK(std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1);

    // Four columns of eight lamp boxes in the frame at (16, 94).
    const struct { int channel; POINT at; } lamps[] = {{0, {24, 111}}, {7, {24, 251}}, {8, {104, 111}},
                                                       {25, {264, 131}}, {26, {264, 151}}, {31, {264, 251}}};
    for (const auto &l : lamps) {
        Row row("channel " + std::to_string(l.channel));
        HWND box = qrw.lamp(l.channel);
        if (!CHECK(box))
            continue;
        const RECT at = placeIn(qrw.form(), box);
        CHECK_EQ(at.left, l.at.x);
        CHECK_EQ(at.top, l.at.y);
        CHECK(GetWindowLongPtrW(box, GWL_STYLE) & BS_LEFTTEXT);
        CHECK(!checked(box));
    }
    for (int row = 0; row < kGaugeChannels; ++row)
        for (int column = 0; column < 3; ++column)
            CHECK(qrw.field(gaugeField(column, row)));
    CHECK_EQ(text(qrw.field(kAddressField)), std::wstring(L"127.0.0.1"));
    CHECK_EQ(text(qrw.field(kIntervalField)), std::wstring(L"100"));
    for (const wchar_t *caption : {L"all /none", L"Start / Stop", L"Connect", L"Disconnect", L"Save settings"})
        CHECK(IsWindowVisible(qrw.button(caption)));

    // The hidden button: real, enabled, visible, placed below the client area.
    HWND hidden = qrw.button(L"Send Datastring");
    if (CHECK(hidden)) {
        const RECT at = placeIn(qrw.form(), hidden);
        CHECK_EQ(at.left, 15L);
        CHECK_EQ(at.top, 466L);
        CHECK_EQ(at.right - at.left, 733L);
        CHECK_EQ(at.bottom - at.top, 31L);
        CHECK(IsWindowVisible(hidden) && IsWindowEnabled(hidden));
        CHECK(GetWindowLongPtrW(hidden, GWL_STYLE) & WS_TABSTOP);
    }
    CHECK(openBoxes(qrw.pid()).empty());

    // Closing the window ends the program.
    PostMessageW(qrw.form(), WM_CLOSE, 0, 0);
    CHECK(qrw.ended(10000));
}

VESKA_TEST(nothingGoesOutBeforeConnect)
{
    Listener server;
    Qrw qrw;
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    qrw.click(qrw.lamp(0));
    qrw.press(L"all /none");
    qrw.press(L"Send Datastring");
    qrw.press(L"Start / Stop");
    Sleep(500);
    CHECK_EQ(server.connections(), 0);
    CHECK(server.received().empty());
    CHECK(openBoxes(qrw.pid()).empty());
}

VESKA_TEST(senderEvery100msAfterConnect)
{
    Listener server;
    Qrw qrw;
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    qrw.press(L"Connect");
    const ULONGLONG began = GetTickCount64();
    CHECK(receivedAtLeast(server, 10));
    const ULONGLONG took = GetTickCount64() - began;
    const std::string got = server.received();
    const std::vector<std::string> strings = dataStrings(got);
    // Byte for byte: the same string again and again, nothing between.
    std::string expected;
    for (std::size_t i = 0; i < strings.size(); ++i)
        expected += kInitial;
    CHECK_EQ(got, expected);
    CHECK_EQ(server.connections(), 1);
    std::printf("  %zu data strings in %llu ms after Connect\n", strings.size(), took);
}

VESKA_TEST(lampsAndGaugeValuesShowInTheNextString)
{
    Listener server;
    Qrw qrw;
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    CHECK(connectAndWait(qrw, server));
    qrw.click(qrw.lamp(0));
    qrw.type(qrw.field(gaugeField(0, 4)), L"37");   // row x
    qrw.type(qrw.field(gaugeField(0, 0)), L"5");    // row t goes last
    qrw.settle();
    std::string lamps = veska::quoted(kInitPattern);
    lamps[2] = '1';
    const std::string expected = "BX;\"u0v0w0x37y0z0t5\";" + lamps + ";1;1;\"1\";";
    CHECK(waitFor([&] { return server.received().find(expected) != std::string::npos; }));
}

VESKA_TEST(allNoneTicksThenUnticksAll)
{
    Listener server;
    Qrw qrw;
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    CHECK(connectAndWait(qrw, server));
    std::string allOn;
    for (int k = 0; k < kLightChannels; ++k)
        allOn += std::string(1, lightLetter(k)) + "1";
    const std::string on = "BX;\"u0v0w0x0y0z0t0\";" + veska::quoted(allOn) + ";1;1;\"1\";";

    qrw.press(L"all /none");
    int ticked = 0;
    for (int k = 0; k < kLightChannels; ++k)
        ticked += checked(qrw.lamp(k));
    CHECK_EQ(ticked, kLightChannels);
    CHECK(waitFor([&] { return server.received().find(on) != std::string::npos; }));

    qrw.press(L"all /none");
    for (int k = 0; k < kLightChannels; ++k)
        ticked -= checked(qrw.lamp(k));
    CHECK_EQ(ticked, kLightChannels);
    server.clear();
    CHECK(receivedAtLeast(server, 3));
    CHECK_EQ(dataStrings(server.received()).back(), kInitial);
}

// "Send Datastring" reached with Tab and pressed with Space or Enter. QRW
// takes a timer tick only when no posted message waits, so the strings sent
// between two marks typed into t are the button's.
VESKA_TEST(sendDatastringByTabAndSpaceOrEnterSendsTwo)
{
    Listener server;
    Qrw qrw;
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    // The first in the Tab order has the focus at start; once round the
    // window (32 lamps, "all /none", 21 gauge fields, the interval,
    // "Start / Stop", the address and three buttons) it has it again.
    HWND send = qrw.button(L"Send Datastring");
    qrw.activate();
    CHECK(qrw.focus() == send);
    std::vector<HWND> order;
    do {
        qrw.key(VK_TAB);
        order.push_back(qrw.focus());
    } while (order.back() != send && order.size() < 80);
    if (CHECK_EQ(order.size(), std::size_t(61))) {
        CHECK(order[0] == qrw.lamp(0));
        CHECK(order[31] == qrw.lamp(31));
        CHECK(order[32] == qrw.button(L"all /none"));
        CHECK(order[33] == qrw.field(gaugeField(0, 0)));
        CHECK(order[54] == qrw.field(kIntervalField));
        CHECK(order[55] == qrw.button(L"Start / Stop"));
        CHECK(order[56] == qrw.field(kAddressField));
        CHECK(order[59] == qrw.button(L"Save settings"));
    }

    // "Connect" takes the focus; Tab until "Send Datastring" has it again.
    CHECK(connectAndWait(qrw, server));
    qrw.activate();
    int tabs = 0;
    while (qrw.focus() != send && tabs < 80) {
        qrw.key(VK_TAB);
        ++tabs;
    }
    if (!CHECK(qrw.focus() == send))
        return;
    CHECK_EQ(tabs, 3);

    // Each key once, between two marks typed into t: the strings with the
    // first mark are the button's.
    HWND t = qrw.field(gaugeField(0, 0));
    const struct { WORD key; const char *name; wchar_t marks[2]; } presses[] = {
        {VK_SPACE, "Space", {L'7', L'8'}}, {VK_RETURN, "Enter", {L'5', L'6'}}};
    for (const auto &p : presses) {
        Row row(p.name);
        // The keys go to the active window, which has the focus where it was left.
        qrw.activate();
        if (!CHECK(qrw.focus() == send))
            continue;
        const std::wstring was = text(t);
        SendMessageW(t, EM_SETSEL, was.size(), was.size());
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(p.key, MAPVK_VK_TO_VSC)) << 16;
        // Right after a tick of the 100 ms sender: the next one is far off.
        const std::size_t before = server.received().size();
        waitFor([&] { return server.received().size() > before; });
        if (GetForegroundWindow() != qrw.form())
            qrw.activate();
        PostMessageW(t, WM_CHAR, p.marks[0], 1);
        PostMessageW(send, WM_KEYDOWN, p.key, 1 | scan);
        PostMessageW(send, WM_KEYUP, p.key, 1 | scan | static_cast<LPARAM>(0xC0000000u));
        PostMessageW(t, WM_CHAR, p.marks[1], 1);
        qrw.settle();
        CHECK(qrw.focus() == send);
        const std::string during(was.begin(), was.end());
        const std::string after = during + char(p.marks[0]) + char(p.marks[1]);
        CHECK_EQ(text(t), std::wstring(after.begin(), after.end()));
        CHECK(waitFor([&] { return server.received().find("t" + after + "\"") != std::string::npos; }));

        const std::string pressed = "BX;\"u0v0w0x0y0z0t" + during + char(p.marks[0]) + "\";"
                                    + veska::quoted(kInitPattern) + ";0;0;\"0\";";
        const std::string got = server.received();
        const std::size_t first = got.find(pressed);
        if (!CHECK(first != std::string::npos))
            continue;
        CHECK_EQ(got.substr(first, 2 * pressed.size() + 3), pressed + pressed + "BX;");
        CHECK_EQ(got.find(pressed, first + 2 * pressed.size()), std::string::npos);
    }
}

VESKA_TEST(sweepStepsWithEndTagAndDisconnectStopsOnlyIt)
{
    Listener server;
    // t sweeps 0..3, the others between their defaults.
    Qrw qrw("0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n3\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17");
    if (!CHECK(server.ok() && qrw.ok()))
        return;
    qrw.type(qrw.field(kIntervalField), L"60");
    CHECK(connectAndWait(qrw, server));
    qrw.press(L"Start / Stop");
    CHECK(waitFor([&] {
        std::size_t ticks = 0;
        for (const std::string &s : dataStrings(server.received()))
            ticks += s.size() > 2 && s.compare(s.size() - 2, 2, "ZX") == 0;
        return ticks >= 8;
    }));
    std::vector<std::string> ticks;
    for (const std::string &s : dataStrings(server.received()))
        if (s.size() > 2 && s.compare(s.size() - 2, 2, "ZX") == 0)
            ticks.push_back(s);
    // From "min." up to "max." and back in steps of one, every row on each tick.
    const auto shown = [](int minimum, int maximum, int tick) {
        const int period = 2 * (maximum - minimum), phase = tick % period;
        return std::to_string(phase <= maximum - minimum ? minimum + phase : maximum - (phase - (maximum - minimum)));
    };
    for (int i = 1; i <= 8 && i <= int(ticks.size()); ++i) {
        Row row("tick " + std::to_string(i));
        const std::string expected = "BX;\"u" + shown(2, 8, i) + "v" + shown(5, 20, i) + "w" + shown(4, 10, i) + "x"
                                     + shown(1, 10, i) + "y" + shown(40, 50, i) + "z" + shown(6, 17, i) + "t"
                                     + shown(0, 3, i) + "\";" + veska::quoted(kInitPattern) + ";0;0;\"0\";ZX";
        CHECK_EQ(ticks[i - 1], expected);
    }

    qrw.press(L"Disconnect");
    Sleep(150);   // a tick already on its way
    server.clear();
    CHECK(receivedAtLeast(server, 5));
    const std::string after = server.received();
    CHECK_EQ(after.find("ZX"), std::string::npos);
    CHECK_EQ(server.closedConnections(), 0);
    CHECK(openBoxes(qrw.pid()).empty());
}

VESKA_TEST(settingsReadAtStartAndSavedWhole)
{
    const std::string longMinimum(40000, '7');
    const std::string tail = "\r\nnot read\r\nlast";
    Qrw qrw(longMinimum + "\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17" + tail);
    if (!CHECK(qrw.ok()))
        return;
    CHECK(openBoxes(qrw.pid()).empty());
    const std::wstring longWide(longMinimum.begin(), longMinimum.end());
    CHECK(text(qrw.field(gaugeField(1, 0))) == longWide);
    CHECK(text(qrw.field(gaugeField(0, 0))) == longWide);   // the current value starts as its minimum
    CHECK_EQ(text(qrw.field(gaugeField(0, 5))), std::wstring(L"40"));
    CHECK_EQ(text(qrw.field(gaugeField(2, 6))), std::wstring(L"17"));

    qrw.type(qrw.field(gaugeField(2, 6)), L"99");
    qrw.type(qrw.field(gaugeField(1, 1)), L"K\u00fchl");
    qrw.press(L"Save settings");
    CHECK(openBoxes(qrw.pid()).empty());
    CHECK(readFile(qrw.settingsPath())
          == longMinimum + "\r\nK\xfchl\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n99" + tail);
}

VESKA_TEST(noSettingsFileThenSaveWritesFourteenLines)
{
    Qrw qrw(std::nullopt);
    if (!CHECK(qrw.ok()))
        return;
    const Box box = waitForBox(qrw.pid());
    CHECK_EQ(box.caption, std::wstring(kTitle));
    CHECK(box.text.rfind(L"Datei ", 0) == 0);
    CHECK(box.text.find(L"settings.cfg kann nicht ge\u00f6ffnet werden.") != std::wstring::npos);
    closeBox(box);
    CHECK_EQ(text(qrw.field(gaugeField(1, 5))), std::wstring(L"40"));
    CHECK_EQ(text(qrw.field(gaugeField(0, 5))), std::wstring(L"0"));
    qrw.press(L"Save settings");
    CHECK(readFile(qrw.settingsPath()) == "0\r\n2\r\n5\r\n4\r\n1\r\n40\r\n6\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17");
}

VESKA_TEST(connectWithoutServerThenWithOne)
{
    Qrw qrw;
    if (!CHECK(qrw.ok()))
        return;
    qrw.press(L"Connect");
    const Box refused = waitForBox(qrw.pid(), 10000);
    CHECK_EQ(refused.caption, std::wstring(kTitle));
    CHECK_EQ(refused.text, std::wstring(L"Asynchroner Socket-Fehler 10061."));
    closeBox(refused);

    Listener server;
    if (!CHECK(server.ok()))
        return;
    qrw.press(L"Connect");
    CHECK(receivedAtLeast(server, 3));
    CHECK_EQ(server.received().substr(0, kInitial.size()), kInitial);
    CHECK(openBoxes(qrw.pid()).empty());
}

VESKA_TEST(connectRefusals)
{
    const struct
    {
        const char *name;
        std::vector<std::wstring> addresses;   // typed and connected one after the other
        std::wstring box;                      // the one box, or empty
        bool sends;
    } cases[] = {
        {"empty address", {L""}, L"Keine Adresse angegeben.", false},
        {"other host while connected", {L"127.0.0.1", L"localhost"},
         L"Wert kann nicht ge\u00e4ndert werden, w\u00e4hrend der Socket aktiv ist.", true},
        {"same host, other case", {L"localhost", L"LocalHost"}, L"", true},
        {"name that does not resolve", {L"no-such-host.invalid"},
         L"Windows-Socket-Fehler: Der angegebene Host ist unbekannt (11001), auf API 'ASync Lookup'", false},
    };
    for (const auto &c : cases) {
        Row row(c.name);
        Listener server;
        Qrw qrw;
        if (!CHECK(server.ok() && qrw.ok()))
            continue;
        for (const std::wstring &address : c.addresses) {
            qrw.type(qrw.field(kAddressField), address);
            qrw.press(L"Connect");
            if (c.sends && &address == &c.addresses.front())
                CHECK(receivedAtLeast(server, 1));
        }
        if (c.box.empty()) {
            Sleep(300);
            CHECK(openBoxes(qrw.pid()).empty());
        } else {
            const Box box = waitForBox(qrw.pid(), 15000);
            CHECK_EQ(box.caption, std::wstring(kTitle));
            CHECK_EQ(box.text, c.box);
            closeBox(box);
        }
        CHECK_EQ(server.connections(), c.sends ? 1 : 0);
    }
}

VESKA_TEST_MAIN_HERE()
