#include "testsender/client_link.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "qtshared/message_box.h"
#include "qtshared/socket_errors.h"

#include <QMetaObject>

namespace veska {

ClientLink::ClientLink(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    socket_->setObjectName(QStringLiteral("ClientSocket1"));
    connect(socket_, &QAbstractSocket::errorOccurred, this, &ClientLink::onError);
}

void ClientLink::open(const QString &host, quint16 port)
{
    if (port != port_) {
        if (isActive())
            throw Error(socketActiveText());
        port_ = port;
    }
    if (host.compare(host_, Qt::CaseInsensitive) != 0) {
        if (isActive())
            throw Error(socketActiveText());
        host_ = host;
    }
    if (isActive())
        return;
    if (host_.isEmpty())
        throw Error(noAddressText());

    inCall_ = true;
    callError_.reset();
    socket_->connectToHost(host_, port_);
    inCall_ = false;
    if (callError_ == QAbstractSocket::SocketResourceError)
        throw Error("Es kann kein neuer Socket erzeugt werden");
    if (callError_)
        onError(*callError_);   // a background failure that came early: its box follows the handler
}

void ClientLink::send(const QByteArray &bytes)
{
    if (!isConnected())
        return;
    inCall_ = true;
    callError_.reset();
    // An earlier string the system has not taken yet: the socket would block.
    // Handing it on may fail too, and that failure is this send's.
    if (socket_->bytesToWrite() > 0)
        socket_->flush();
    if (!callError_ && socket_->bytesToWrite() == 0) {
        socket_->write(bytes);
        socket_->flush();
    }
    inCall_ = false;
    if (callError_) {
        socket_->abort();
        throw Error(socketApiErrorText(winsockCodeFromQt(*callError_), "send"));
    }
}

void ClientLink::onError(QAbstractSocket::SocketError error)
{
    if (inCall_) {
        callError_ = error;
        return;
    }
    // The server ending the connection is no failure.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString text = QString::fromStdString(error == QAbstractSocket::HostNotFoundError
                                                    ? socketApiErrorText(winsockCodeFromQt(error), "ASync Lookup")
                                                    : asyncSocketErrorText(winsockCodeFromQt(error)));
    // Shown after the current handler, as the background notification it is.
    QMetaObject::invokeMethod(this, [text] { showError(text); }, Qt::QueuedConnection);
}

} // namespace veska
