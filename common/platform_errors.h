#pragma once

#include <QAbstractSocket>
#include <QString>

// The texts of the platform's error boxes, the same on every system, with
// the Windows error codes inside them.
namespace veska {

QString fileOpenErrorText(const QString &path, const QString &reason);
QString fileCreateErrorText(const QString &path, const QString &reason);
QString notAnIntegerText(const QString &text);
QString asyncSocketErrorText(int winsockCode);
QString socketApiErrorText(int winsockCode, const QString &api);
QString systemErrorText(int windowsCode);   // "Systemfehler.  Code: %d." and the text
// The client socket's own refusals.
QString noAddressText();                    // connect with an empty host
QString socketActiveText();                 // host or port changed while active

// Windows system codes and their texts.
int windowsCodeFromErrno(int err);          // file errors: 2, 3, 5, 32, 112, ...
int winsockCodeFromErrno(int err);          // socket errors: 10061, 10054, ...
int winsockCodeFromQt(QAbstractSocket::SocketError error);
QString windowsCodeText(int code);          // system text of a Windows or Winsock code

// The reason a file operation failed, as the system words it, from errno.
QString fileReasonFromErrno(int err);

} // namespace veska
