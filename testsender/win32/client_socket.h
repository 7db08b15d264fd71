#pragma once

#include "plugin/core/client_link.h"
#include "testsender/core/test_sender.h"

#include <memory>

namespace veska::testsender::win32 {

// The test sender's client socket: the non-blocking Winsock client, its
// events at a message-only window of the window thread.
class ClientSocket : public SenderSocket
{
public:
    ClientSocket();
    void open(const std::string &host) override;
    SendResult send(std::string_view bytes, int &winsockCode) override;

private:
    plugin::ClientLink link_{kServerPort};
};

} // namespace veska::testsender::win32
