/*
 * Runs the update work on one background thread that sleeps on the state lock until a run is
 * requested. callUpdate or callUpdateLocked sets the state's run flag and wakes the worker, which
 * releases the lock for Execute; endRun clears the flag and wakes finish. A run copies its inputs
 * under the lock, reads files and composes without it, then writes results back. finish forbids
 * new runs, waits for the current one, then sets quit_ and joins.
 */
#include "plugin/update_worker.h"

#include "common/value_text.h"
#include "plugin/stop_lists.h"

#include <QMutexLocker>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace veska::plugin {
namespace {

// One step below normal, so composing and sending never slow the simulation.
void lowerThisThreadsPriority()
{
#ifdef Q_OS_WIN
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
    // getpriority can legitimately return -1, so errno is cleared first to tell a failure from
    // that value.
    const id_t tid = id_t(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        setpriority(PRIO_PROCESS, tid, nice + 1);
#endif
}

// A copy that shares no buffer with the state: the worker never holds a
// reference to the state's texts outside the lock.
QByteArray own(const QByteArray &text)
{
    return QByteArray(text.constData(), text.size());
}

} // namespace

TZezive_Update::TZezive_Update(PluginState &state, const PluginContext &ctx, ClientLink &client)
    : state_(state), ctx_(ctx), client_(client)
{
    thread_ = std::thread([this] { loop(); });
}

TZezive_Update::~TZezive_Update()
{
    finish();
}

bool TZezive_Update::callUpdate()
{
    {
        QMutexLocker locker(&state_.lock);
        // A set run flag keeps runs one at a time; stopping refuses them once finish has begun.
        if (state_.runFlag || state_.stopping)
            return false;
        state_.runFlag = true;
    }
    // Woken outside the lock, the worker finds it free.
    wake_.notify_one();
    return true;
}

bool TZezive_Update::callUpdateLocked()
{
    if (state_.runFlag || state_.stopping)
        return false;
    state_.runFlag = true;
    wake_.notify_one();
    return true;
}

void TZezive_Update::finish()
{
    {
        QMutexLocker locker(&state_.lock);
        state_.stopping = true;
        // quit_ is set only after endRun has cleared the flag, so a started run always finishes.
        idle_.wait(state_.lock, [this] { return !state_.runFlag; });
        quit_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

void TZezive_Update::loop()
{
    lowerThisThreadsPriority();
    QMutexLocker locker(&state_.lock);
    for (;;) {
        wake_.wait(state_.lock, [this] { return quit_ || state_.runFlag; });
        if (quit_)
            return;
        // Unlocked for the whole run so others can use the state meanwhile.
        locker.unlock();
        Execute();
        locker.relock();
    }
}

void TZezive_Update::refreshStopName()
{
    QByteArray key;
    QByteArray stopIndex;
    QByteArray loadedKey;
    {
        QMutexLocker locker(&state_.lock);
        if (state_.hofFileSwitch)
            return;
        key = own(state_.lineText + state_.routeText);
        stopIndex = own(state_.stopIndexText);
        loadedKey = own(state_.loadedKey);
    }

    LineFile list;
    // Same key as loaded: no read, only the index applies. New key that loads: list and key are
    // replaced. New key that fails to load: the stop name is left alone.
    const bool read = key != loadedKey
        && list.tryLoad(stopListPath(ctx_, QStringLiteral("Grundorf"), key));
    if (key != loadedKey && !read)
        return;
    const std::optional<qint32> n = wholeNumberOf(stopIndex);

    QMutexLocker locker(&state_.lock);
    if (read) {
        state_.grundorfStopList = std::move(list);
        state_.loadedKey = std::move(key);
    }
    if (n)
        state_.stopName = state_.grundorfStopList.line(*n);
    if (read || n)
        state_.touch();
}

void TZezive_Update::Execute()
{
    try {
        refreshStopName();

        bool experimental;
        QByteArray powerFlag, gate, ibis, printer;
        std::array<QByteArray, kLightChannels> lights;
        std::array<QByteArray, kGaugeChannels> current, minimum;
        {
            QMutexLocker locker(&state_.lock);
            experimental = state_.experimentalMode;
            powerFlag = own(state_.powerFlag);
            for (int k = 0; k < kLightChannels; ++k)
                lights[k] = own(state_.lights[k].value);
            for (int c = 0; c < kGaugeChannels; ++c) {
                // Channel 0 reads slot 0 and channel c above 0 reads slot c+1, so channel 6 reads
                // slot 7.
                const GaugeSlot &g = state_.gauges[gaugeSlotIndexOfChannel(c)];
                current[c] = own(g.current);
                minimum[c] = own(g.servoMin);
            }
            ibis = own(state_.ibisFieldText);
            printer = own(state_.printerFieldText);
            gate = own(state_.sendGate);
        }

        // Experimental mode, or a power flag that is no whole number, composes and sends nothing;
        // a flag of 0 or less means unpowered, with the init light pattern and minimum gauges.
        const std::optional<qint32> n = experimental ? std::nullopt : wholeNumberOf(powerFlag);
        if (n) {
            const bool powered = *n > 0;
            QByteArray lightText = powered ? lightField(lights) : quoted(kInitPattern);
            QByteArray gaugeText = gaugeField(powered ? current : minimum);
            const QByteArray data = composeDataString(gaugeText, lightText, ibis, printer, quoted(kForNowDisabled), "ZX");
            {
                // Moved in: the state holds the only reference.
                QMutexLocker locker(&state_.lock);
                state_.lastLightField = std::move(lightText);
                state_.lastGaugeField = std::move(gaugeText);
                state_.touch();
            }
            // Only exactly "an" opens the gate; the fields above are stored even when nothing is
            // sent.
            if (gate == "an")
                client_.send(data);
        }
    } catch (...) {
        // A run ends silently on any error.
    }
    // Reached after success or any caught error, so the run flag is cleared.
    endRun();
}

void TZezive_Update::endRun()
{
    QMutexLocker locker(&state_.lock);
    state_.runFlag = false;
    idle_.notify_all();
}

} // namespace veska::plugin
