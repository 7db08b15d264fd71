#pragma once

#include "common/data_string.h"
#include "common/line_file.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <array>
#include <atomic>

// The values the plugin keeps between calls. Every text is Windows-1252, as
// it stands in the files and goes on the wire; numbers are kept as the value
// texts that are shown and sent. Everything here is guarded by `lock`, the
// state lock: exports and window events hold it for one delivery or event,
// the update run only for its short sections.
namespace veska::plugin {

inline constexpr int kGaugeSlots = 8;

struct LightChannel
{
    QByteArray designation = "K\xfchlung";
    bool enabled = false;
    QByteArray value = "0";
};

struct GaugeSlot
{
    QByteArray current = "Edit49";
    QByteArray servoMin = "1";
    QByteArray servoMax = "1";
    QByteArray fullScale = "1";
};

struct PluginState
{
    PluginState() { gauges[0].servoMin = "Memo"; }
    PluginState(const PluginState &) = delete;
    PluginState &operator=(const PluginState &) = delete;

    mutable QMutex lock;

    std::array<LightChannel, kLightChannels> lights;
    std::array<GaugeSlot, kGaugeSlots> gauges;   // gauges[s - 1] is gauge slot s

    // IBIS and other values.
    QByteArray lineText = "0";
    QByteArray routeText = "0";
    QByteArray stopIndexText = "0";
    QByteArray cabinTemperature = "noch nicht mit leben gef\xfcllt";
    QByteArray clockText = "0";
    QByteArray powerFlag = "Edit89";
    QByteArray zoneText = "Edit91";
    QByteArray targetText = "Edit92";
    QByteArray directionText = "Edit92";
    QByteArray stopName = "kein Halte ausgew\xe4hlt";
    QByteArray delayMinutes = "0";
    QByteArray delaySeconds = "0";
    QByteArray delayText = "0";
    QByteArray printerText = "Edit48";
    QByteArray complexLine = "Edit92";

    // Switches.
    bool experimentalMode = false;   // never saved, off at every start
    bool hofFileSwitch = false;
    bool factorSwitch = false;
    bool delaySwitch = false;
    bool printerSwitch = false;
    bool autoConnect = true;

    // Connection.
    QByteArray serverAddress = "127.0.0.1";
    QByteArray sendInterval = "100";
    QByteArray sendGate = "aus";     // only the exact text "an" opens it

    // The fields of the last run, window close or teardown, with quotes.
    QByteArray lastLightField = "Edit1";
    QByteArray lastGaugeField = "Edit1";
    const QByteArray ibisFieldText = quoted(kForNowDisabled);
    const QByteArray printerFieldText = quoted(kForNowDisabled);

    // Hof sets and stop lists.
    QList<QString> hofSets;          // folder names, in file system order
    int selectedHofSet = -1;         // -1: nothing selected
    LineFile grundorfStopList = LineFile::fromBytes("Ausgabe der gefundenen Haltestellen...");
    LineFile firstSetStopList = LineFile::fromBytes("Memo1");
    QByteArray rememberedLineKey;
    QByteArray loadedKey;

    // Settings file: the whole file as loaded, and the lists filled from it.
    LineFile settingsBuffer;
    bool settingsLoaded = false;     // a save after a failed load is refused
    QList<QByteArray> hofSlots;      // lines 93..112, the hof editor's list
    QList<QByteArray> unusedEntries; // lines 115..134, a hidden list
    int selectedHofSlot = -1;

    // Update runs.
    bool runFlag = false;
    bool stopping = false;

    // Bumped by every change, so the window can refresh only when needed.
    std::atomic<quint64> revision{0};
    void touch() { revision.fetch_add(1, std::memory_order_relaxed); }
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

inline constexpr quint16 kServerPort = 44044;

// Where the plugin lives and how the locale writes numbers and times.
struct PluginContext
{
    QString simulatorFolder;         // the host program's folder, ending in "/"
    quint16 serverPort = kServerPort; // another only in tests
    char decimalSeparator = ',';
    QByteArray timeSeparator = ":";

    QString pluginsFolder() const { return simulatorFolder + QStringLiteral("Plugins/"); }
    QString hofFolder() const { return simulatorFolder + QStringLiteral("Plugins/Hofdaten/"); }
};

// What the plugin window's handlers ask of the plugin. Each may throw
// veska::Error; the window runs them through the guard.
// They take the state lock themselves: call them without it. A second
// sendTeardown does nothing more.
class PluginOperations
{
public:
    virtual ~PluginOperations() = default;
    virtual void connectToServer() = 0;      // "connect"
    virtual void disconnectFromServer() = 0; // "disconnect"
    virtual void saveSettings() = 0;         // "save"
    virtual void sendWindowClose() = 0;      // the window was closed by the user
    virtual void sendTeardown() = 0;         // the window is being freed
};

} // namespace veska::plugin
