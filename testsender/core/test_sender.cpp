/*
 * Carries out the test sender window's handlers against a TestSenderView and a SenderSocket,
 * keeping the hidden lamp values, the all/none flag, the sweep, the settings lines and two timer
 * switches. Handlers that can fail run their steps through handler(), which turns a thrown message
 * into the view's error box and skips the remaining steps. Each send rebuilds the data string from
 * the current fields' texts and lampValues_.
 */
#include "testsender/core/test_sender.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "common/value_text.h"

#include <utility>

namespace veska::testsender {
namespace {

// Index r is gauge row r in the order t to z.
constexpr const char *kMinimumDefaults[kGaugeChannels] = {"0", "2", "5", "4", "1", "40", "6"};
constexpr const char *kMaximumDefaults[kGaugeChannels] = {"10", "8", "20", "10", "10", "50", "17"};
// settings.cfg: lines 0 to 6 the minima of t to z, lines 7 to 13 their
// maxima; later lines belong to nobody and are kept.
constexpr std::size_t kSettingsLines = 14;

} // namespace

std::string lampCaption(int channel)
{
    // Channel 0 gives "(22)    " plus its light letter, and channel 31 gives "(53)    ".
    return "(" + std::to_string(22 + channel) + ")    " + lightLetter(channel);
}

std::string initialText(int id)
{
    // Each row's three fields are tried before the address and interval; any other id gets an
    // empty text.
    for (int r = 0; r < kGaugeChannels; ++r) {
        if (id == ctl::minimumField(r))
            return kMinimumDefaults[r];
        if (id == ctl::maximumField(r))
            return kMaximumDefaults[r];
        if (id == ctl::currentField(r))
            return "0";
    }
    if (id == ctl::kAddress)
        return "127.0.0.1";
    if (id == ctl::kInterval)
        return "100";
    return {};
}

TestSender::TestSender(TestSenderView &view, SenderSocket &socket, std::filesystem::path programFolder,
                       char decimalSeparator)
    : view_(view), socket_(socket), programFolder_(std::move(programFolder)), decimalSeparator_(decimalSeparator)
{
    // CheckBoxClick later replaces each entry with "1" or "0".
    lampValues_.fill("0");
}

template<typename Steps>
void TestSender::handler(Steps &&steps)
{
    guarded(std::forward<Steps>(steps), [this](const std::string &message) { view_.showError(message); });
}

std::filesystem::path TestSender::settingsPath() const { return programFolder_ / "settings.cfg"; }

// field maps a row to a control id, so one helper reads the minimum, maximum or current column.
GaugeTexts TestSender::texts(int (*field)(int)) const
{
    GaugeTexts out;
    for (int r = 0; r < kGaugeChannels; ++r)
        out[r] = view_.text(field(r));
    return out;
}

std::string TestSender::testDataString(bool withEndTag) const
{
    return composeTestDataString(texts(ctl::currentField), lampValues_, withEndTag);
}

void TestSender::send(bool withEndTag)
{
    int code = 0;
    // Only Failed throws, with the Winsock code the socket set; NotConnected and Dropped return
    // without a box.
    if (socket_.send(testDataString(withEndTag), code) == SenderSocket::SendResult::Failed)
        throw Error(socketApiErrorText(code, "send"));
}

void TestSender::setSweepTimer(bool on, int interval)
{
    const unsigned before = sweepTimer_.ticksEvery();
    const bool restart = sweepTimer_.interval != interval && sweepTimer_.on;
    sweepTimer_ = {on, interval};
    // The view hears only of a changed tick period, or of a new interval while running, so the
    // platform timer restarts. Example: on at 1000, then (true, 500) gives before 1000 and restart
    // true, and the view gets 500.
    if (sweepTimer_.ticksEvery() != before || restart)
        view_.setTimer(Timer::Sweep, sweepTimer_.ticksEvery());
}

void TestSender::FormCreate()
{
    handler([&] {
        // What stays when the file cannot be read: one line that the first save replaces.
        settings_ = LineFile();
        // If load throws, the move below never runs, settings_ keeps this one empty line, and the
        // fields stay as they were.
        settings_.append("");
        LineFile loaded;
        loaded.load(settingsPath());
        settings_ = std::move(loaded);
        for (int r = 0; r < kGaugeChannels; ++r) {
            view_.setText(ctl::minimumField(r), settings_.line(r));
            view_.setText(ctl::maximumField(r), settings_.line(kGaugeChannels + r));
        }
        // The current fields start at the minimum texts just set.
        for (int r = 0; r < kGaugeChannels; ++r)
            view_.setText(ctl::currentField(r), view_.text(ctl::minimumField(r)));
    });
}

void TestSender::CheckBoxClick(int box)
{
    // box counts from 1, so box 1 sets lampValues_[0].
    lampValues_[box - 1] = view_.isChecked(ctl::checkBox(box)) ? "1" : "0";
}

void TestSender::Button1Click()
{
    handler([&] {
        socket_.open(view_.text(ctl::kAddress));
        // The sender timer is started once; a failed open leaves it off.
        if (!senderTimer_.on) {
            senderTimer_.on = true;
            view_.setTimer(Timer::Sender, senderTimer_.ticksEvery());
        }
    });
}

// Only the sweep timer stops, keeping its interval; the socket is not touched.
void TestSender::Button2Click() { setSweepTimer(false, sweepTimer_.interval); }

void TestSender::Button3Click()
{
    handler([&] {
        // If the first send throws, the second is skipped.
        send(false);
        send(false);
    });
}

void TestSender::Button4Click()
{
    // Flag "0" means the click ticks every box. Only differing boxes change, and CheckBoxClick
    // runs for them because setChecked raises no click.
    const bool tick = allNoneFlag_ == "0";
    for (int box = 1; box <= kLightChannels; ++box) {
        if (view_.isChecked(ctl::checkBox(box)) == tick)
            continue;
        view_.setChecked(ctl::checkBox(box), tick);
        CheckBoxClick(box);
    }
    allNoneFlag_ = tick ? "1" : "0";
}

void TestSender::Button5Click()
{
    handler([&] {
        if (sweepTimer_.on) {
            setSweepTimer(false, sweepTimer_.interval);
            // Every row rises again on the next start.
            sweep_.resetDirections();
            return;
        }
        setSweepTimer(true, sweepTimer_.interval);
        // With old interval 1000 and field "250", the first call tells the view 1000 and the
        // second 250. If the field throws, the timer stays on at the old interval and the sweep is
        // not restarted.
        setSweepTimer(true, toWholeNumber(view_.text(ctl::kInterval)));
        sweep_.start(texts(ctl::minimumField), texts(ctl::maximumField));
    });
}

void TestSender::Button6Click()
{
    handler([&] {
        std::vector<std::string> &lines = settings_.lines();
        if (lines.size() < kSettingsLines)
            lines.resize(kSettingsLines);
        for (int r = 0; r < kGaugeChannels; ++r) {
            lines[r] = view_.text(ctl::minimumField(r));
            lines[kGaugeChannels + r] = view_.text(ctl::maximumField(r));
        }
        // A failed save shows its box while the updated lines stay in memory.
        settings_.save(settingsPath());
    });
}

void TestSender::Timer1Timer()
{
    handler([&] {
        const GaugeTexts values = sweep_.tick(decimalSeparator_);
        for (int r = 0; r < kGaugeChannels; ++r)
            view_.setText(ctl::currentField(r), values[r]);
        // The send reads back the texts just set, and sweep ticks carry the "ZX" end tag.
        send(true);
    });
}

void TestSender::Timer2Timer()
{
    handler([&] { send(false); });
}

} // namespace veska::testsender
