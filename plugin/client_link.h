#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <atomic>
#include <mutex>

// The plugin's TCP client of the server. The socket object, its connection
// attempt and the detection of a closed connection live on the thread that
// created the link (the simulator's); sends may come from any thread and go
// straight to a descriptor of our own, never through the socket object.
namespace veska::plugin {

class ClientLink : public QObject
{
    Q_OBJECT
public:
    explicit ClientLink(quint16 port, QObject *parent = nullptr);
    ~ClientLink() override;

    enum class SendResult { Sent, NotConnected, Dropped, Failed };
    struct Outcome
    {
        SendResult result;
        int winsockCode = 0;   // for Failed
    };

    // Starts a connection attempt to host, unless the socket is active.
    // Throws "Keine Adresse angegeben" for an empty host and the platform's
    // "cannot change while active" text when an active socket has another
    // host. A failed attempt shows its error box when it fails.
    void open(const QString &host);
    // Drops the connection at once; the next open starts a new attempt.
    void close();

    bool isConnected() const { return connected_.load(std::memory_order_acquire); }

    // One data string in one send that never waits. What the system cannot
    // take at once is dropped; any other failure ends the connection.
    // Callable from any thread; sends never interleave.
    Outcome send(QByteArrayView bytes);

    quint16 port() const { return port_; }

private:
    bool active() const;
    void adoptConnection();
    void forgetConnection();   // under sendMutex_
    void onError(QAbstractSocket::SocketError error);

    const quint16 port_;
    QTcpSocket *socket_;
    QString host_;
    bool attempting_ = false;

    std::mutex sendMutex_;
    int sendFd_ = -1;          // our own duplicate of the socket's descriptor
    std::atomic<bool> connected_{false};
};

} // namespace veska::plugin
