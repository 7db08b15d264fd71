#include "tests/core/core_host.h"

#include "common/cp1252.h"
#include "common/line_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace veska::test {

using namespace veska::plugin;

std::filesystem::path pathOf(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

RecordingView::~RecordingView()
{
    host_.log << QStringLiteral("Form1 freed");
    host_.view = nullptr;
}

void RecordingView::setText(int id, std::string_view cp1252)
{
    texts[id].assign(cp1252);
    writes.push_back(id);
}

void RecordingView::setHofSets(const std::vector<std::filesystem::path> &names, int selected)
{
    hofSets.clear();
    for (const std::filesystem::path &n : names) {
        const std::u8string u = n.u8string();
        hofSets << QString::fromUtf8(reinterpret_cast<const char *>(u.data()), qsizetype(u.size()));
    }
    selectedHofSet = selected;
}

QByteArray RecordingView::text(int id) const
{
    const auto it = texts.find(id);
    return it == texts.end() ? QByteArray("<never set>") : bytes(it->second);
}

RecordingHofWindows::~RecordingHofWindows()
{
    host_.log << QStringLiteral("Form2 Form3 Form4 freed");
    host_.hofWindows = nullptr;
}

void RecordingHofWindows::appendHofSlots(const std::vector<std::string> &names, int sel)
{
    for (const std::string &n : names)
        slotNames << bytes(n);
    selected = sel;
}

std::unique_ptr<PluginWindowView> NativeHost::createPluginWindow(PluginWindowModel &model)
{
    auto window = std::make_unique<RecordingView>(*this);
    view = window.get();
    log << QStringLiteral("Form1 shown");
    model.attach(view);
    return window;
}

std::unique_ptr<HofWindows> NativeHost::createHofWindows()
{
    auto windows = std::make_unique<RecordingHofWindows>(*this);
    hofWindows = windows.get();
    log << QStringLiteral("Form2 Form3 Form4 hidden");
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
    if (auto *driver = static_cast<PosixSocketDriver *>(plugin.client().driver()))
        driver->pollEvents();
}

SimulatorFolder::SimulatorFolder() : dir(QDir::tempPath() + QStringLiteral("/VESKA Prüfung-XXXXXX"))
{
    root = dir.path();
    const QString from = QStringLiteral(VESKA_DATA_OMSI);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = root + file.mid(from.size());
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(file, to);
    }
    context.simulatorFolder = pathOf(root);
    context.decimalSeparator = ',';
    context.timeSeparator = ":";
    context.now = [this] { return clock; };
    setSettings({{177, "aus"}});
}

void SimulatorFolder::write(const QString &relative, const QByteArray &content)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file));
    f.write(content);
}

QByteArray SimulatorFolder::read(const QString &relative) const
{
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void SimulatorFolder::setSettings(const std::map<int, QByteArray> &lines)
{
    LineFile cfg = LineFile::fromBytes(view(read(QStringLiteral("Plugins/VESKA.cfg"))));
    for (const auto &[line, text] : lines) {
        while (cfg.count() <= std::size_t(line))
            cfg.append("");
        cfg.setLine(std::size_t(line), view(text));
    }
    write(QStringLiteral("Plugins/VESKA.cfg"), bytes(cfg.toBytes()));
}

void SimulatorFolder::keepHofSets(const QStringList &names)
{
    QDir hofFolder(hof(QString()));
    for (const QString &set : hofFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!names.contains(set))
            QDir(hofFolder.filePath(set)).removeRecursively();
    }
}

QString boxTexts(const RecordingBoxes &boxes)
{
    QStringList out;
    for (const RecordingBoxes::Box &b : boxes.boxes)
        out << QStringLiteral("%1%2: %3")
                   .arg(b.isError ? QStringLiteral("error") : QStringLiteral("message"),
                        b.mode == BoxMode::Modal ? QString() : QStringLiteral(" (non-blocking)"), utf8(b.text));
    return out.join(QLatin1Char('\n'));
}

bool Listener::accept()
{
    if (!peer && server.hasPendingConnections()) {
        peer = server.nextPendingConnection();
        QTcpSocket *socket = peer;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (socket == peer)
                got += socket->readAll();
        });
        got += socket->readAll();
    }
    return peer != nullptr;
}

void Listener::forget()
{
    if (peer)
        peer->deleteLater();
    peer = nullptr;
    got.clear();
}

HeldFile::HeldFile(const QString &path) : path_(QFile::encodeName(path))
{
    QFile::remove(path);
    if (::mkfifo(path_.constData(), 0600) != 0)
        qFatal("mkfifo %s failed", path_.constData());
}

HeldFile::~HeldFile()
{
    if (released_)
        return;
    // A reader that is still waiting gets an empty file; none is fine too.
    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

bool HeldFile::release(const QByteArray &content)
{
    // Opening for writing succeeds only once the reader has the pipe open.
    int fd = -1;
    for (int attempt = 0; attempt < kWait && fd < 0; ++attempt) {
        fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd < 0)
        return false;
    released_ = true;
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, std::size_t(content.size() - done));
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            done += n;
    }
    ::close(fd);
    return done == content.size();
}

} // namespace veska::test
