/*
 * Holds the server's logic in one QObject. Accepted QTcpSocket clients feed readDataString, which
 * splits the bytes into fields, keeps fields 1 to 5 as the control monitor and writes them to the
 * switched-on serial rows 1, 2 and 6. switchRow opens or closes a row's DeviceChannel and starts
 * or stops three timers: the IBIS and printer timers both tick into Timer1Timer, and the display
 * timer starts the outside program. Port names and interval texts move between their arrays and
 * the LineFile settings on load and save. Row 5 has no channel, so every path to channelOf must
 * keep row 5 out.
 */
#include "server/server_core.h"

#include "common/data_string.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "common/value_text.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "qtshared/socket_errors.h"
#include "server/outside_program.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace veska {
namespace {

const QString kNotConnected = QStringLiteral("not connect");
const QString kListening = QStringLiteral("Compound was prepared. Data can be received.");
const QString kRowOff = QStringLiteral("disabled");
const QString kRowOn = QStringLiteral("connect");
const QByteArray kNotActive = "nicht aktiv";
// Switching row 3 on fills the IBIS monitor field with this many spaces.
constexpr int kIbisBlanks = 49;
constexpr int kPrinterIntervalMs = 1000;
// The split must give at least this many fields, although only fields 1 to 5 are used here.
constexpr int kFieldsNeeded = 7;

// Row 5 is driven by the outside display program, so it gets no DeviceChannel.
bool hasChannel(int row) { return row != 5; }

} // namespace

const char ServerCore::kRow1SwitchOnText[] = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
const char ServerCore::kRow2And6SwitchOnText[] =
    "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0f0f0f0f0";

ServerCore::ServerCore(QString programFolder, quint16 port, QObject *parent)
    : QObject(parent), programFolder_(std::move(programFolder)), port_(port), status_(kNotConnected)
{
    for (int f = 1; f <= 5; ++f)
        monitor_[f] = kNotActive;
    for (int row = 1; row <= kRows; ++row) {
        rowStatus_[row - 1] = kRowOff;
        if (hasChannel(row))
            channels_[row - 1] = std::make_unique<DeviceChannel>();
    }
    // Texts the interval fields hold until a settings file is loaded.
    for (int edit = 11; edit <= 15; ++edit)
        interval_[edit - 11] = "Edit" + QByteArray::number(edit);
    // Only the printer interval is fixed here; the IBIS and display intervals come from the
    // interval texts when their rows are switched on.
    printerTimer_.setInterval(kPrinterIntervalMs);
    connect(&ibisTimer_, &QTimer::timeout, this, &ServerCore::Timer1Timer);
    // The printer timer shares Timer1Timer, so its ticks also write the IBIS field to row 3.
    connect(&printerTimer_, &QTimer::timeout, this, &ServerCore::Timer1Timer);
    connect(&displayTimer_, &QTimer::timeout, this, &ServerCore::Timer3Timer);
}

ServerCore::~ServerCore() { shutdown(); }

// --- Listener and reader ----------------------------------------------------

void ServerCore::startListening()
{
    // Starting while already listening keeps the existing listener and only announces the status
    // again.
    if (!isListening()) {
        auto listener = std::make_unique<QTcpServer>();
        listener->setListenBacklogSize(kBacklog);
        listener->setMaxPendingConnections(kBacklog);
        if (!listener->listen(QHostAddress::Any, port_)) {
            const QAbstractSocket::SocketError error = listener->serverError();
            // Errors that Qt reports for the address are named "bind", so the message names the
            // same call as the native build.
            const bool atBind = error == QAbstractSocket::AddressInUseError
                || error == QAbstractSocket::SocketAddressNotAvailableError
                || error == QAbstractSocket::SocketAccessError;
            throw Error(socketApiErrorText(winsockCodeFromQt(error), atBind ? "bind" : "listen"));
        }
        connect(listener.get(), &QTcpServer::newConnection, this, &ServerCore::acceptClients);
        listener_ = std::move(listener);
    }
    status_ = kListening;
    emit statusChanged();
}

void ServerCore::stopListening()
{
    if (listener_) {
        listener_->close();
        // The listener is closed first so that no new client arrives. closeClients still needs
        // listener_, because the clients are its children, so the reset comes last.
        closeClients();
        listener_.reset();
    }
    status_ = kNotConnected;
    emit statusChanged();
}

bool ServerCore::isListening() const { return listener_ && listener_->isListening(); }

quint16 ServerCore::listeningPort() const { return isListening() ? listener_->serverPort() : 0; }

int ServerCore::clientCount() const
{
    // Sockets already marked with deleteLater still count until the event loop deletes them.
    return listener_ ? int(listener_->findChildren<QTcpSocket *>().size()) : 0;
}

