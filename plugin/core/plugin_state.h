#pragma once

#include "common/data_string.h"
#include "common/line_file.h"
#include "common/value_text.h"
#include "plugin/core/fixed_text.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The values the plugin keeps between calls. Every text is Windows-1252, as
// it stands in the files and goes on the wire; numbers are kept as the value
// texts that are shown and sent. The state belongs to the simulator's thread:
// the exports and the plugin window (which lives on that thread) read and
// write it directly. The update worker never touches it: it gets a copy of
// what a run needs and hands its results back (update_worker.h).
namespace veska::plugin {

inline constexpr int kGaugeSlots = 8;
inline constexpr int kFloatVariables = 55;
inline constexpr int kFirstGaugeIndex = 42;   // index 41 + s is gauge slot s

struct LightChannel
{
    std::string designation = "K\xfchlung";
    bool enabled = false;
    ValueText value{"0"};
};

// A settings text of any length with its whole number, read once each time
// the text is set (settings load, the window, tests), so a delivery needs
// no reading. A text that is no whole number has none.
class WholeNumberText
{
public:
    WholeNumberText(std::string_view text) { assign(text); }
    template<typename Text>
        requires std::is_convertible_v<const Text &, std::string_view>
    WholeNumberText &operator=(const Text &text)
    {
        assign(std::string_view(text));
        return *this;
    }
    void assign(std::string_view text)
    {
        text_.assign(text);
        number_ = wholeNumberOf(text_);
    }

    const std::string &str() const { return text_; }
    operator std::string_view() const { return text_; }
    const std::optional<std::int32_t> &number() const { return number_; }

    friend bool operator==(const WholeNumberText &a, std::string_view b) { return a.text_ == b; }
    friend std::ostream &operator<<(std::ostream &out, const WholeNumberText &t) { return out << t.text_; }

private:
    std::string text_;
    std::optional<std::int32_t> number_;
};

struct GaugeSlot
{
    ValueText current{"Edit49"};
    WholeNumberText servoMin{"1"};
    WholeNumberText servoMax{"1"};
    WholeNumberText fullScale{"1"};
};

// Gauge channels u, v, w, x, y, z, t come from slots 1, 3, .., 8: the index
// into PluginState::gauges of channel c.
constexpr int gaugeSlotIndexOfChannel(int c) { return c == 0 ? 0 : c + 1; }

struct PluginState
{
    PluginState() { gauges[0].servoMin = "Memo"; }
    PluginState(const PluginState &) = delete;
    PluginState &operator=(const PluginState &) = delete;

    std::array<LightChannel, kLightChannels> lights;
    std::array<GaugeSlot, kGaugeSlots> gauges;   // gauges[s - 1] is gauge slot s

    // IBIS and other values.
    ValueText lineText{"0"};
    ValueText routeText{"0"};
    ValueText stopIndexText{"0"};
    ValueText cabinTemperature{"noch nicht mit leben gef\xfcllt"};
    ValueText clockText{"0"};
    ValueText powerFlag{"Edit89"};
    ValueText zoneText{"Edit91"};
    ValueText targetText{"Edit92"};
    ValueText directionText{"Edit92"};
    std::string stopName = "kein Halte ausgew\xe4hlt";
    std::string delayMinutes = "0";
    std::string delaySeconds = "0";
    std::string delayText = "0";
    std::string printerText = "Edit48";
    std::string complexLine = "Edit92";

    // Switches.
    bool experimentalMode = false;   // never saved, off at every start
    bool hofFileSwitch = false;
    bool factorSwitch = false;
    bool delaySwitch = false;
    bool printerSwitch = false;
    bool autoConnect = true;

    // Connection.
    std::string serverAddress = "127.0.0.1";
    std::string sendInterval = "100";
    std::string sendGate = "aus";    // only the exact text "an" opens it

    // The fields of the last run, window close or teardown, with quotes.
    std::string lastLightField = "Edit1";
    std::string lastGaugeField = "Edit1";
    const std::string ibisFieldText{kQuotedForNowDisabled};
    const std::string printerFieldText{kQuotedForNowDisabled};

    // Hof sets and stop lists.
    std::vector<std::filesystem::path> hofSets;   // folder names, in file system order
    int selectedHofSet = -1;                      // -1: nothing selected
    LineFile firstSetStopList = LineFile::fromBytes("Memo1");
    LineKey rememberedLineKey;

    // Settings file: the whole file as loaded, and the lists filled from it.
    LineFile settingsBuffer;
    bool settingsLoaded = false;      // a save after a failed load is refused
    std::vector<std::string> hofSlots;       // lines 93..112, the hof editor's list
    std::vector<std::string> unusedEntries;  // lines 115..134, a hidden list
    int selectedHofSlot = -1;
    int selectedUnusedEntry = -1;

    // Bumped by every change, so the window refreshes only when needed.
    std::uint64_t revision = 0;
    void touch() { ++revision; }
};

// The collective light of channel 31: its terms live as long as the library.
struct CollectiveLight
{
    float a = 0.0f;   // index 27
    float b = 0.0f;   // index 28
    float c = 0.0f;   // index 29
    float d = 0.0f;   // index 31
    float e = 0.0f;   // index 25
};

inline constexpr std::uint16_t kServerPort = 44044;

// Local date and time, for the settings backup's name.
struct LocalTime
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime localTimeNow();   // std::localtime of now

// Where the plugin lives and how the locale writes numbers and times.
struct PluginContext
{
    std::filesystem::path simulatorFolder;   // the host program's folder
    std::uint16_t serverPort = kServerPort;  // another only in tests
    char decimalSeparator = ',';
    std::string timeSeparator = ":";
    std::function<LocalTime()> now = localTimeNow;

    std::filesystem::path pluginsFolder() const { return simulatorFolder / "Plugins"; }
    std::filesystem::path hofFolder() const { return simulatorFolder / "Plugins" / "Hofdaten"; }
};

} // namespace veska::plugin
