#pragma once

#include "common/error.h"
#include "plugin/core/boxes.h"
#include "plugin/core/plugin.h"
#include "plugin/posix/posix_socket.h"

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A native stand-in for the simulator and the plugin's Win32 layer: the
// plugin's windows are recorders, its socket is the POSIX driver, and the
// test's thread is the simulator's thread that pumps the socket events.
namespace veska::test {

inline constexpr int kWait = 15000;

inline QByteArray bytes(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }
inline std::string_view view(const QByteArray &b) { return {b.constData(), std::size_t(b.size())}; }
inline QString utf8(const std::string &s) { return QString::fromStdString(s); }
std::filesystem::path pathOf(const QString &path);

class NativeHost;

// The plugin window as the model sees it: every text, switch, enabled state
// and height it is told, and which fields the user is typing in.
class RecordingView : public plugin::PluginWindowView
{
public:
    explicit RecordingView(NativeHost &host) : host_(host) {}
    ~RecordingView() override;

    void setText(int id, std::string_view cp1252) override;
    bool isBeingEdited(int id) const override { return editing.count(id) != 0; }
    void setChecked(int id, bool on) override { checked[id] = on; }
    void setEnabled(int id, bool on) override { enabled[id] = on; }
    void setClientHeight(int height) override { heights.push_back(height); }
    void setHofSets(const std::vector<std::filesystem::path> &names, int selected) override;
    void hide() override { hidden = true; }

    QByteArray text(int id) const;
    int height() const { return heights.empty() ? -1 : heights.back(); }

    std::map<int, std::string> texts;
    std::vector<int> writes;          // ids in the order setText reached them
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::vector<int> heights;
    QStringList hofSets;
    int selectedHofSet = -2;
    bool hidden = false;
    std::set<int> editing;

private:
    NativeHost &host_;
};

// The hof editor window and the two hof dialogs.
class RecordingHofWindows : public plugin::HofWindows
{
public:
    explicit RecordingHofWindows(NativeHost &host) : host_(host) {}
    ~RecordingHofWindows() override;
    void appendHofSlots(const std::vector<std::string> &names, int selected) override;

    QList<QByteArray> slotNames;
    int selected = -2;

private:
    NativeHost &host_;
};

class NativeHost : public plugin::PluginHost
{
public:
    std::unique_ptr<plugin::PluginWindowView> createPluginWindow(plugin::PluginWindowModel &model) override;
    std::unique_ptr<plugin::HofWindows> createHofWindows() override;
    std::unique_ptr<plugin::SocketDriver> createSocket(plugin::ClientLink &link) override;

    // The socket events of one pass of the host's message loop.
    void pump(plugin::Plugin &plugin);

    // Valid while the plugin holds them.
    RecordingView *view = nullptr;
    RecordingHofWindows *hofWindows = nullptr;
    QStringList log;   // windows created and freed, in order
};

// A simulator folder laid out from the default installation, in a folder
// whose name has a blank and an umlaut. The automatic connect is off unless
// a test switches it on; the clock of the settings backup stands still.
struct SimulatorFolder
{
    SimulatorFolder();

    QString path(const QString &relative) const { return root + QLatin1Char('/') + relative; }
    QString plugins(const QString &relative = {}) const { return path(QStringLiteral("Plugins/") + relative); }
    QString hof(const QString &relative) const { return plugins(QStringLiteral("Hofdaten/") + relative); }
    void write(const QString &relative, const QByteArray &bytes);
    QByteArray read(const QString &relative) const;
    // Sets lines of the settings file; a line it does not have is added up to it.
    void setSettings(const std::map<int, QByteArray> &lines);
    // Removes every hof set but the ones named.
    void keepHofSets(const QStringList &names);

    QTemporaryDir dir;
    QString root;
    plugin::PluginContext context;
    plugin::LocalTime clock{2026, 12, 14, 9, 5, 7};
};

// A named pipe in place of a stop list file: a run that reads it waits
// until the test lets it go on, so the test knows the run is going.
class HeldFile
{
public:
    explicit HeldFile(const QString &path);
    ~HeldFile();   // lets a waiting reader go with an empty file
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Waits (bounded) for the reader, hands it the bytes and ends the file.
    bool release(const QByteArray &bytes);

private:
    QByteArray path_;
    bool released_ = false;
};

// The server's side of the link: a listener on a free port of 127.0.0.1
// that collects every byte its one client sends.
struct Listener
{
    Listener() { server.listen(QHostAddress::LocalHost, 0); }
    std::uint16_t port() const { return server.serverPort(); }
    // Takes the client once it has come; true from then on.
    bool accept();
    // Forgets the client, so the next accept() takes a new one.
    void forget();

    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QByteArray got;
};

// What the export layer does around each call into the plugin.
template<typename F>
void atExportBoundary(plugin::Plugin &p, F &&call)
{
    try {
        call();
    } catch (const Error &e) {
        p.reportFailure(e.message());
    }
}

// The host's message loop until `done` holds (bounded): the socket events
// and the Qt events of the test's own listener.
template<typename F>
bool pumpUntil(NativeHost &host, plugin::Plugin &plugin, F &&done)
{
    for (int tick = 0; tick < kWait; ++tick) {
        host.pump(plugin);
        if (done())
            return true;
        QTest::qWait(1);
    }
    return false;
}

// Every box shown, one a line: "error: text" or "message: text", with
// " (non-blocking)" after the kind for boxes that do not wait.
QString boxTexts(const plugin::RecordingBoxes &boxes);

} // namespace veska::test
