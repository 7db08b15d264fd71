// The plugin window's 100 ms refresh pass under Wine, as the simulator's
// message loop meets it: the dispatch of the window's timer message, timed,
// after frames in which every value the window shows changed. Frames run at
// 60 a second with the plugin's 64-bit twin connected to a listener here.
// Beside the experimental mode's pass (the lights page in view), a bare
// window with 32 edit fields in view sets each lamp's new text on its own
// 100 ms timer: the least that showing those values costs.
#include "bench/wine_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace veska;
using veska::bench::now;

namespace {

struct Figures
{
    double median, p99, max;
};

Figures figuresOf(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[std::min(us.size() - 1, std::size_t(double(us.size()) * q))]; };
    return {at(0.5), at(0.99), us.back()};
}

bool isPluginWindow(HWND hwnd)
{
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return std::wcscmp(name, L"TForm1") == 0;
}

// The bare window: the lamps' texts, set when they changed.
struct BareForm
{
    HWND window = nullptr;
    HWND edits[32] = {};
    std::wstring shown[32];
    int values[32] = {};

    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<BareForm *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_TIMER && self) {
            for (int k = 0; k < 32; ++k) {
                std::wstring text = std::to_wstring(self->values[k]);
                if (text != self->shown[k]) {
                    SetWindowTextW(self->edits[k], text.c_str());
                    self->shown[k] = std::move(text);
                }
            }
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void create()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BareForm";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, L"BareForm", L"bare", WS_OVERLAPPED | WS_CAPTION, 0, 0, 840, 300, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        for (int k = 0; k < 32; ++k) {
            edits[k] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                       10 + 195 * (k / 8), 10 + 24 * (k % 8), 12, 20, window, nullptr,
                                       wc.hInstance, nullptr);
            SendMessageW(edits[k], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        SetTimer(window, 1, 100, nullptr);
    }
};

BareForm bare;

// A control of the plugin window by its ID, on whichever page it lies.
HWND controlById(HWND top, int id)
{
    struct Search
    {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM p) -> BOOL {
            auto *s = reinterpret_cast<Search *>(p);
            if (GetDlgCtrlID(hwnd) != s->id)
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The simulator's loop for `seconds`; the refresh passes timed into `us`,
// the bare window's into `bareUs`. Without `deliver` no frames come.
void loop(double seconds, const simhost::PluginExports &x, int &frame, std::vector<double> *us,
          std::vector<double> *bareUs = nullptr, bool deliver = true)
{
    const double end = now() + seconds;
    double due = now();
    std::vector<std::wstring> strings(6);
    while (now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            const bool timed = us && msg.message == WM_TIMER && isPluginWindow(msg.hwnd);
            const bool bareTimed = bareUs && msg.message == WM_TIMER && msg.hwnd == bare.window;
            const double start = timed || bareTimed ? now() : 0;
            DispatchMessageW(&msg);
            if (timed)
                us->push_back((now() - start) * 1e6);
            if (bareTimed)
                bareUs->push_back((now() - start) * 1e6);
        }
        if (!deliver || now() < due) {
            Sleep(1);
            continue;
        }
        due += 1.0 / 60;
        ++frame;
        // Every shown value moves from one pass to the next: each frame gives
        // each lamp and gauge a new value.
        for (unsigned short i = 0; i < 55; ++i) {
            float value = i < 32 ? float((frame + i) % 9) : i >= 42 && i < 50 ? float(frame % 1000) : float(frame % 90);
            if (i == 50)
                value = 1;
            bool write = false;
            x.accessVariable(i, &value, &write);
            if (i < 32)
                bare.values[i] = int(value);
        }
        for (unsigned short i = 0; i < 6; ++i) {
            strings[i] = L"Text " + std::to_wstring(frame);
            bool write = true;
            x.accessStringVariable(i, strings[i].data(), &write);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (!wintest::takeInsideFlag(args))
        return wintest::runInSimulatorFolder(args);
    double seconds = 20;
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (std::strcmp(args[i], "--seconds") == 0)
            seconds = std::max(1.0, std::atof(args[i + 1]));

    const SOCKET listener = bench::listenOnServerPort(1);
    simhost::PluginExports x;
    if (listener == INVALID_SOCKET || !bench::loadPlugin(x))
        return 1;
    x.start(nullptr);
    const SOCKET peer = bench::acceptOne(listener, true);
    if (peer == INVALID_SOCKET) {
        std::printf("the plugin did not connect\n");
        return 1;
    }
    u_long nonBlocking = 1;
    ioctlsocket(peer, FIONBIO, &nonBlocking);
    HWND window = FindWindowW(L"TForm1", nullptr);

    int frame = 0;
    std::printf("the plugin window's refresh pass, every shown value changed (Wine, 64-bit twin):\n");
    const struct
    {
        const char *what;
        int show;
        bool experimental;
    } modes[] = {{"window shown", SW_SHOW, false}, {"window hidden", SW_HIDE, false},
                 {"experimental", SW_SHOW, true}};
    bare.create();
    for (const auto &mode : modes) {
        ShowWindow(window, mode.show);
        ShowWindow(bare.window, mode.experimental ? SW_SHOWNA : SW_HIDE);
        if (mode.experimental)
            SendMessageW(GetDlgItem(window, 3003), BM_CLICK, 0, 0);
        loop(1, x, frame, nullptr);   // settles
        std::vector<double> us, bareUs;
        const double began = now();
        // The listener drains the plugin's strings as it goes.
        while (now() - began < seconds) {
            loop(0.5, x, frame, &us, mode.experimental ? &bareUs : nullptr);
            char sink[65536];
            while (recv(peer, sink, sizeof sink, 0) > 0)
                ;
        }
        const Figures f = figuresOf(us);
        std::printf("  %-14s %zu passes: median %8.1f us, 99th %8.1f us, max %8.1f us\n", mode.what, us.size(),
                    f.median, f.p99, f.max);
        if (!mode.experimental)
            continue;
        const Figures b = figuresOf(bareUs);
        std::printf("  %-14s %zu passes: median %8.1f us, 99th %8.1f us, max %8.1f us; ratio of the medians %.2f\n",
                    "bare window", bareUs.size(), b.median, b.p99, b.max, f.median / b.median);
        // With the frames stopped, both show the same lamp texts (the
        // channels whose text is the value itself).
        loop(0.5, x, frame, nullptr, nullptr, false);
        int same = 0, compared = 0;
        for (int k = 0; k < 31; ++k) {
            if (k == 25 || (k >= 27 && k <= 29))
                continue;
            ++compared;
            wchar_t text[16] = {};
            GetWindowTextW(controlById(window, 1057 + k), text, 16);
            same += bare.shown[k] == text ? 1 : 0;
        }
        std::printf("  lamp fields equal in both: %d of %d\n", same, compared);
    }
    x.finalize();
    bench::pumpMessages();
    closesocket(peer);
    closesocket(listener);
    return 0;
}
