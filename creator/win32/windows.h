#pragma once

#include "creator/win32/program.h"

#include <array>

namespace veska::creator::win32 {

// TfrmMain: the menus, the lamp list, the 32 lamp slots, the status bar.
class MainWindow : public Window
{
public:
    static constexpr int kClientWidth = 616;
    static constexpr int kClientHeight = 475;
    static constexpr int kStatusHeight = 25;

    explicit MainWindow(Program &program);
    void refresh() override;

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void command(int id, int code) override;
    COLORREF textColour(int id) const override;
    void buildMenu();
    void paintBackground(HDC dc);
    void setMenuText(int id, const std::string &ansiText);

    static LRESULT CALLBACK lampListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self);
    LRESULT lampList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The slot 1..32 under a screen point that takes a drop, or 0.
    int dropTargetAt(POINT screen) const;

    HMENU menu_ = nullptr;
    HMENU fileMenu_ = nullptr, lampMenu_ = nullptr, languageMenu_ = nullptr;
    std::array<HWND, kLampSlots> slots_{};
    std::vector<std::string> shownList_;
    // The drag from the lamp list: pressed, and moved far enough to be one.
    bool pressed_ = false;
    bool dragging_ = false;
    POINT pressedAt_{};
};

// TForm2: the profile name.
class NameDialog : public Window
{
public:
    explicit NameDialog(Program &program);
    void refresh() override;
    void pull() override;

private:
    void command(int id, int code) override;
};

// TForm3: the lamp database editor.
class EditorWindow : public Window
{
public:
    explicit EditorWindow(Program &program);
    void refresh() override;
    void pull() override;

private:
    void command(int id, int code) override;
};

// TForm5: profile activation.
class ActivationDialog : public Window
{
public:
    explicit ActivationDialog(Program &program);
    void refresh() override;

private:
    void command(int id, int code) override;
    COLORREF textColour(int id) const override;
};

// TForm4: the profile list, loading and its activation box.
class LoadDialog : public Window
{
public:
    explicit LoadDialog(Program &program);
    void refresh() override;
    void pull() override;

private:
    void command(int id, int code) override;
    COLORREF textColour(int id) const override;
    std::vector<std::filesystem::path> shownEntries_;
};

} // namespace veska::creator::win32
