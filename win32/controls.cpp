#include "win32/controls.h"

#include "win32/text.h"

#include <cwchar>

namespace veska::win32 {

namespace {

// Sets the caller's flag and returns 0, which stops the enumeration at the first matching family.
int CALLBACK fontFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

} // namespace

bool fontInstalled(const wchar_t *face)
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE-1 characters; the last slot stays zero from the value-initialised
    // LOGFONTW, so a long name is cut but still terminated.
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, fontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

std::wstring fontFace(const wchar_t *wanted)
{
    // Fallback order: the wanted face, then the system message font, then the fixed name below if
    // the metrics query fails.
    if (fontInstalled(wanted))
        return wanted;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return L"MS Shell Dlg 2";
}

HFONT createFont(const wchar_t *face, int pixelHeight, bool bold)
{
    LOGFONTW lf{};
    // A negative lfHeight asks for the character height in pixels rather than the cell height.
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcsncpy(lf.lfFaceName, fontFace(face).c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

HWND createChild(HWND parent, int id, const wchar_t *windowClass, const wchar_t *text, DWORD style, DWORD exStyle,
                 int x, int y, int w, int h, HFONT font)
{
    // WS_CHILD and WS_VISIBLE are always added to the caller's style, and the ID travels in the
    // menu parameter.
    HWND hwnd = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                idMenu(id), thisModule(), nullptr);
    if (hwnd && font)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

HWND createEdit(HWND parent, int id, int x, int y, int w, int h, HFONT font, DWORD style, DWORD exStyle)
{
    HWND hwnd = createChild(parent, id, L"EDIT", L"", WS_TABSTOP | style, exStyle, x, y, w, h, font);
    // A limit of 0 sets the edit control's maximum text length.
    if (hwnd)
        SendMessageW(hwnd, EM_LIMITTEXT, 0, 0);
    return hwnd;
}

void setClientSize(HWND window, int w, int h)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    RECT r{0, 0, w, h};
    // The menu flag matters: with a menu bar, the window must be taller for the same client area.
    AdjustWindowRectEx(&r, style, GetMenu(window) != nullptr, exStyle);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame may differ from what AdjustWindowRectEx assumes (a menu bar
    // that wraps, a window manager's own frame): correct once by what the
    // client area turned out to be.
    RECT client{};
    GetClientRect(window, &client);
    // Example: asking for 765 x 364 and getting a client area of 765 x 344 gives dw 0 and dh 20,
    // so the window grows by 20 pixels.
    const int dw = w - (client.right - client.left), dh = h - (client.bottom - client.top);
    if (dw || dh) {
        RECT outer{};
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace veska::win32