void ServerCore::closeClients()
{
    // Accepted connections are children of the listener.
    for (QTcpSocket *client : listener_->findChildren<QTcpSocket *>()) {
        // Detaching the core first keeps abort() from emitting into the core's slots or the error
        // lambda while the socket is torn down.
        client->disconnect(this);
        client->abort();
        delete client;
    }
}

void ServerCore::acceptClients()
{
    // One newConnection signal can stand for several connections, so this takes them all until it
    // gets null.
    while (QTcpSocket *client = listener_->nextPendingConnection()) {
        connect(client, &QTcpSocket::readyRead, this, &ServerCore::ServerClientRead);
        // The socket is deleted from the event loop, not inside its own signal; deletion also
        // removes it from clientCount.
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::errorOccurred, this, [this, client](QAbstractSocket::SocketError error) {
            // A client that goes away, orderly or by reset, is no error here.
            if (error == QAbstractSocket::RemoteHostClosedError)
                return;
            client->abort();
            client->deleteLater();
            // Shown from the event loop, not inside the socket's own signal:
            // the modal box must not outlive the socket that is still emitting.
            const QString text = QString::fromStdString(asyncSocketErrorText(winsockCodeFromQt(error)));
            QMetaObject::invokeMethod(this, [text] { showError(text); }, Qt::QueuedConnection);
        });
    }
}

void ServerCore::ServerClientRead()
{
    auto *client = qobject_cast<QTcpSocket *>(sender());
    // sender() is null when the slot is called directly, and then nothing is read.
    if (!client)
        return;
    // Everything that has come now is one data string: there is no framing.
    const QByteArray bytes = client->readAll();
    // Two sends that arrive together become one data string, and one send split across two reads
    // becomes two strings.
    readDataString(bytes);
}

void ServerCore::readDataString(QByteArrayView bytes)
{
    // Bytes from the first NUL on are dropped: "ab\0cd" is read as "ab".
    const qsizetype nul = bytes.indexOf('\0');
    lastRaw_ = (nul < 0 ? bytes : bytes.first(nul)).toByteArray();
    split_.split(bytesView(lastRaw_));
    // With fewer than seven fields, only lastRaw_ changes; the monitor keeps its previous values
    // and nothing is written.
    if (split_.size() < kFieldsNeeded)
        return;
    for (int f = 1; f <= 5; ++f)
        monitor_[f] = toByteArray(split_[f]);
    emit monitorChanged();
    // Writes go in the order rows 1, 2, 6; a throw at row 1 skips rows 2 and 6 for this string.
    try {
        if (switchedOn_[0])
            channels_[0]->write(monitor_[2]);
        if (switchedOn_[1])
            channels_[1]->write(monitor_[1]);
        if (switchedOn_[5]) {
            // Row 6 gets field 2 followed by field 1 in one write: with field 1 "G" and field 2
            // "L", it receives "LG".
            QByteArray both;
            both.reserve(monitor_[2].size() + monitor_[1].size());
            both += monitor_[2];
            both += monitor_[1];
            channels_[5]->write(both);
        }
    } catch (const Error &) {
        // A failed write ends this data string's writes; the next one tries again.
    }
}

// --- Device channel rows ----------------------------------------------------

DeviceChannel *ServerCore::channelOf(int row) { return channels_[row - 1].get(); }

// Row 5 has no channel and always reports closed.
bool ServerCore::isPortOpen(int row) const { return hasChannel(row) && channels_[row - 1]->isOpen(); }

void ServerCore::switchRow(int row, bool on)
{
    Q_ASSERT(row >= 1 && row <= kRows);
    switchedOn_[row - 1] = on;
    rowStatus_[row - 1] = on ? kRowOn : kRowOff;
    emit rowChanged(row);
    if (row == 3 || row == 4)
        tickErrorShown_ = false;
    if (on) {
        if (hasChannel(row))
            channelOf(row)->open(portName_[row - 1]);
        switch (row) {
        case 1:
            channelOf(1)->write(kRow1SwitchOnText);
            break;
        case 2:
        case 6:
            channelOf(row)->write(kRow2And6SwitchOnText);
            break;
        case 3: {
            // interval_[2] is the Edit13 text, taken as milliseconds: "500" ticks every half
            // second.
            const int ms = toWholeNumber(bytesView(interval_[13 - 11]));
            ibisTimer_.setInterval(qMax(ms, 0));
            // The field shows blanks until the next data string replaces it.
            monitor_[3] = QByteArray(kIbisBlanks, ' ');
            emit monitorChanged();
            // An interval of 0 or less leaves the timer on but idle.
            if (ms > 0)
                ibisTimer_.start();
            break;
        }
        case 4:
            // Row 4 only has its port opened; its timer runs at the fixed second and writes the
            // IBIS field to row 3 through Timer1Timer.
            printerTimer_.start();
            break;
        case 5: {
            // Edit15 in milliseconds is the period of the display program's starts.
            const int ms = toWholeNumber(bytesView(interval_[15 - 11]));
            displayTimer_.setInterval(qMax(ms, 0));
            if (ms > 0)
                displayTimer_.start();
            break;
        }
        }
    } else {
        switch (row) {
        case 3:
            // Only row 3 puts its monitor field back to the inactive text when switched off.
            monitor_[3] = kNotActive;
            emit monitorChanged();
            channelOf(3)->close();
            ibisTimer_.stop();
            break;
        case 4:
            channelOf(4)->close();
            printerTimer_.stop();
            break;
        case 5:
            // Row 5 has no port, so only its timer stops.
            displayTimer_.stop();
            break;
        default:
            // Rows 1, 2 and 6.
            channelOf(row)->close();
        }
    }
}

