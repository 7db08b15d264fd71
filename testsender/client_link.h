#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <optional>

namespace veska {

// The test sender's client socket: opened in the background, never waits,
// and reports its failures in the error boxes the user knows.
class ClientLink : public QObject
{
    Q_OBJECT
public:
    explicit ClientLink(QObject *parent = nullptr);

    // Sets port and host and opens the connection without waiting. Throws
    // when the host is to change while the socket is active, when there is
    // no address, or when no socket can be made. While the socket is active
    // with the same host nothing happens.
    void open(const QString &host, quint16 port);

    // One data string in one send. Does nothing while not connected, drops
    // the string while the system has not taken the previous one, throws
    // (and closes the connection) on any other failure.
    void send(const QByteArray &bytes);

    bool isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }
    QTcpSocket *socket() const { return socket_; }

private:
    bool isActive() const { return socket_->state() != QAbstractSocket::UnconnectedState; }
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket *socket_;
    QString host_;
    quint16 port_ = 0;
    // Errors that arrive inside open() or send() belong to that call.
    bool inCall_ = false;
    std::optional<QAbstractSocket::SocketError> callError_;
};

} // namespace veska
