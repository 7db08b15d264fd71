#include "plugin/plugin.h"

#include "common/message_box.h"
#include "plugin/stop_lists.h"
#include "plugin/variable_map.h"

#include <QMutexLocker>

namespace veska::plugin {

Plugin::~Plugin()
{
    if (started())
        finalize();
}

void Plugin::start(const PluginContext &context)
{
    finalize();
    context_ = context;
    reported_.clear();

    createState();
    createWindows();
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
    stopUpdateRuns();
    freeWindow();
    freeHofWindows();
    freeState();
}

void Plugin::createState() { state_ = std::make_unique<PluginState>(); }

void Plugin::createWindows() {}

void Plugin::loadSettingsBeforeHofSets() {}

void Plugin::listHofSets()
{
    const QList<QString> sets = ListFolderEntries(context_.hofFolder());
    QMutexLocker lock(&state_->lock);
    state_->hofSets.append(sets);
    state_->touch();
}

void Plugin::loadSettingsAfterHofSets() {}

void Plugin::selectFirstHofSet()
{
    PluginState &state = *state_;
    QMutexLocker lock(&state.lock);
    state.selectedHofSet = state.hofSets.isEmpty() ? -1 : 0;
    state.touch();
}

void Plugin::fillHofEditorList() {}

void Plugin::loadStartStopList()
{
    LineFile list;
    list.load(startStopListPath(context_));
    QMutexLocker lock(&state_->lock);
    state_->grundorfStopList = std::move(list);
    state_->touch();
}

void Plugin::connectAutomatically() {}

void Plugin::stopUpdateRuns()
{
    QMutexLocker lock(&state_->lock);
    state_->stopping = true;
}

void Plugin::freeWindow() {}

void Plugin::freeHofWindows() {}

void Plugin::freeState() { state_.reset(); }

void Plugin::accessVariable(int index, float value)
{
    if (!started())
        return;
    {
        QMutexLocker lock(&state_->lock);
        deliverFloat(*state_, terms_, context_, index, value);
    }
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

void Plugin::callUpdate() {}

void Plugin::reportFailure(const QString &text)
{
    if (reported_.contains(text))
        return;
    reported_.insert(text);
    showError(text, BoxMode::NonBlocking);
}

} // namespace veska::plugin
