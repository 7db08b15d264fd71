/*
 * Carries out the window's operations over the shared plugin state. The send gate text switches
 * sending on or off, the client socket opens to the address stored in the state, and window close
 * and teardown each compose an all-off data string and send it. The state lock is held only while
 * the state is read or written, never across a socket call.
 */
#include "plugin/plugin_link.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "plugin/plugin_settings.h"

#include <QMutexLocker>

namespace veska::plugin {

PluginLink::PluginLink(PluginState &state, PluginContext ctx)
    : state_(state), ctx_(std::move(ctx)), client_(ctx_.serverPort), worker_(state_, ctx_, client_)
{
}

PluginLink::~PluginLink()
{
    // The worker stops before the socket closes, because the worker was given client_ and an
    // update run could still use it.
    worker_.finish();
    client_.close();
}

void PluginLink::autoConnect()
{
    bool on;
    {
        QMutexLocker locker(&state_.lock);
        on = state_.autoConnect;
    }
    if (on)
        connectToServer();
}

void PluginLink::connectToServer()
{
    QString host;
    {
        QMutexLocker locker(&state_.lock);
        state_.sendGate = "an";
        state_.touch();
        // The address is copied while the lock is held, and open runs after the lock is released.
        host = fromCp1252(state_.serverAddress);
    }
    client_.open(host);
}

void PluginLink::disconnectFromServer()
{
    QMutexLocker locker(&state_.lock);
    state_.sendGate = "aus";
    state_.touch();
}

void PluginLink::saveSettings()
{
    veska::plugin::saveSettings(state_, ctx_);
}

QByteArray PluginLink::allOff(bool withStopName)
{
    QMutexLocker locker(&state_.lock);
    std::array<QByteArray, kGaugeChannels> minimum;
    // Every channel takes the servo minimum of the gauge slot mapped to it, so the all-off string
    // drives each gauge to its lowest position.
    for (int c = 0; c < kGaugeChannels; ++c)
        minimum[c] = state_.gauges[gaugeSlotIndexOfChannel(c)].servoMin;
    state_.lastLightField = quoted(kInitPattern);
    state_.lastGaugeField = gaugeField(minimum);
    state_.touch();
    // Teardown shows the fixed disabled text in the display field, while window close shows the
    // current stop name.
    const QByteArray display = withStopName ? quoted(state_.stopName) : quoted(kForNowDisabled);
    return composeDataString(state_.lastGaugeField, state_.lastLightField, state_.ibisFieldText,
                             state_.printerFieldText, display, "ZX");
}

void PluginLink::sendWindowClose()
{
    const ClientLink::Outcome out = client_.send(allOff(true));
    if (out.result == ClientLink::SendResult::Failed)
        throw Error(socketApiErrorText(out.winsockCode, QStringLiteral("send")));
}

void PluginLink::sendTeardown()
{
    worker_.finish();
    // A failed send does not stop the teardown.
    client_.send(allOff(false));
    // The socket closes whether or not the send above succeeded.
    client_.close();
}

} // namespace veska::plugin
