#include "plugin/client_link.h"

#include "common/error.h"
#include "common/message_box.h"
#include "common/platform_errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veska::plugin {

ClientLink::ClientLink(quint16 port, QObject *parent)
    : QObject(parent), port_(port), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &ClientLink::adoptConnection);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        std::lock_guard<std::mutex> guard(sendMutex_);
        forgetConnection();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, &ClientLink::onError);
    // The server sends nothing; whatever comes is not kept.
    connect(socket_, &QTcpSocket::readyRead, this, [this] { socket_->readAll(); });
}

ClientLink::~ClientLink()
{
    // The socket's own destruction must not call back into a half-gone link.
    socket_->disconnect(this);
    close();
    delete socket_;
}

bool ClientLink::active() const
{
    if (isConnected())
        return true;
    const auto s = socket_->state();
    return s == QAbstractSocket::HostLookupState || s == QAbstractSocket::ConnectingState;
}

void ClientLink::open(const QString &host)
{
    if (active()) {
        if (host.compare(host_, Qt::CaseInsensitive) != 0)
            throw Error(socketActiveText());
        return;
    }
    // A connection that a failed send ended may still be held by the socket.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    host_ = host;
    if (host.isEmpty())
        throw Error(noAddressText());
    attempting_ = true;
    socket_->connectToHost(host, port_);
}

void ClientLink::close()
{
    {
        std::lock_guard<std::mutex> guard(sendMutex_);
        forgetConnection();
    }
    attempting_ = false;
    socket_->abort();
}

void ClientLink::adoptConnection()
{
    attempting_ = false;
    const int fd = ::fcntl(int(socket_->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        socket_->abort();
        return;
    }
    std::lock_guard<std::mutex> guard(sendMutex_);
    forgetConnection();
    sendFd_ = fd;
    connected_.store(true, std::memory_order_release);
}

void ClientLink::forgetConnection()
{
    connected_.store(false, std::memory_order_release);
    if (sendFd_ >= 0)
        ::close(sendFd_);
    sendFd_ = -1;
}

void ClientLink::onError(QAbstractSocket::SocketError error)
{
    if (attempting_) {
        attempting_ = false;
        // The attempt ends in an event; the simulator's thread must go on.
        showError(asyncSocketErrorText(winsockCodeFromQt(error)), BoxMode::NonBlocking);
        return;
    }
    // A connection the server closed or reset ends without a message.
    std::lock_guard<std::mutex> guard(sendMutex_);
    forgetConnection();
}

ClientLink::Outcome ClientLink::send(QByteArrayView bytes)
{
    std::lock_guard<std::mutex> guard(sendMutex_);
    if (!connected_.load(std::memory_order_relaxed) || sendFd_ < 0)
        return {SendResult::NotConnected};
    ssize_t n;
    do {
        n = ::send(sendFd_, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n >= 0)
        return {SendResult::Sent};   // a part the system could not take is dropped
    const int err = errno;
    if (err == EAGAIN || err == EWOULDBLOCK)
        return {SendResult::Dropped};
    // The socket object notices the dead connection on its own thread; a
    // connect before that drops it first.
    forgetConnection();
    return {SendResult::Failed, winsockCodeFromErrno(err)};
}

} // namespace veska::plugin
