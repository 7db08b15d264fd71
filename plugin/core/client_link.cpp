#include "plugin/core/client_link.h"

#include "common/boxes.h"
#include "common/error.h"
#include "common/platform_errors.h"

namespace veska::plugin {
ClientLink::ClientLink(std::uint16_t port) : port_(port) {}

ClientLink::~ClientLink() { close(); }

void ClientLink::setDriver(std::unique_ptr<SocketDriver> driver) { driver_ = std::move(driver); }

void ClientLink::open(const std::string &host)
{
    if (keepsActiveConnection(isActive(), host_, host))
        return;
    // A connection that a failed send ended may still hold its socket.
    close();
    host_ = host;
    if (host.empty())
        throw Error(noAddressText());
    if (!driver_)
        return;
    attempting_ = true;
    if (const int code = driver_->startConnect(host, port_)) {
        attempting_ = false;
        // The platform reports such a failure in an event; the simulator's
        // thread must go on.
        showError(asyncSocketErrorText(code), BoxMode::NonBlocking);
    }
}

void ClientLink::close()
{
    attempting_ = false;
    std::lock_guard<std::mutex> guard(sendLock_);
    connected_.store(false, std::memory_order_release);
    if (driver_)
        driver_->closeSocket();
}

void ClientLink::attemptEnded(int winsockCode)
{
    if (!attempting_)
        return;
    attempting_ = false;
    if (winsockCode == 0) {
        connected_.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        if (driver_)
            driver_->closeSocket();
    }
    showError(asyncSocketErrorText(winsockCode), BoxMode::NonBlocking);
}

void ClientLink::closedByPeer(int)
{
    // A connection the server closed or reset ends without a message.
    std::lock_guard<std::mutex> guard(sendLock_);
    connected_.store(false, std::memory_order_release);
    if (driver_)
        driver_->closeSocket();
}

ClientLink::Outcome ClientLink::send(std::string_view bytes)
{
    std::lock_guard<std::mutex> guard(sendLock_);
    if (!connected_.load(std::memory_order_acquire) || !driver_)
        return {SendResult::NotConnected};
    int code = 0;
    switch (driver_->send(bytes, code)) {
    case SocketDriver::SendStatus::Sent: return {SendResult::Sent};
    case SocketDriver::SendStatus::WouldBlock: return {SendResult::Dropped};
    case SocketDriver::SendStatus::Failed: break;
    }
    // Any other failure ends the connection.
    connected_.store(false, std::memory_order_release);
    driver_->closeSocket();
    return {SendResult::Failed, code};
}

} // namespace veska::plugin
