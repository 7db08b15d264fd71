#pragma once

#include <windows.h>

#include <string>

// Windows and controls with their documented geometry and font.
namespace veska::win32 {

// Whether a font family is installed.
bool fontInstalled(const wchar_t *face);
// The face, or the system's message font where it is not installed.
std::wstring fontFace(const wchar_t *wanted);
// A font of the face (or the message font) at a pixel height.
HFONT createFont(const wchar_t *face, int pixelHeight, bool bold = false);

// A control's ID as the menu argument of CreateWindowEx.
inline HMENU idMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// A visible child window of this module at x, y (parent client coordinates)
// in the font.
HWND createChild(HWND parent, int id, const wchar_t *windowClass, const wchar_t *text, DWORD style, DWORD exStyle,
                 int x, int y, int w, int h, HFONT font);
// An edit field that takes text of any length (an edit control stops at
// 30,000 characters unless told otherwise).
HWND createEdit(HWND parent, int id, int x, int y, int w, int h, HFONT font, DWORD style = ES_AUTOHSCROLL,
                DWORD exStyle = WS_EX_CLIENTEDGE);

// Sizes a top-level window so that its client area is exactly w x h,
// whatever its frame.
void setClientSize(HWND window, int w, int h);

} // namespace veska::win32
