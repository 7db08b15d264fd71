#include "simhost/host_window.h"

#include "simhost/plugin_folder.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace veska::simhost {
namespace {

constexpr wchar_t kClassName[] = L"VeskaSimhostWindow";
constexpr double kFrameSeconds = 1.0 / 60;

HWND label(HWND parent, const std::wstring &text, int y)
{
    HWND h = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 10, y, 400, 20, parent,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(h, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return h;
}

} // namespace

HostWindow::HostWindow(std::vector<LoadedPlugin> plugins) : plugins_(std::move(plugins))
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // the arrow
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);

    RECT r{0, 0, 420, 60};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&r, style, FALSE, 0);
    window_ = CreateWindowExW(0, kClassName, L"simhost - OMSI stand-in", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, this);
    std::wstring names;
    for (const LoadedPlugin &p : plugins_)
        names += (names.empty() ? L"" : L", ") + p.fileName;
    label(window_, L"Demo drive on line 101, route 2. Plugins: " + names, 8);
    status_ = label(window_, L"Frame 0", 32);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    QueryPerformanceFrequency(&frequency_);
}

HostWindow::~HostWindow()
{
    finalize();
    if (window_)
        DestroyWindow(window_);
}

LRESULT CALLBACK HostWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<HostWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(self));
    }
    auto *self = reinterpret_cast<HostWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (self)
            self->window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

double HostWindow::seconds() const
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - started_.QuadPart) / double(frequency_.QuadPart);
}

void HostWindow::run(long long quitAfterMs)
{
    for (LoadedPlugin &p : plugins_)
        p.exports.start(nullptr);
    QueryPerformanceCounter(&started_);

    double due = 0;
    for (;;) {
        // A plain loop, as the simulator's: the plugin's windows on this
        // thread get their messages here and handle Tab themselves.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                finalize();
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        double now = seconds();
        if (quitAfterMs >= 0 && now * 1000 >= double(quitAfterMs))
            break;
        if (now >= due) {
            frame(now);
            // After a stall (a modal box, a slow machine) go on from now
            // instead of catching up with a burst of frames.
            due = now - due > kFrameSeconds ? now + kFrameSeconds : due + kFrameSeconds;
            continue;
        }
        double wait = due - now;
        if (quitAfterMs >= 0)
            wait = std::min(wait, double(quitAfterMs) / 1000 - now);
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(wait * 1000) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    finalize();
}

void HostWindow::frame(double now)
{
    drive_.setTime(now);
    for (LoadedPlugin &p : plugins_) {
        const PluginExports &x = p.exports;
        const PluginList &list = p.list;
        for (std::size_t i = 0; i < list.variables.size(); ++i) {
            float value = drive_.floatValue(list.variables[i], int(i));
            bool write = false;
            x.accessVariable(static_cast<unsigned short>(i), &value, &write);
        }
        strings_.resize(list.stringVariables.size());
        for (std::size_t i = 0; i < list.stringVariables.size(); ++i) {
            const std::u16string_view text = drive_.stringValue(list.stringVariables[i]);
            strings_[i].assign(text.begin(), text.end());
            bool write = true;
            x.accessStringVariable(static_cast<unsigned short>(i), strings_[i].data(), &write);
        }
        for (std::size_t i = 0; i < list.systemVariables.size(); ++i) {
            float value = drive_.systemValue(list.systemVariables[i]);
            bool write = false;
            x.accessSystemVariable(static_cast<unsigned short>(i), &value, &write);
        }
        for (std::size_t i = 0; i < list.triggers.size(); ++i) {
            bool active = drive_.trigger(list.triggers[i]);
            x.accessTrigger(static_cast<unsigned short>(i), &active);
        }
    }
    ++frames_;
    if (frames_ % 30 == 0 && status_) {
        wchar_t text[64];
        std::swprintf(text, 64, L"Frame %llu, %.1f s", frames_, now);
        SetWindowTextW(status_, text);
    }
}

void HostWindow::finalize()
{
    if (finalized_)
        return;
    finalized_ = true;
    for (LoadedPlugin &p : plugins_) {
        p.exports.finalize();
        std::printf("simhost: finalized %s after %llu frames\n", toUtf8(p.fileName).c_str(), frames_);
    }
    std::fflush(stdout);
}

} // namespace veska::simhost
