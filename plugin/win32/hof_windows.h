#pragma once

#include "plugin/core/plugin.h"

#include <windows.h>

#include <memory>

namespace veska::plugin::win32 {

// The new hof dialog (TForm2), the delete hof dialog (TForm3) and the hof
// editor window (TForm4) with its list: real windows, hidden for good.
class Win32HofWindows : public HofWindows
{
public:
    Win32HofWindows();
    ~Win32HofWindows() override;
    Win32HofWindows(const Win32HofWindows &) = delete;
    Win32HofWindows &operator=(const Win32HofWindows &) = delete;

    void appendHofSlots(const std::vector<std::string> &names, int selected) override;

private:
    HWND newHofDialog_ = nullptr;
    HWND deleteHofDialog_ = nullptr;
    HWND editor_ = nullptr;
    HWND slotList_ = nullptr;   // ListBox1 of the editor
    HFONT font_ = nullptr;
};

} // namespace veska::plugin::win32
