#pragma once

#include "qtshared/message_box.h"
#include "testsender/main_window.h"
#include "testsender/window_timer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace veska::test {

// Stands in for the server: accepts every client and collects all bytes.
class Receiver : public QObject
{
public:
    explicit Receiver(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peers.append(peer);
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] { got += peer->readAll(); });
            }
        });
        server.listen(address, port);
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    QList<QTcpSocket *> peers;
    QByteArray got;
};

// A port nobody listens on right now.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Minima all 0, so every current value field starts at "0".
inline const QByteArray kZeroMinima = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n10\r\n8\r\n20\r\n10\r\n10\r\n50\r\n17";

// The test sender's window on a program folder of its own.
class Sender
{
public:
    // A null settings text leaves the folder without settings.cfg.
    explicit Sender(quint16 port, const QByteArray &settings = kZeroMinima)
    {
        if (!settings.isNull()) {
            QFile f(settingsPath());
            if (f.open(QIODevice::WriteOnly))
                f.write(settings);
        }
        window = std::make_unique<TestSenderWindow>(dir.path(), port);
    }

    QString settingsPath() const { return dir.path() + QStringLiteral("/settings.cfg"); }
    QByteArray savedSettings() const
    {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    template<typename T>
    T *control(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit *edit(int n) const { return control<QLineEdit>(QStringLiteral("Edit%1").arg(n)); }
    QCheckBox *lamp(int n) const { return control<QCheckBox>(QStringLiteral("CheckBox%1").arg(n)); }
    WindowTimer *timer(int n) const { return control<WindowTimer>(QStringLiteral("Timer%1").arg(n)); }
    QTcpSocket *socket() const { return control<QTcpSocket>(QStringLiteral("ClientSocket1")); }
    void press(int button) const { control<QPushButton>(QStringLiteral("Button%1").arg(button))->click(); }

    QTemporaryDir dir;
    RecordingBoxes boxes;
    std::unique_ptr<TestSenderWindow> window;
};

} // namespace veska::test
