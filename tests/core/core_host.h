#pragma once

#include "common/boxes.h"
#include "common/error.h"
#include "plugin/core/plugin.h"
#include "plugin/posix/posix_socket.h"
#include "tests/support/files.h"
#include "tests/support/tcp_listener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veska::plugin {
// Failures show the plugin's fixed texts as the strings they hold.
template<std::size_t N>
void PrintTo(const FixedText<N> &text, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(text.view()));
}
} // namespace veska::plugin

// A native stand-in for the simulator and the plugin's Win32 layer: the
// plugin's windows are recorders, its socket is the POSIX driver, and the
// test's thread is the simulator's thread that pumps the socket events.
// Texts are std::string: Windows-1252 bytes as the plugin holds them, UTF-8
// for messages and paths.
namespace veska::test {

inline constexpr int kWait = 15000;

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
    int textsPerPass() const override { return budget; }
    void setChecked(int id, bool on) override { checked[id] = on; }
    void setEnabled(int id, bool on) override { enabled[id] = on; }
    void setClientHeight(int height) override { heights.push_back(height); }
    void setHofSets(const std::vector<std::filesystem::path> &names, int selected) override;
    void hide() override { hidden = true; }

    std::string text(int id) const;
    int height() const { return heights.empty() ? -1 : heights.back(); }

    std::map<int, std::string> texts;
    std::vector<int> writes;          // ids in the order setText reached them
    std::map<int, bool> checked;
    std::map<int, bool> enabled;
    std::vector<int> heights;
    std::vector<std::string> hofSets;   // UTF-8
    int selectedHofSet = -2;
    bool hidden = false;
    std::set<int> editing;
    int budget = std::numeric_limits<int>::max();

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

    std::vector<std::string> slotNames;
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
    std::vector<std::string> log;   // windows created and freed, in order
};

// The UTF-8 names of paths, in their order.
std::vector<std::string> namesOf(const std::vector<std::filesystem::path> &paths);

// A simulator folder laid out from the default installation, in a folder
// whose name has a blank and an umlaut. The automatic connect is off unless
// a test switches it on; the clock of the settings backup stands still.
// Relative names are UTF-8 with "/" between folders.
struct SimulatorFolder
{
    SimulatorFolder();

    std::filesystem::path path(std::string_view relative) const { return dir / relative; }
    std::filesystem::path plugins(std::string_view relative = {}) const;
    std::filesystem::path hof(std::string_view relative = {}) const;
    // A path as the plugin's messages show it.
    static std::string text(const std::filesystem::path &p) { return utf8Of(p); }
    void write(std::string_view relative, std::string_view bytes);
    std::string read(std::string_view relative) const;
    // Sets lines of the settings file; a line it does not have is added up to it.
    void setSettings(const std::map<int, std::string> &lines);
    // Removes every hof set but the ones named.
    void keepHofSets(const std::vector<std::string> &names);

    TempDir dir;
    plugin::PluginContext context;
    plugin::LocalTime clock{2026, 12, 14, 9, 5, 7};
};

// A named pipe in place of a stop list file: a run that reads it waits
// until the test lets it go on, so the test knows the run is going.
class HeldFile
{
public:
    explicit HeldFile(const std::filesystem::path &path);
    ~HeldFile();   // lets a waiting reader go with an empty file
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool isValid() const { return valid_; }
    // Waits (bounded) for the reader, hands it the bytes and ends the file.
    bool release(std::string_view bytes);

private:
    std::string path_;
    bool valid_ = false;
    bool released_ = false;
};

// The server's side of the link: a listener on a free port of 127.0.0.1
// that collects every byte its one client sends.
using Listener = TcpListener;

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
// and the test's own listeners.
template<typename F>
bool pumpUntil(NativeHost &host, plugin::Plugin &plugin, F &&done)
{
    return waitFor(
        [&] {
            host.pump(plugin);
            return done();
        },
        kWait);
}

// Every box shown, one a line: "error: text" or "message: text", with
// " (non-blocking)" after the kind for boxes that do not wait.
std::string boxTexts(const RecordingBoxes &boxes);

} // namespace veska::test
