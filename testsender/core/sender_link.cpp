#include "testsender/core/sender_link.h"

#include "common/boxes.h"
#include "common/error.h"
#include "common/platform_errors.h"

namespace veska::testsender {
namespace {

// The codes of a host name that cannot be looked up (11001 to 11004).
bool isLookupFailure(int winsockCode) { return winsockCode >= 11001 && winsockCode <= 11004; }

// The codes of a socket that cannot be made at all.
bool isNoSocket(int winsockCode)
{
    return winsockCode == 10024 || winsockCode == 10055 || winsockCode == 10093 || winsockCode == 10047;
}

} // namespace

SenderLink::~SenderLink() { closeSocket(); }

void SenderLink::closeSocket()
{
    if (driver_)
        driver_->closeSocket();
}

void SenderLink::open(const std::string &host)
{
    if (keepsActiveConnection(isActive(), host_, host))
        return;
    // A connection that a failed send or the server ended may still hold its socket.
    closeSocket();
    host_ = host;
    if (host.empty())
        throw Error(noAddressText());
    if (!driver_)
        return;
    attempting_ = true;
    if (const int code = driver_->startConnect(host, port_)) {
        attempting_ = false;
        closeSocket();
        if (isNoSocket(code))
            throw Error("Es kann kein neuer Socket erzeugt werden");
        failed(code);
    }
}

SenderSocket::SendResult SenderLink::send(std::string_view bytes, int &winsockCode)
{
    if (!connected_ || !driver_)
        return SendResult::NotConnected;
    switch (driver_->send(bytes, winsockCode)) {
    case SocketDriver::SendStatus::Sent: return SendResult::Sent;
    case SocketDriver::SendStatus::WouldBlock: return SendResult::Dropped;
    case SocketDriver::SendStatus::Failed: break;
    }
    // Any other failure ends the connection.
    connected_ = false;
    closeSocket();
    return SendResult::Failed;
}

void SenderLink::attemptEnded(int winsockCode)
{
    if (!attempting_)
        return;
    attempting_ = false;
    if (winsockCode == 0) {
        connected_ = true;
        return;
    }
    closeSocket();
    failed(winsockCode);
}

void SenderLink::closedByPeer(int winsockCode)
{
    if (winsockCode) {
        failed(winsockCode);
        return;
    }
    // The server ending the connection is no failure.
    connected_ = false;
    closeSocket();
}

void SenderLink::failed(int winsockCode)
{
    // Found in the background: the window goes on while the box is open.
    showError(isLookupFailure(winsockCode) ? socketApiErrorText(winsockCode, "ASync Lookup")
                                           : asyncSocketErrorText(winsockCode),
              BoxMode::NonBlocking);
}

} // namespace veska::testsender
