#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The plugin window's behaviour without a toolkit: which state item each
// control shows, what the 100 ms refresh copies, how edits go back into the
// state, the experimental mode switch with its heights, "N", "save",
// "connect", "disconnect" and the close. The platform window (TForm1) owns
// the controls and their layout and forwards its events here.
namespace veska::plugin {

class Plugin;

// Control identifiers, after the documented names: ctl::edit(5) is Edit5.
// The platform uses them as its control IDs.
namespace ctl {
constexpr int edit(int n) { return 1000 + n; }       // Edit1 .. Edit94
constexpr int memo(int n) { return 2000 + n; }       // Memo1 .. Memo70
constexpr int checkBox(int n) { return 3000 + n; }   // CheckBox1 .. CheckBox39
constexpr int button(int n) { return 4000 + n; }     // Button1 .. Button9
inline constexpr int kListBox1 = 5001;                // the hof set list
inline constexpr int kServerAddress = memo(2);
inline constexpr int kExperimentalSwitch = checkBox(3);
} // namespace ctl

// What the model asks of the platform window.
class PluginWindowView
{
public:
    virtual ~PluginWindowView() = default;
    virtual void setText(int id, std::string_view ansi) = 0;   // ANSI code page
    // True while the user is typing in the field (focused and changed since
    // it was last set): a refresh leaves it alone until the focus leaves.
    virtual bool isBeingEdited(int id) const = 0;
    // True while the user can see the control or it has the focus. The
    // refresh leaves a control out of view as it is and sets it once it
    // comes into view: setting a text costs the platform far more than
    // keeping it.
    virtual bool isInView(int id) const
    {
        (void)id;
        return true;
    }
    // How many texts one refresh pass may set; the rest follow at the next
    // passes, in turn. A platform where setting a shown field is dear keeps
    // a pass short with it.
    virtual int textsPerPass() const { return std::numeric_limits<int>::max(); }
    virtual void setChecked(int id, bool on) = 0;
    virtual void setEnabled(int id, bool on) = 0;
    // The height of the client area; the width stays 840.
    virtual void setClientHeight(int height) = 0;
    virtual void setHofSets(const std::vector<std::filesystem::path> &names, int selected) = 0;
    virtual void hide() = 0;
};

class PluginWindowModel
{
public:
    static constexpr int kWidth = 840;
    static constexpr int kStartHeight = 237;
    static constexpr int kNormalHeight = 265;
    static constexpr int kExperimentalHeight = 624;
    static constexpr int kNStepHeight = 582;
    static constexpr int kNHeight = 284;

    enum class Kind { Text, Switch };
    struct Binding
    {
        int id;
        Kind kind;
        bool enabled;   // in the design: the user can change it
    };
    // Every control that shows a state item, in creation order: the
    // normal area (Memo2, CheckBox4, 1, 2, 39), the indicator lights page
    // (per channel Edit(5+k), Edit(57+k), CheckBox(5+k)), the gauges page
    // (per slot Edit(48+s), Memo(34+3s), Memo(35+3s), Memo(59+s), then
    // CheckBox38) and the control monitor (Edit1 to Edit4). CheckBox3 is the
    // window's own and not listed.
    static const std::vector<Binding> &bindings();

    explicit PluginWindowModel(Plugin &plugin);
    PluginWindowModel(const PluginWindowModel &) = delete;
    PluginWindowModel &operator=(const PluginWindowModel &) = delete;

    // The window exists: fill every control from the state, experimental
    // mode off, client height 237. Detaching (nullptr) stops all calls.
    void attach(PluginWindowView *view);

    // The 100 ms timer: copies the state into the controls in view whose
    // text or switch differs from what they show, when the state changed.
    void refresh();
    // Every control from the state at once, in view or not.
    void showAll();

    // The user changed a field or clicked a switch (not CheckBox3): the
    // value goes into its state item at once.
    void textEdited(int id, std::string_view ansi);
    void switchClicked(int id, bool on);

    // Handlers, after their documented names.
    void CheckBox3Click(bool on);   // "Switch experimental mode?" changed (user or code)
    void Button1Click();            // "N"
    void Button2Click();            // "connect"
    void Button3Click();            // "save"
    void Button9Click();            // "disconnect"
    void FormClose();               // close box: the window-close string, then hide
    void FormDestroy();             // freed by PluginFinalize: the teardown string

    int clientHeight() const { return height_; }
    bool experimentalMode() const { return experimental_; }
    bool serverAddressEnabled() const { return serverAddressEnabled_; }

private:
    std::string_view textOf(int id) const;
    std::string *editableText(int id);
    bool *switchOf(int id);
    void setHeight(int height);
    void setServerAddressEnabled(bool on);
    void setExperimental(bool on);   // sets the box and runs its handler
    void show(bool all);

    Plugin &plugin_;
    PluginWindowView *view_ = nullptr;
    std::vector<std::string> shownTexts_;   // by binding
    std::vector<char> shownSwitches_;
    std::vector<std::filesystem::path> shownHofSets_;
    int shownHofSet_ = -2;
    std::uint64_t shownRevision_ = ~std::uint64_t(0);
    // Where the next pass starts looking, so the bindings behind a full
    // pass never starve.
    std::size_t nextBinding_ = 0;
    int height_ = kStartHeight;
    bool experimental_ = false;
    bool serverAddressEnabled_ = true;
    bool destroyed_ = false;
};

} // namespace veska::plugin
