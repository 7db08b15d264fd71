// QRW.exe -> VESKA Server.exe -> a board, all under Wine: the real programs
// driven from outside, the board a pseudo-terminal linked as COM8 (tools/
// boards), whose bytes this program reads from the record file.
#include "tests/server/win32/server_driver.h"
#include "tests/win32/qrw_driver.h"

#include <string>

using namespace veska;
using namespace veska::wintest;
using namespace veska::wintest::qrw;

namespace {

// Row 6 ("indicator lights and gauges") on COM8.
const std::string kServerSettings = "\r\n\r\n\r\nCOM4\r\nCOM3\r\nCOM5\r\nCOM6\r\nCOM7\r\nCOM8\r\n\r\n500\r\n500\r\n500\r\n"
                                    "1000\r\n500";

std::string lampsWith(std::initializer_list<int> channels)
{
    std::string lamps(kInitPattern);
    for (int k : channels)
        lamps[1 + 2 * k] = '1';
    return lamps;
}

} // namespace

VESKA_TEST(boardGetsWhatQrwSends)
{
    Boards boards;
    if (!CHECK(boards.present()))
        return;
    Server server(tempFolder(L"e2e-qrw"), &kServerSettings);
    if (!CHECK(server.start()))
        return;
    HWND main = server.shownMain();
    if (!CHECK(main))
        return;
    const std::size_t mark = boards.mark("com8");
    click(onOff(main, 6));
    CHECK(waitFor([&] { return SendMessageW(onOff(main, 6), BM_GETCHECK, 0, 0) == BST_CHECKED; }));

    Qrw sender(kDefaults);
    if (!CHECK(sender.ok()))
        return;
    sender.click(sender.lamp(0));
    sender.click(sender.lamp(31));
    sender.type(sender.field(gaugeField(0, 4)), L"37");   // row x
    sender.press(L"Connect");

    // The row's board gets the lamps, then the gauges, of each data string.
    const std::string first = lampsWith({0, 31}) + "u2v5w4x37y40z6t0";
    CHECK(waitFor([&] { return boards.since("com8", mark).find(first) != std::string::npos; }, 20000));
    // The control monitor shows them too.
    CHECK(waitFor([&] { return textOf(monitorLabel(main, 1)) == L"u2v5w4x37y40z6t0"; }));
    CHECK(textOf(monitorLabel(main, 0)) == std::wstring(first.begin(), first.begin() + 64));

    // One sweep step: every gauge one above its minimum.
    sender.type(sender.field(kIntervalField), L"300");
    sender.press(L"Start / Stop");
    const std::string step = lampsWith({0, 31}) + "u3v6w5x2y41z7t1";
    CHECK(waitFor([&] { return boards.since("com8", mark).find(step) != std::string::npos; }, 20000));
    CHECK(openBoxes(sender.pid()).empty());
}

VESKA_TEST_MAIN_HERE()
