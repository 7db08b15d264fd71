#pragma once

#include "plugin/core/window_model.h"

#include <windows.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace veska::plugin::win32 {

// The window font at a pixel height: Century Gothic, or the system's
// message font where it is not installed.
HFONT createWindowFont(int pixelHeight, bool bold);

// The plugin window (TForm1) as a real Win32 window with its controls. It
// lives on the simulator's thread and is driven by the host's message loop,
// which calls no IsDialogMessage: the window moves the focus with Tab itself.
class PluginWindow : public PluginWindowView
{
public:
    explicit PluginWindow(PluginWindowModel &model);
    ~PluginWindow() override;
    PluginWindow(const PluginWindow &) = delete;
    PluginWindow &operator=(const PluginWindow &) = delete;

    HWND handle() const { return window_; }
    // Centred on the screen, shown and activated.
    void show();

    void setText(int id, std::string_view ansi) override;
    bool isInView(int id) const override;
    bool isBeingEdited(int id) const override;
    // Under Wine a field in view costs 75 to 150 us to set: 8 a pass keep the
    // simulator's loop moving when every lamp value changes at once; all 32
    // are shown within 400 ms.
    int textsPerPass() const override { return 8; }
    void setChecked(int id, bool on) override;
    void setEnabled(int id, bool on) override;
    void setClientHeight(int height) override;
    void setHofSets(const std::vector<std::filesystem::path> &names, int selected) override;
    void hide() override;

private:
    enum class Page { None = -1, Lights = 0, Gauges = 1, Monitor = 2 };
    struct Frame
    {
        HWND parent;
        RECT rect;
        bool line;   // a separator: only its top edge
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK notebookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR subclass, DWORD_PTR self);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR subclass, DWORD_PTR self);
    // What the window and its pages share: commands, colours, frames, Tab.
    bool handleCommon(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    LRESULT handleWindow(UINT message, WPARAM wParam, LPARAM lParam);

    void build();
    void buildNormalArea();
    void buildNotebook();
    void buildLightsPage(HWND page);
    void buildGaugesPage(HWND page);
    void buildMonitorPage(HWND page);

    HWND label(HWND parent, const wchar_t *text, int x, int y, int w, int h, DWORD style = SS_LEFT);
    HWND caption(HWND parent, const wchar_t *text, int x, int y, int w, int h, HFONT font);
    HWND edit(HWND parent, int id, int x, int y, int w, int h, DWORD style = ES_AUTOHSCROLL);
    HWND checkBox(HWND parent, int id, const wchar_t *text, int x, int y, int w, int h);
    HWND button(HWND parent, int id, const wchar_t *text, int x, int y, int w, int h);
    HWND control(HWND parent, int id, const wchar_t *windowClass, const wchar_t *text, DWORD style, DWORD exStyle,
                 int x, int y, int w, int h);
    void frame(HWND parent, int x, int y, int w, int h) { frames_.push_back({parent, {x, y, x + w, y + h}, false}); }
    void focusable(HWND control);
    void paintFrames(HWND hwnd);

    void onCommand(int id, int code, HWND control);
    void showPage(int index);
    std::vector<HWND> tabOrder() const;
    void moveFocus(bool backwards);
    HWND control(int id) const;

    template<typename Handler>
    void guard(Handler &&handler);

    PluginWindowModel &model_;
    HWND window_ = nullptr;
    HWND notebook_ = nullptr;
    std::array<HWND, 3> pages_{};
    std::array<std::vector<HWND>, 3> pageFields_;   // in Tab order
    std::vector<HWND> afterPage_;                     // "N" .. the auto connect switch
    HWND saveButton_ = nullptr;
    std::unordered_map<int, HWND> controls_;
    std::unordered_map<int, bool> checked_;   // what the switches show
    std::vector<HWND> captions_;
    std::vector<Frame> frames_;
    HWND lastFocus_ = nullptr;
    HFONT font_ = nullptr;
    HFONT captionFont_ = nullptr;
    HFONT titleFont_ = nullptr;
    HBRUSH background_ = nullptr;
    bool settingText_ = false;
    // The focus as the refresh pass found it, while the pass runs.
    HWND passFocus_ = nullptr;
    bool inPass_ = false;
    HWND focus() const { return inPass_ ? passFocus_ : GetFocus(); }
    bool alive_ = false;
};

} // namespace veska::plugin::win32
