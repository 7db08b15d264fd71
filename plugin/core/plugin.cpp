#include "plugin/core/plugin.h"

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "plugin/core/plugin_settings.h"
#include "plugin/core/stop_lists.h"
#include "plugin/core/variable_map.h"

namespace veska::plugin {

Plugin::Plugin() { sendBuffer_.reserve(512); }

Plugin::~Plugin()
{
    if (started())
        finalize();
}

void Plugin::start(const PluginContext &context, PluginHost &host)
{
    finalize();
    // What a start that failed early may have left.
    worker_.reset();
    client_.reset();
    context_ = context;
    reported_.clear();

    // Step 1: the state comes with the window, which is shown at once, so a
    // start that fails later still leaves it up. The hof windows stay hidden.
    // The state, its socket and its worker come into being together: a start
    // whose worker cannot be made leaves the plugin not started.
    auto client = std::make_unique<ClientLink>(context_.serverPort);
    client->setDriver(host.createSocket(*client));
    auto worker = std::make_unique<TZezive_Update>(context_, *client);
    client_ = std::move(client);
    worker_ = std::move(worker);
    state_ = std::make_unique<PluginState>();
    model_ = std::make_unique<PluginWindowModel>(*this);
    window_ = host.createPluginWindow(*model_);
    hofWindows_ = host.createHofWindows();

    loadSettingsAndLists();
    loadStartStopList();
    if (state_->autoConnect)
        connectToServer();
}

// Steps 2 to 4: the settings file with the hof sets listed in its middle,
// the first hof set selected, the hof editor's list.
void Plugin::loadSettingsAndLists()
{
    PluginState &s = *state_;
    loadSettingsBeforeHofSets(s, context_);
    for (std::filesystem::path &name : ListFolderEntries(context_.hofFolder()))
        s.hofSets.push_back(std::move(name));
    loadSettingsAfterHofSets(s);
    s.selectedHofSet = s.hofSets.empty() ? -1 : 0;
    s.selectedHofSlot = s.selectedHofSet < static_cast<int>(s.hofSlots.size()) ? s.selectedHofSet : -1;
    s.touch();
    if (hofWindows_)
        hofWindows_->appendHofSlots(s.hofSlots, s.selectedHofSlot);
}

// Step 5.
void Plugin::loadStartStopList()
{
    LineFile list;
    list.load(startStopListPath(context_));
    worker_->setGrundorfStopList(std::move(list));
}

void Plugin::finalize()
{
    if (!started())
        return;
    stopUpdateRuns();
    // The window's end sends the teardown string and closes the socket.
    if (model_)
        model_->FormDestroy();
    window_.reset();
    if (model_)
        model_->attach(nullptr);
    hofWindows_.reset();
    worker_.reset();
    client_.reset();
    model_.reset();
    state_.reset();
}

void Plugin::stopUpdateRuns()
{
    worker_->finish();
    worker_->collect(*state_);
}

void Plugin::collectRunResults()
{
    if (started())
        worker_->collect(*state_);
}

bool Plugin::accessStringVariable(int index, const char16_t *value)
{
    if (!started())
        return false;
    worker_->collect(*state_);
    return deliverString(*state_, context_, index, value, stringBuffer_);
}

bool Plugin::accessStringVariable(int index, std::string_view bytes)
{
    if (!started())
        return false;
    worker_->collect(*state_);
    return deliverString(*state_, context_, index, bytes);
}

void Plugin::callUpdate() { worker_->callUpdate(*state_); }

void Plugin::reportFailure(const std::string &text)
{
    // Once per start for each text shown; one turned down (a storm of
    // failures fills the box queue) is not remembered, so it may come again.
    if (reported_.count(text))
        return;
    if (offerError(text))
        reported_.insert(text);
}

void Plugin::connectToServer()
{
    state_->sendGate = "an";
    state_->touch();
    client_->open(state_->serverAddress);
}

void Plugin::disconnectFromServer()
{
    state_->sendGate = "aus";
    state_->touch();
}

void Plugin::saveSettings() { veska::plugin::saveSettings(*state_, context_); }

void Plugin::composeAllOff(bool withStopName)
{
    PluginState &s = *state_;
    std::array<std::string_view, kGaugeChannels> minimum;
    for (int c = 0; c < kGaugeChannels; ++c)
        minimum[c] = s.gauges[gaugeSlotIndexOfChannel(c)].servoMin;
    s.lastLightField.clear();
    appendQuoted(s.lastLightField, kInitPattern);
    s.lastGaugeField.clear();
    appendGaugeField(s.lastGaugeField, minimum);
    s.touch();
    const std::string display = withStopName ? veska::quoted(s.stopName) : std::string(kQuotedForNowDisabled);
    composeDataString(sendBuffer_, s.lastGaugeField, s.lastLightField, s.ibisFieldText, s.printerFieldText, display,
                      "ZX");
}

void Plugin::sendWindowClose()
{
    worker_->collect(*state_);
    composeAllOff(true);
    const ClientLink::Outcome out = client_->send(sendBuffer_);
    if (out.result == ClientLink::SendResult::Failed)
        throw Error(socketApiErrorText(out.winsockCode, "send"));
}

void Plugin::sendTeardown()
{
    stopUpdateRuns();
    composeAllOff(false);
    // A failed send does not stop the teardown.
    client_->send(sendBuffer_);
    client_->close();
}

} // namespace veska::plugin
