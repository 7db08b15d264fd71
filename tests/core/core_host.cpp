#include "tests/core/core_host.h"

#include "common/line_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace veska::test {

using namespace veska::plugin;
namespace fs = std::filesystem;

std::vector<std::string> namesOf(const std::vector<fs::path> &paths)
{
    std::vector<std::string> names;
    for (const fs::path &p : paths)
        names.push_back(utf8Of(p));
    return names;
}

RecordingView::~RecordingView()
{
    // Clearing the host's pointer here is what keeps view valid only while the plugin holds the
    // window.
    host_.log.push_back("Form1 freed");
    host_.view = nullptr;
}

void RecordingView::setText(int id, std::string_view cp1252)
{
    // Every write is recorded in order, repeats of one id included, so tests can count what a pass
    // wrote.
    texts[id].assign(cp1252);
    writes.push_back(id);
}

void RecordingView::setHofSets(const std::vector<fs::path> &names, int selected)
{
    // Paths are kept as UTF-8 names so tests compare plain strings.
    hofSets = namesOf(names);
    selectedHofSet = selected;
}

std::string RecordingView::text(int id) const
{
    const auto it = texts.find(id);
    // A marker tells a field never written apart from one set to empty.
    return it == texts.end() ? std::string("<never set>") : it->second;
}

RecordingHofWindows::~RecordingHofWindows()
{
    host_.log.push_back("Form2 Form3 Form4 freed");
    host_.hofWindows = nullptr;
}

void RecordingHofWindows::appendHofSlots(const std::vector<std::string> &names, int sel)
{
    // Slots accumulate over calls, while the selection is whatever the last call passed.
    slotNames.insert(slotNames.end(), names.begin(), names.end());
    selected = sel;
}

std::unique_ptr<PluginWindowView> NativeHost::createPluginWindow(PluginWindowModel &model)
{
    auto window = std::make_unique<RecordingView>(*this);
    view = window.get();
    log.push_back("Form1 shown");
    // view is set before attach, so texts written during attach already go to a recorder the test
    // can read.
    model.attach(view);
    return window;
}

std::unique_ptr<HofWindows> NativeHost::createHofWindows()
{
    auto windows = std::make_unique<RecordingHofWindows>(*this);
    hofWindows = windows.get();
    log.push_back("Form2 Form3 Form4 hidden");
    return windows;
}

std::unique_ptr<SocketDriver> NativeHost::createSocket(ClientLink &link)
{
    return std::make_unique<PosixSocketDriver>(link);
}

void NativeHost::pump(Plugin &plugin)
{
    if (!plugin.started())
        return;
    // The cast relies on createSocket having made a PosixSocketDriver. A null driver leaves the
    // pass doing nothing.
    if (auto *driver = static_cast<PosixSocketDriver *>(plugin.client().driver()))
        driver->pollEvents();
}

SimulatorFolder::SimulatorFolder() : dir("VESKA Prüfung-XXXXXX")
{
    if (!dir.isValid() || !copyTree(VESKA_DATA_OMSI, dir.path()))
        throw std::runtime_error("cannot lay out the simulator folder");
    context.simulatorFolder = dir.path();
    context.decimalSeparator = ',';
    context.timeSeparator = ":";
    // The lambda returns the current clock each time, so a test that changes clock is seen by the
    // plugin. It captures this, so the folder must outlive the context's use.
    context.now = [this] { return clock; };
    setSettings({{177, "aus"}});
}

fs::path SimulatorFolder::plugins(std::string_view relative) const
{
    return relative.empty() ? dir.path() / "Plugins" : dir.path() / "Plugins" / pathOfUtf8(relative);
}

fs::path SimulatorFolder::hof(std::string_view relative) const
{
    const fs::path folder = dir.path() / "Plugins" / "Hofdaten";
    return relative.empty() ? folder : folder / pathOfUtf8(relative);
}

void SimulatorFolder::write(std::string_view relative, std::string_view content)
{
    if (!writeFile(path(relative), content))
        throw std::runtime_error("cannot write " + utf8Of(path(relative)));
}

std::string SimulatorFolder::read(std::string_view relative) const { return readFile(path(relative)); }

void SimulatorFolder::setSettings(const std::map<int, std::string> &lines)
{
    LineFile cfg = LineFile::fromBytes(read("Plugins/VESKA.cfg"));
    for (const auto &[line, text] : lines) {
        while (cfg.count() <= std::size_t(line))
            cfg.append("");
        cfg.setLine(std::size_t(line), text);
    }
    write("Plugins/VESKA.cfg", cfg.toBytes());
}

void SimulatorFolder::keepHofSets(const std::vector<std::string> &names)
{
    std::error_code ec;
    for (const std::string &set : entriesOf(hof())) {
        // Only folders whose names are not listed are removed; plain files stay, and errors are
        // swallowed rather than thrown.
        if (std::find(names.begin(), names.end(), set) == names.end() && fs::is_directory(hof(set), ec))
            fs::remove_all(hof(set), ec);
    }
}

std::string boxTexts(const RecordingBoxes &boxes)
{
    std::string out;
    for (const RecordingBoxes::Box &b : boxes.boxes) {
        if (!out.empty())
            out += '\n';
        out += b.isError ? "error" : "message";
        out += b.mode == BoxMode::Modal ? "" : " (non-blocking)";
        out += ": " + b.text;
    }
    return out;
}

HeldFile::HeldFile(const fs::path &path) : path_(path.native())
{
    std::error_code ec;
    // mkfifo fails on an existing entry, so whatever is at the path is removed first.
    fs::remove(path, ec);
    valid_ = ::mkfifo(path_.c_str(), 0600) == 0;
}

HeldFile::~HeldFile()
{
    if (released_)
        return;
    // A reader that is still waiting gets an empty file; none is fine too.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

bool HeldFile::release(std::string_view content)
{
    // Opening for writing succeeds only once the reader has the pipe open.
    int fd = -1;
    // Up to kWait attempts about 1 ms apart, since the open succeeds only once a reader has the
    // pipe open.
    for (int attempt = 0; attempt < kWait && fd < 0; ++attempt) {
        fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd < 0)
        return false;
    // Set as soon as the pipe is open, so the destructor does not open it again even if the write
    // falls short.
    released_ = true;
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // EINTR retries; zero or any other error stops the loop, and the short count makes the
        // result false.
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            done += std::size_t(n);
    }
    ::close(fd);
    return done == content.size();
}

} // namespace veska::test
