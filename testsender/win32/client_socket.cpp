/*
 * Adapts plugin::ClientLink to the test sender's SenderSocket interface. It gives the link a
 * Winsock driver bound to it and translates the link's send outcomes.
 */
#include "testsender/win32/client_socket.h"

#include "plugin/win32/winsock_driver.h"

namespace veska::testsender::win32 {

ClientSocket::ClientSocket() { link_.setDriver(plugin::win32::makeWinsockDriver(link_)); }

void ClientSocket::open(const std::string &host) { link_.open(host); }

SenderSocket::SendResult ClientSocket::send(std::string_view bytes, int &winsockCode)
{
    const plugin::ClientLink::Outcome outcome = link_.send(bytes);
    // winsockCode is written before the switch, whatever the result.
    winsockCode = outcome.winsockCode;
    // Each ClientLink result maps to the SenderSocket result of the same name. Failed, and any
    // value outside the four, returns Failed.
    switch (outcome.result) {
    case plugin::ClientLink::SendResult::Sent: return SendResult::Sent;
    case plugin::ClientLink::SendResult::NotConnected: return SendResult::NotConnected;
    case plugin::ClientLink::SendResult::Dropped: return SendResult::Dropped;
    case plugin::ClientLink::SendResult::Failed: break;
    }
    return SendResult::Failed;
}

} // namespace veska::testsender::win32
