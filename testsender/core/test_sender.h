#pragma once

#include "common/line_file.h"
#include "testsender/core/gauge_sweep.h"
#include "testsender/core/test_data_string.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The test sender's window (TForm1) without a toolkit: what its handlers do
// with the controls, the hidden state, both timers, the settings file and
// the client socket. The platform window places the controls, forwards its
// events here and does what the view calls ask.
namespace veska::testsender {

inline constexpr std::uint16_t kServerPort = 44044;

// Control identifiers after the documented names; the platform uses them as
// its control IDs.
namespace ctl {
constexpr int edit(int n) { return 1000 + n; }       // Edit33 .. Edit58, Edit40
constexpr int checkBox(int n) { return 3000 + n; }   // CheckBox1 .. CheckBox32
constexpr int button(int n) { return 4000 + n; }     // Button1 .. Button6
constexpr int currentField(int row) { return edit(33 + row); }   // rows t..z
constexpr int minimumField(int row) { return edit(44 + row); }
constexpr int maximumField(int row) { return edit(51 + row); }
inline constexpr int kAddress = edit(40);
inline constexpr int kInterval = edit(58);
} // namespace ctl

// The two window timers.
enum class Timer { Sweep = 1, Sender = 2 };

// The 32 check boxes' captions: "(22)    A" .. "(53)    f".
std::string lampCaption(int channel);
// The text a field shows when the window is created.
std::string initialText(int id);

// What the model asks of the platform window. Texts are Windows-1252.
class TestSenderView
{
public:
    virtual ~TestSenderView() = default;
    virtual std::string text(int id) const = 0;
    virtual void setText(int id, std::string_view cp1252) = 0;
    virtual bool isChecked(int id) const = 0;
    // Sets the box without a click event; the model runs the box's rule.
    virtual void setChecked(int id, bool on) = 0;
    // Ticks every intervalMs from now on, or none when intervalMs is 0.
    virtual void setTimer(Timer timer, unsigned intervalMs) = 0;
    // The platform's error box (UTF-8, the full-stop rule still to apply).
    virtual void showError(const std::string &utf8) = 0;
};

// The client socket as the test sender uses it.
class SenderSocket
{
public:
    enum class SendResult { Sent, NotConnected, Dropped, Failed };
    virtual ~SenderSocket() = default;
    // Starts connecting to host on the server port without waiting; throws
    // veska::Error with the refusal texts. Failures found in the background
    // show their own boxes.
    virtual void open(const std::string &host) = 0;
    // One data string in one send that never waits; Failed sets the Winsock
    // code, and the connection is closed by then.
    virtual SendResult send(std::string_view bytes, int &winsockCode) = 0;
};

// A window timer: switched on apart from its interval. On with an interval
// of 0 or less it counts as running and never ticks.
struct TimerSwitch
{
    bool on = false;
    int interval = 0;
    unsigned ticksEvery() const { return on && interval > 0 ? unsigned(interval) : 0u; }
};

class TestSender
{
public:
    // The program folder holds settings.cfg; the separator is the locale's.
    TestSender(TestSenderView &view, SenderSocket &socket, std::filesystem::path programFolder,
               char decimalSeparator = ',');
    TestSender(const TestSender &) = delete;
    TestSender &operator=(const TestSender &) = delete;

    // The handlers. Each shows its failure in the error box and skips its
    // remaining steps.
    void FormCreate();
    void CheckBoxClick(int box);   // CheckBox1Click .. CheckBox32Click
    void Button1Click();           // "Connect"
    void Button2Click();           // "Disconnect"
    void Button3Click();           // "Send Datastring"
    void Button4Click();           // "all /none"
    void Button5Click();           // "Start / Stop"
    void Button6Click();           // "Save settings"
    void Timer1Timer();            // sweep tick
    void Timer2Timer();            // 100 ms sender

    // The test data string from what the window holds now.
    std::string testDataString(bool withEndTag) const;

    std::filesystem::path settingsPath() const;
    const LampTexts &lampValues() const { return lampValues_; }
    const std::string &allNoneFlag() const { return allNoneFlag_; }
    const GaugeSweep &sweep() const { return sweep_; }
    const LineFile &settingsText() const { return settings_; }
    const TimerSwitch &sweepTimer() const { return sweepTimer_; }
    const TimerSwitch &senderTimer() const { return senderTimer_; }

private:
    template<typename Steps>
    void handler(Steps &&steps);
    GaugeTexts texts(int (*field)(int)) const;
    void send(bool withEndTag);
    void setSweepTimer(bool on, int interval);

    TestSenderView &view_;
    SenderSocket &socket_;
    std::filesystem::path programFolder_;
    char decimalSeparator_;

    // What the window keeps out of sight.
    LampTexts lampValues_;
    std::string allNoneFlag_ = "0";
    LineFile settings_;
    GaugeSweep sweep_;
    TimerSwitch sweepTimer_{false, 1000};
    TimerSwitch senderTimer_{false, 100};
};

} // namespace veska::testsender
