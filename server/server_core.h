#pragma once

#include "common/data_string.h"
#include "common/line_file.h"
#include "server/device_channel.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace veska {

// The server's logic without its windows: the listener and the data string
// reader, the control monitor, the six device channel rows with their
// timers, the start of the interior display program and the settings file.
// Texts are Windows-1252 bytes; the window converts at its controls.
class ServerCore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    static constexpr quint16 kPort = 44044;
    static constexpr int kBacklog = 5;

    // programFolder holds the settings file and is the first place the
    // interior display program is looked for; port 0 takes a free port.
    explicit ServerCore(QString programFolder, quint16 port = kPort, QObject *parent = nullptr);
    ~ServerCore() override;

    // Listener ("connect" / "disconnect"). Starting throws the socket error.
    void startListening();
    void stopListening();
    bool isListening() const;
    quint16 listeningPort() const;
    const QString &statusText() const { return status_; }
    int clientCount() const;

    // One read event's bytes: the whole read path, ending silently at a short
    // field list or at the first failing serial write.
    void readDataString(QByteArrayView bytes);
    const QByteArray &lastRawDataString() const { return lastRaw_; }
    // Control monitor: data string fields 1 (gauges) to 5 (interior display).
    const QByteArray &monitor(int field) const { return monitor_[field]; }

    // Device channel rows 1 to 6.
    void setPortName(int row, const QString &name) { portName_[row - 1] = name; }
    QString portName(int row) const { return portName_[row - 1]; }
    bool isSwitchedOn(int row) const { return switchedOn_[row - 1]; }
    QString rowStatus(int row) const { return rowStatus_[row - 1]; }
    bool isPortOpen(int row) const;
    // The row's "on/off" box has changed; a failing step throws, and what
    // the steps before it did stays done.
    void switchRow(int row, bool on);
    // Writes the last indicator light field value to row 1 once.
    void writeLightsToRow1();
    // Starts the interior display program once.
    void startInteriorDisplay();
    const QByteArray &tavoserCommandLine() const { return tavoserCommandLine_; }
    QTimer &ibisTimer() { return ibisTimer_; }
    QTimer &printerTimer() { return printerTimer_; }
    QTimer &displayTimer() { return displayTimer_; }

    // Interval fields Edit11 to Edit15 (settings lines 10 to 14).
    void setIntervalText(int edit, QByteArrayView text) { interval_[edit - 11] = text.toByteArray(); }
    QByteArray intervalText(int edit) const { return interval_[edit - 11]; }

    // Settings file in the program folder.
    QString settingsPath() const;
    // Loads the file and fills port names and interval fields; throws the
    // file-open error and then leaves them as they are.
    void loadSettings();
    bool settingsLoaded() const { return settingsLoaded_; }
    // Stores port names and interval fields in their lines and saves the whole
    // text atomically. When the load had failed, an existing file is never
    // replaced; a missing one is written whole with every line in use.
    void saveSettings();
    const LineFile &settings() const { return settings_; }

    // End of the program: every port and the listener closed, nothing written.
    void shutdown();

    static const char kRow1SwitchOnText[];
    static const char kRow2And6SwitchOnText[];
    static constexpr int kSettingsLines = 15;
    // Port name box k (1 to 6) sits in row rowOfBox(k): boxes 1 and 2 are
    // rows 2 and 1. Box k is settings line k + 2.
    static int rowOfBox(int box) { return box == 1 ? 2 : box == 2 ? 1 : box; }

public slots:
    // Tick of the IBIS timer and of the printer timer.
    void Timer1Timer();
    // Tick of the interior display timer.
    void Timer3Timer();

signals:
    void statusChanged();
    void monitorChanged();
    void rowChanged(int row);

private slots:
    void acceptClients();
    void ServerClientRead();

private:
    DeviceChannel *channelOf(int row);
    void closeClients();

    QString programFolder_;
    quint16 port_;
    std::unique_ptr<QTcpServer> listener_;
    QString status_;
    QByteArray lastRaw_;
    std::array<QByteArray, 6> monitor_;  // index 1..5 used
    std::array<QString, kRows> portName_;
    std::array<bool, kRows> switchedOn_{};
    std::array<QString, kRows> rowStatus_;
    std::array<std::unique_ptr<DeviceChannel>, kRows> channels_;  // rows 1, 2, 3, 4, 6
    std::array<QByteArray, 5> interval_;
    QByteArray tavoserCommandLine_;
    QTimer ibisTimer_;
    QTimer printerTimer_;
    QTimer displayTimer_;
    bool tickErrorShown_ = false;
    LineFile settings_;
    FieldSplit split_;
    bool settingsLoaded_ = false;
};

} // namespace veska
