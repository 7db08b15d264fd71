#include "server/win32/splash_window.h"

#include "win32/controls.h"
#include "win32/text.h"
#include "win32/window_classes.h"

namespace veska::server {

namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr COLORREF kFace = RGB(255, 255, 255);
constexpr COLORREF kEdge = RGB(0, 0, 128);

} // namespace

SplashWindow::SplashWindow(HWND mainWindow, void (*closed)()) : main_(mainWindow), closed_(closed)
{
    font_ = win32::createFont(L"Century Gothic", 13);
    pictureFont_ = win32::createFont(L"Century Gothic", 56, true);
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    win32::ensureWindowClass(wc);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    hwnd_ = CreateWindowExW(0, kClassName, L"VESKA Server", WS_POPUP, x, y, kWidth, kHeight, nullptr, nullptr,
                            win32::thisModule(), this);
    // Only what it draws is the window: no corners, with or without a
    // compositor.
    SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, kCornerDiameter, kCornerDiameter), FALSE);
    SetTimer(hwnd_, kTimer1, kHandOverMs, nullptr);
}

SplashWindow::~SplashWindow()
{
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    DeleteObject(font_);
    DeleteObject(pictureFont_);
}

void SplashWindow::Button8Click()
{
    // The main window visible, then this one hidden; later ticks change nothing.
    if (!IsWindowVisible(main_)) {
        ShowWindow(main_, SW_SHOW);
        SetForegroundWindow(main_);
    }
    ShowWindow(hwnd_, SW_HIDE);
}

void SplashWindow::paint(HDC dc)
{
    // Shape1: the rounded rectangle filling the window.
    HPEN pen = CreatePen(PS_SOLID, 2, kEdge);
    HBRUSH face = CreateSolidBrush(kFace);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    RoundRect(dc, 1, 1, kWidth, kHeight, kCornerDiameter, kCornerDiameter);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(face);

    // Image1, 424 x 129 at 11, 40: a navy to blue band with the name.
    const RECT picture{11, 40, 11 + 424, 40 + 129};
    for (int i = 0; i < 129; ++i) {
        const RECT band{picture.left, picture.top + i, picture.right, picture.top + i + 1};
        HBRUSH b = CreateSolidBrush(RGB(0, 20 + i / 2, 110 + i));
        FillRect(dc, &band, b);
        DeleteObject(b);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, pictureFont_);
    RECT name = picture;
    DrawTextW(dc, L"VESKA", -1, &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // Label1 at 14, 182, 369 wide.
    SelectObject(dc, font_);
    SetTextColor(dc, RGB(128, 128, 128));
    RECT text{14, 182, 14 + 369, 182 + 20};
    DrawTextW(dc, L"VESKA Server wird initialisiert. Bitte warten...", -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK SplashWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = veska::win32::windowOwner<SplashWindow>(hwnd, message, lParam);
    if (self) {
        switch (message) {
        case WM_TIMER:
            if (wParam == kTimer1)
                self->Timer1Timer();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            self->paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CLOSE:
            // The application's first window: closing it ends the program.
            if (self->closed_)
                self->closed_();
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace veska::server
