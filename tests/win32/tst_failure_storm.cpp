// A storm of failures inside the plugin's exports: the non-blocking boxes
// wait in one queue on one box thread, so the simulator's thread never waits
// and the threads, windows and bytes stay bounded.
#include "common/boxes.h"
#include "tests/win32/tst_window_driver.h"
#include "win32/message_boxes.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>

using namespace veska::wintest;
using namespace veska::wintest::window;

namespace {

constexpr std::size_t kHofFileSwitchLine = 174;

int threadsOfThisProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    CloseHandle(snapshot);
    return n;
}

double nowUs()
{
    static const double perUs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1e6;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / perUs;
}

} // namespace

// The queue itself, in this program's own copy of the Win32 layer.
VESKA_TEST(boxesWaitInOneQueueAndShowOneAfterTheOther)
{
    veska::win32::installMessageBoxes(L"VESKA");
    const int threadsBefore = threadsOfThisProcess();
    std::vector<std::wstring> taken;
    for (int i = 0; i < 40; ++i) {
        const std::string text = "Fehler " + std::to_string(i);
        if (veska::offerError(text))
            taken.push_back(std::wstring(text.begin(), text.end()) + L".");
    }
    // Eight wait; a ninth may already be out of the queue and on the screen.
    CHECK(taken.size() == 8 || taken.size() == 9);
    CHECK(threadsOfThisProcess() <= threadsBefore + 1);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        Row row("box " + std::to_string(i));
        std::vector<Box> boxes;
        CHECK(waitFor([&] { return !(boxes = openBoxes()).empty(); }));
        if (!CHECK_EQ(boxes.size(), std::size_t(1)))
            break;
        CHECK_EQ(boxes[0].text, taken[i]);
        CHECK_EQ(boxes[0].caption, std::wstring(L"VESKA"));
        CHECK(boxes[0].errorIcon);
        closeBox(boxes[0]);
    }
    // Room again once they are shown.
    CHECK(veska::offerError("Noch ein Fehler"));
    CHECK(waitFor([] { return openBoxes().size() == 1; }));
    veska::win32::closeOpenBoxes();
    CHECK(openBoxes().empty());
    CHECK(waitFor([&] { return threadsOfThisProcess() <= threadsBefore; }));
}

// With the hof file switch "aus", a new line key without a stop list each
// frame: string index 0 fails with a new text every time.
VESKA_TEST(aThousandDistinctFailuresLeaveTheHostRunning)
{
    Listener server;
    CHECK(server.ok());
    closeAllBoxes();
    restoreDefaultSettings();
    setSettingsLine(kHofFileSwitchLine, "aus");
    static Host host;
    host.start();
    host.settle();
    CHECK(pluginWindow() != nullptr);
    closeAllBoxes();   // the connect may have had something to say

    const int threadsBefore = threadsOfThisProcess();
    int mostThreads = threadsBefore;
    std::size_t mostBoxes = 0;
    double longestUs = 0;
    int longestAt = -1;
    host.call([&] {
        veska::simhost::PluginExports x;
        if (!CHECK(x.resolve(GetModuleHandleW(L"VESKA.dll")) == nullptr))
            return;
        wchar_t stop[] = L"Haltestelle";
        for (int i = 0; i < 1000; ++i) {
            float line = float(5000 + i);
            bool write = false;
            const double t0 = nowUs();
            x.accessVariable(32, &line, &write);
            const double t1 = nowUs();
            x.accessStringVariable(0, stop, &write);
            const double t2 = nowUs();
            for (double us : {t1 - t0, t2 - t1}) {
                if (us > longestUs)
                    longestUs = us, longestAt = i;
            }
            if (i % 50 == 0) {
                mostThreads = std::max(mostThreads, threadsOfThisProcess());
                mostBoxes = std::max(mostBoxes, topLevelWindows(L"#32770").size());
            }
        }
    });
    host.settle();
    mostBoxes = std::max(mostBoxes, openBoxes().size());
    std::printf("  longest call %.0f us (frame %d), threads %d -> %d at most, boxes %zu at most\n", longestUs,
                longestAt, threadsBefore, mostThreads, mostBoxes);
    // No call waits on a box (that took 144 ms); the figure itself is
    // printed above, not held to a time.
    CHECK(longestUs < 50000);
    CHECK(mostThreads <= threadsBefore + 1);
    CHECK(mostBoxes <= 1);
    // The first failure is the one on the screen.
    const std::vector<Box> boxes = openBoxes();
    if (CHECK_EQ(boxes.size(), std::size_t(1)))
        CHECK(boxes[0].text.find(L"kann nicht ge\u00f6ffnet werden") != std::wstring::npos);

    // The host goes on: its window answers and the plugin finalizes.
    CHECK(pluginWindow() != nullptr);
    host.deliver(3, 1.0f);
    host.finalize();
    host.settle();
    closeAllBoxes();
}

VESKA_TEST_MAIN()
