#pragma once

#include <QAbstractSocket>

namespace veska {

// The Windows (Winsock) code of a Qt socket error, so that messages read the
// same on every platform: a refused connection is 10061.
int winsockCodeFromQt(QAbstractSocket::SocketError error);

} // namespace veska
