/*
 * Runs the plugin's lifetime as two fixed sequences. Start builds the state and its link, then the
 * windows, then loads the settings, hof sets and stop list, and ends with the automatic connect;
 * finalize ends the update runs and then frees the windows before the link and state they use.
 * Between the two, float and string deliveries from the simulator go to deliverFloat and
 * deliverString under the state lock, and index 0 also triggers an update run. Failures are shown
 * once per distinct text until the next start.
 */
#include "plugin/plugin.h"

#include "common/message_box.h"
#include "plugin/hof_windows.h"
#include "plugin/plugin_link.h"
#include "plugin/plugin_settings.h"
#include "plugin/plugin_window.h"
#include "plugin/stop_lists.h"
#include "plugin/variable_map.h"

#include <QMutexLocker>

namespace veska::plugin {

Plugin::Plugin() = default;

Plugin::~Plugin()
{
    if (started())
        finalize();
}

void Plugin::start(const PluginContext &context)
{
    // Frees whatever an earlier start left behind, so a second PluginStart begins with a fresh
    // state and fresh windows; on the first start this returns at once because nothing is started
    // yet.
    finalize();
    context_ = context;
    // Clearing the shown texts lets a failure reported during the previous run open its box again.
    reported_.clear();

    createState();
    createWindows();
    // The settings load is split in two so that the hof sets can be listed between the halves,
    // without the state lock held.
    loadSettingsBeforeHofSets();
    listHofSets();
    loadSettingsAfterHofSets();
    selectFirstHofSet();
    fillHofEditorList();
    loadStartStopList();
    connectAutomatically();
}

void Plugin::finalize()
{
    if (!started())
        return;
    // Runs first so that no update run uses the state while it is being freed; the link and state
    // go last because the plugin window's teardown still sends through the link.
    stopUpdateRuns();
    freeWindow();
    freeHofWindows();
    freeState();
}

void Plugin::createState()
{
    state_ = std::make_unique<PluginState>();
    link_ = std::make_unique<PluginLink>(*state_, context_);
}

PluginOperations &Plugin::operations() { return *link_; }

// The plugin window is shown at once, so a failing start still leaves it
// up; the hof windows are never shown.
void Plugin::createWindows()
{
    window_ = std::make_unique<PluginWindow>(*state_, *link_);
    window_->show();
    newHofDialog_ = std::make_unique<HofDialog>(HofDialog::NewHof);
    deleteHofDialog_ = std::make_unique<HofDialog>(HofDialog::DeleteHof);
    hofEditor_ = std::make_unique<HofEditorWindow>();
}

void Plugin::loadSettingsBeforeHofSets() { veska::plugin::loadSettingsBeforeHofSets(*state_, context_); }

void Plugin::listHofSets()
{
    const QList<QString> sets = ListFolderEntries(context_.hofFolder());
    QMutexLocker lock(&state_->lock);
    state_->hofSets.append(sets);
    state_->touch();
}

void Plugin::loadSettingsAfterHofSets() { veska::plugin::loadSettingsAfterHofSets(*state_); }

void Plugin::selectFirstHofSet()
{
    PluginState &state = *state_;
    QMutexLocker lock(&state.lock);
    state.selectedHofSet = state.hofSets.isEmpty() ? -1 : 0;
    state.touch();
}

// The hof slot names came with the settings file; the editor's list takes
// the position selected in the hof set list.
void Plugin::fillHofEditorList()
{
    PluginState &state = *state_;
    QMutexLocker lock(&state.lock);
    // selectedHofSet is -1 or 0 at this point. -1 passes the comparison unchanged, and 0 stays 0
    // only when at least one slot name was loaded; with no slot names the selection falls to -1.
    state.selectedHofSlot = state.selectedHofSet < state.hofSlots.size() ? state.selectedHofSet : -1;
    state.touch();
    hofEditor_->appendHofSlots(state.hofSlots, state.selectedHofSlot);
}

void Plugin::loadStartStopList()
{
    LineFile list;
    // The file is read before the lock is taken and only moved in afterwards, so the read never
    // holds the state lock.
    list.load(startStopListPath(context_));
    QMutexLocker lock(&state_->lock);
    state_->grundorfStopList = std::move(list);
    state_->touch();
}

void Plugin::connectAutomatically() { link_->autoConnect(); }

void Plugin::stopUpdateRuns() { link_->finishRuns(); }

// The window's destruction sends the teardown string and closes the socket.
void Plugin::freeWindow() { window_.reset(); }

void Plugin::freeHofWindows()
{
    newHofDialog_.reset();
    deleteHofDialog_.reset();
    hofEditor_.reset();
}

void Plugin::freeState()
{
    link_.reset();
    state_.reset();
}

void Plugin::accessVariable(int index, float value)
{
    if (!started())
        return;
    {
        QMutexLocker lock(&state_->lock);
        // The scope ends before callUpdate so that the lock is released first; the link's Locked
        // form is the one meant for callers that already hold it.
        deliverFloat(*state_, terms_, context_, index, value);
    }
    // Index 0 starts an update run only after its own value has been delivered.
    if (index == 0)
        callUpdate();
}

bool Plugin::accessStringVariable(int index, QByteArrayView value)
{
    if (!started())
        return false;
    QMutexLocker lock(&state_->lock);
    return deliverString(*state_, context_, index, value);
}

void Plugin::callUpdate() { link_->callUpdate(); }

void Plugin::reportFailure(const QString &text)
{
    // Duplicates are matched on the exact text, so a message that differs by one embedded value
    // opens a new box each time.
    if (reported_.contains(text))
        return;
    reported_.insert(text);
    showError(text, BoxMode::NonBlocking);
}

} // namespace veska::plugin
