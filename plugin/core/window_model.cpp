/*
 * Connects the plugin state to the window's controls through a fixed table of bindings that is
 * built once. show copies each bound item whose text or switch differs from what the model last
 * set. It skips controls that are out of view or being typed in, limits the texts set per pass,
 * and resumes where a full pass stopped. Edits and clicks write straight into the state and record
 * the new value as shown, so the next refresh does not set it again. The handlers switch the
 * experimental mode, the height and the server address field, or call the plugin and show failures
 * in a modal box.
 */
#include "plugin/core/window_model.h"

#include "common/boxes.h"
#include "common/error.h"
#include "plugin/core/plugin.h"

namespace veska::plugin {
namespace {

// Light designations of these channels come from the settings file only.
bool isFixedChannel(int k) { return k == 27 || k == 28 || k == 29 || k == 31; }

// The order here is the order that show walks, and each position indexes shownTexts_ and
// shownSwitches_. The flag after the kind marks whether the user may change the control; the
// designation edits of the fixed channels are read-only.
std::vector<PluginWindowModel::Binding> makeBindings()
{
    using K = PluginWindowModel::Kind;
    std::vector<PluginWindowModel::Binding> b;
    b.push_back({ctl::memo(2), K::Text, true});
    b.push_back({ctl::checkBox(4), K::Switch, false});
    b.push_back({ctl::checkBox(1), K::Switch, false});
    b.push_back({ctl::checkBox(2), K::Switch, false});
    b.push_back({ctl::checkBox(39), K::Switch, true});
    for (int k = 0; k < kLightChannels; ++k) {
        b.push_back({ctl::edit(5 + k), K::Text, !isFixedChannel(k)});
        b.push_back({ctl::edit(57 + k), K::Text, true});
        b.push_back({ctl::checkBox(5 + k), K::Switch, true});
    }
    for (int s = 1; s <= kGaugeSlots; ++s) {
        b.push_back({ctl::edit(48 + s), K::Text, true});
        b.push_back({ctl::memo(34 + 3 * s), K::Text, true});
        b.push_back({ctl::memo(35 + 3 * s), K::Text, true});
        b.push_back({ctl::memo(59 + s), K::Text, true});
    }
    b.push_back({ctl::checkBox(38), K::Switch, true});
    for (int i = 1; i <= 4; ++i)
        b.push_back({ctl::edit(i), K::Text, false});
    return b;
}

// A failing handler stops and its error appears in a modal box.
void showHandlerError(const std::string &text) { showError(text, BoxMode::Modal); }

} // namespace

const std::vector<PluginWindowModel::Binding> &PluginWindowModel::bindings()
{
    // Built on first use and shared by every model.
    static const std::vector<Binding> all = makeBindings();
    return all;
}

PluginWindowModel::PluginWindowModel(Plugin &plugin) : plugin_(plugin)
{
    shownTexts_.resize(bindings().size());
    // -1 matches neither 0 nor 1, so no switch counts as shown yet.
    shownSwitches_.resize(bindings().size(), -1);
}

std::string_view PluginWindowModel::textOf(int id) const
{
    const PluginState &s = plugin_.state();
    if (id == ctl::memo(2))
        return s.serverAddress;
    if (id >= ctl::edit(5) && id < ctl::edit(5 + kLightChannels))
        return s.lights[id - ctl::edit(5)].designation;
    if (id >= ctl::edit(57) && id < ctl::edit(57 + kLightChannels))
        return s.lights[id - ctl::edit(57)].value;
    if (id >= ctl::edit(49) && id <= ctl::edit(56))
        return s.gauges[id - ctl::edit(49)].current;
    // Memo(34+3s) is slot s's servo minimum and Memo(35+3s) its maximum; ids two past a multiple
    // of three from Memo34 are not bound. For example, Memo38 gives n 38, slot 4/3-1 = 0,
    // remainder 1, which is slot 1's maximum.
    if (id >= ctl::memo(37) && id <= ctl::memo(59) && (id - ctl::memo(34)) % 3 != 2) {
        const int n = id - ctl::memo(0);
        const GaugeSlot &g = s.gauges[(n - 34) / 3 - 1];
        return (n - 34) % 3 == 0 ? std::string_view(g.servoMin) : std::string_view(g.servoMax);
    }
    if (id >= ctl::memo(60) && id <= ctl::memo(67))
        return s.gauges[id - ctl::memo(60)].fullScale;
    // Edit1 to Edit4 are the control monitor; any other id shows empty.
    switch (id - ctl::edit(0)) {
    case 1: return s.lastLightField;
    case 2: return s.lastGaugeField;
    case 3: return s.ibisFieldText;
    case 4: return s.printerFieldText;
    default: return {};
    }
}

// Returns null for an id with no switch item. Every switch binding has one, so show can
// dereference the result.
bool *PluginWindowModel::switchOf(int id)
{
    PluginState &s = plugin_.state();
    if (id >= ctl::checkBox(5) && id < ctl::checkBox(5 + kLightChannels))
        return &s.lights[id - ctl::checkBox(5)].enabled;
    switch (id - ctl::checkBox(0)) {
    case 1: return &s.delaySwitch;
    case 2: return &s.printerSwitch;
    case 4: return &s.hofFileSwitch;
    case 38: return &s.factorSwitch;
    case 39: return &s.autoConnect;
    default: return nullptr;
    }
}

void PluginWindowModel::attach(PluginWindowView *view)
{
    view_ = view;
    if (!view_)
        return;
    // A new window starts with experimental mode off, in both the model and the state.
    experimental_ = false;
    plugin_.state().experimentalMode = false;
    view_->setChecked(ctl::kExperimentalSwitch, false);
    height_ = kStartHeight;
    view_->setClientHeight(height_);
    serverAddressEnabled_ = true;
    view_->setEnabled(ctl::kServerAddress, true);
    // The shown markers are reset so that nothing from an earlier window counts as shown.
    shownRevision_ = ~std::uint64_t(0);
    shownHofSet_ = -2;
    show(true);
}

void PluginWindowModel::show(bool all)
{
    // Results of an ended update run enter the state first, so this pass compares against them.
    plugin_.collectRunResults();
    PluginState &s = plugin_.state();
    // Nothing has changed since the last complete pass.
    if (!all && s.revision == shownRevision_)
        return;
    bool skipped = false;
    const int budget = all ? std::numeric_limits<int>::max() : view_->textsPerPass();
    int textsSet = 0;
    const std::vector<Binding> &list = bindings();
    const std::size_t first = all ? 0 : nextBinding_ % list.size();
    for (std::size_t n = 0; n < list.size(); ++n) {
        const std::size_t i = (first + n) % list.size();
        const int id = list[i].id;
        if (list[i].kind == Kind::Switch) {
            const char on = *switchOf(id) ? 1 : 0;
            // Switches do not count against the budget. A changed switch out of view waits and
            // holds back the revision, like a text does.
            if (!all && shownSwitches_[i] != on && !view_->isInView(id)) {
                skipped = true;
                continue;
            }
            if (all || shownSwitches_[i] != on) {
                view_->setChecked(id, on != 0);
                shownSwitches_[i] = on;
            }
            continue;
        }
        const std::string_view text = textOf(id);
        if (!all && shownTexts_[i] == text)
            continue;
        // Out of view it waits; a pass after it comes into view sets it.
        // Never overwrite what the user is typing; show it once they leave.
        if (!all && (!view_->isInView(id) || view_->isBeingEdited(id))) {
            skipped = true;
            continue;
        }
        // For example, with a budget of 3 and five changed texts in view, the fourth text's index
        // is stored. The next timer pass finds the revision still unmatched and starts there.
        if (textsSet == budget) {
            // The pass is full: the next one goes on from here.
            nextBinding_ = i;
            skipped = true;
            break;
        }
        view_->setText(id, text);
        shownTexts_[i].assign(text);
        ++textsSet;
    }
    // The hof set list is compared as a whole and sent again on any change of names or selection.
    if (all || s.hofSets != shownHofSets_ || s.selectedHofSet != shownHofSet_) {
        view_->setHofSets(s.hofSets, s.selectedHofSet);
        shownHofSets_ = s.hofSets;
        shownHofSet_ = s.selectedHofSet;
    }
    // The revision is recorded only after a pass that left nothing behind, so passes keep running
    // until every control has caught up.
    if (!skipped)
        shownRevision_ = s.revision;
}

void PluginWindowModel::refresh()
{
    // After FormDestroy, or before the plugin has started, no control is touched.
    if (view_ && !destroyed_ && plugin_.started())
        show(false);
}

void PluginWindowModel::showAll()
{
    if (view_ && !destroyed_ && plugin_.started())
        show(true);
}

void PluginWindowModel::textEdited(int id, std::string_view text)
{
    PluginState &s = plugin_.state();
    if (id == ctl::memo(2))
        s.serverAddress.assign(text);
    else if (id >= ctl::edit(5) && id < ctl::edit(5 + kLightChannels))
        s.lights[id - ctl::edit(5)].designation.assign(text);
    else if (id >= ctl::edit(57) && id < ctl::edit(57 + kLightChannels))
        s.lights[id - ctl::edit(57)].value.assign(text);
    else if (id >= ctl::edit(49) && id <= ctl::edit(56))
        s.gauges[id - ctl::edit(49)].current.assign(text);
    else if (id >= ctl::memo(37) && id <= ctl::memo(59) && (id - ctl::memo(34)) % 3 != 2) {
        const int n = id - ctl::memo(0);
        GaugeSlot &g = s.gauges[(n - 34) / 3 - 1];
        ((n - 34) % 3 == 0 ? g.servoMin : g.servoMax).assign(text);
    } else if (id >= ctl::memo(60) && id <= ctl::memo(67))
        s.gauges[id - ctl::memo(60)].fullScale.assign(text);
    else
        return;
    // Only a bound id gets here; the others returned above without marking the state.
    s.touch();
    // The state's new text is recorded as shown, so the refresh does not set the field again.
    const std::vector<Binding> &list = bindings();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            shownTexts_[i].assign(textOf(id));
}

void PluginWindowModel::switchClicked(int id, bool on)
{
    bool *item = switchOf(id);
    // Ids without a switch item, CheckBox3 among them, are ignored.
    if (!item)
        return;
    *item = on;
    plugin_.state().touch();
    // Recording the clicked state keeps the refresh from setting the box again.
    const std::vector<Binding> &list = bindings();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            shownSwitches_[i] = on ? 1 : 0;
}

void PluginWindowModel::setHeight(int height)
{
    // The height is kept even without a view and is reported by clientHeight.
    height_ = height;
    if (view_)
        view_->setClientHeight(height);
}

void PluginWindowModel::setServerAddressEnabled(bool on)
{
    serverAddressEnabled_ = on;
    if (view_)
        view_->setEnabled(ctl::kServerAddress, on);
}

void PluginWindowModel::setExperimental(bool on)
{
    if (view_)
        view_->setChecked(ctl::kExperimentalSwitch, on);
    CheckBox3Click(on);
}

void PluginWindowModel::CheckBox3Click(bool on)
{
    experimental_ = on;
    plugin_.state().experimentalMode = on;
    plugin_.state().touch();
    // Off gives the normal height of 265 with the server address disabled; on gives 624 with it
    // enabled.
    if (!experimental_) {
        setHeight(kNormalHeight);
        setServerAddressEnabled(false);
    }
    if (experimental_) {
        setHeight(kExperimentalHeight);
        setServerAddressEnabled(true);
    }
}

void PluginWindowModel::Button1Click()
{
    if (!experimental_) {
        setExperimental(true);
        setHeight(kNStepHeight);
    }
    if (experimental_) {
        setExperimental(false);
        setHeight(kNHeight);
    }
}

void PluginWindowModel::Button2Click()
{
    // A failed connect shows a modal box instead of escaping the handler.
    guarded([this] { plugin_.connectToServer(); }, showHandlerError);
}

void PluginWindowModel::Button3Click()
{
    guarded([this] { plugin_.saveSettings(); }, showHandlerError);
}

void PluginWindowModel::Button9Click()
{
    guarded([this] { plugin_.disconnectFromServer(); }, showHandlerError);
}

void PluginWindowModel::FormClose()
{
    // The user asked for the window to go: it hides even when the send
    // fails, and the box says what went wrong.
    guarded([this] { plugin_.sendWindowClose(); }, showHandlerError);
    if (view_)
        view_->hide();
}

void PluginWindowModel::FormDestroy()
{
    // Teardown is sent only once, and setting destroyed_ also stops refresh and showAll.
    if (destroyed_)
        return;
    destroyed_ = true;
    guarded([this] { plugin_.sendTeardown(); }, showHandlerError);
}

} // namespace veska::plugin