void ServerCore::Timer1Timer()
{
    try {
        // Each tick writes the IBIS field plus a comma, for example 49 blanks followed by "," for
        // 50 bytes.
        channelOf(3)->write(monitor_[3] + ',');
        tickErrorShown_ = false;
    } catch (const Error &e) {
        // Once, not once per tick, until a write goes through again.
        if (!tickErrorShown_) {
            tickErrorShown_ = true;
            // Non-blocking, so the timers keep ticking while the box is open.
            showError(QString::fromStdString(e.message()), BoxMode::NonBlocking);
        }
    }
}

void ServerCore::Timer3Timer() { startInteriorDisplay(); }

void ServerCore::writeLightsToRow1() { channelOf(1)->write(monitor_[2]); }

void ServerCore::startInteriorDisplay()
{
    // portName_[4] is row 5's port name box.
    const QByteArray port = toCp1252Bytes(portName_[4]);
    const QByteArray display = "zI6" + monitor_[5];
    // The recorded line is set even when the program is not found later: port "COM5" and field 5
    // "abc" give COM5 "zI6abc".
    tavoserCommandLine_ = port + " \"" + display + '"';
    // The text from the network travels as one argument of its own, byte
    // for byte.
    const QString name = QStringLiteral("Tavoser.exe");
    const QFileInfo local(QDir(programFolder_).filePath(name));
    // The program folder comes first, then the search path; when neither finds the program,
    // nothing starts and nothing is reported.
    const QString program = local.isFile() && local.isExecutable() ? local.absoluteFilePath()
                                                                   : QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return;
    startDetached(program, {port, display}, programFolder_);
}

// --- Settings file ----------------------------------------------------------

QString ServerCore::settingsPath() const { return QDir(programFolder_).filePath(QStringLiteral("VESKA Server.cfg")); }

void ServerCore::loadSettings()
{
    LineFile file;
    // A failed load throws here, before settings_ or settingsLoaded_ change.
    file.load(toPath(settingsPath()));
    settings_ = std::move(file);
    settingsLoaded_ = true;
    for (int box = 1; box <= kRows; ++box)
        portName_[rowOfBox(box) - 1] = fromCp1252(settings_.line(box + 2));
    for (int edit = 11; edit <= 15; ++edit)
        interval_[edit - 11] = toByteArray(settings_.line(edit - 1));
}

void ServerCore::saveSettings()
{
    LineFile out = settings_;
    if (!settingsLoaded_) {
        if (QFileInfo::exists(settingsPath()))
            throw Error("Die Einstellungen wurden beim Start nicht geladen; die Datei " + displayPath(toPath(settingsPath()))
                        + " wird nicht überschrieben");
        // A fresh file of 15 empty lines, so that every line the loops below set already exists.
        out = LineFile();
        for (int i = 0; i < kSettingsLines; ++i)
            out.append({});
    }
    for (int box = 1; box <= kRows; ++box)
        out.setLine(box + 2, toCp1252(portName_[rowOfBox(box) - 1]));
    for (int edit = 11; edit <= 15; ++edit)
        out.setLine(edit - 1, bytesView(interval_[edit - 11]));
    out.save(toPath(settingsPath()));
    // The kept settings are replaced only after the save has succeeded.
    settings_ = std::move(out);
    settingsLoaded_ = true;
}

void ServerCore::shutdown()
{
    // The timers stop before the ports close, so no tick writes to a closed channel.
    ibisTimer_.stop();
    printerTimer_.stop();
    displayTimer_.stop();
    // The null check skips row 5, which has no channel.
    for (auto &channel : channels_)
        if (channel)
            channel->close();
    if (listener_) {
        listener_->close();
        closeClients();
        listener_.reset();
    }
}

} // namespace veska
