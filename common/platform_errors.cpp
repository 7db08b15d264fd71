#include "common/platform_errors.h"

#include <cerrno>
#include <cstring>

namespace veska {

QString fileOpenErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(path, reason);
}

QString fileCreateErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(path, reason);
}

QString notAnIntegerText(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

QString asyncSocketErrorText(int code)
{
    return QStringLiteral("Asynchroner Socket-Fehler %1").arg(code);
}

QString socketApiErrorText(int code, const QString &api)
{
    return QStringLiteral("Windows-Socket-Fehler: %1 (%2), auf API '%3'").arg(windowsCodeText(code)).arg(code).arg(api);
}

QString systemErrorText(int code)
{
    return QStringLiteral("Systemfehler.  Code: %1.\n%2").arg(code).arg(windowsCodeText(code));
}

QString noAddressText()
{
    return QStringLiteral("Keine Adresse angegeben");
}

QString socketActiveText()
{
    return QStringLiteral("Wert kann nicht geändert werden, während der Socket aktiv ist");
}

int windowsCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return 2;     // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;    // ERROR_PATH_NOT_FOUND
    case EMFILE: return 4;     // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;      // ERROR_ACCESS_DENIED
    case EBUSY: return 32;     // ERROR_SHARING_VIOLATION
    case EEXIST: return 80;    // ERROR_FILE_EXISTS
    case ENOSPC: return 112;   // ERROR_DISK_FULL
    case ENAMETOOLONG: return 206;
    case EIO: return 1117;     // ERROR_IO_DEVICE
    default: return 31;        // ERROR_GEN_FAILURE
    }
}

int winsockCodeFromErrno(int err)
{
    switch (err) {
    case EWOULDBLOCK: return 10035;
    case EINTR: return 10004;
    case EACCES: return 10013;
    case EINVAL: return 10022;
    case EMSGSIZE: return 10040;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;  // WSAESHUTDOWN: the other side is gone
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    default: return 10022;
    }
}

int winsockCodeFromQt(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::DatagramTooLargeError: return 10040;
    case QAbstractSocket::NetworkError: return 10050;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::TemporaryError: return 10035;
    default: return 10022;
    }
}

QString windowsCodeText(int code)
{
    switch (code) {
    case 2: return QStringLiteral("Das System kann die angegebene Datei nicht finden");
    case 3: return QStringLiteral("Das System kann den angegebenen Pfad nicht finden");
    case 4: return QStringLiteral("Das System kann die Datei nicht öffnen");
    case 5: return QStringLiteral("Zugriff verweigert");
    case 32: return QStringLiteral("Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird");
    case 80: return QStringLiteral("Die Datei ist vorhanden");
    case 112: return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden");
    case 206: return QStringLiteral("Der Dateiname oder die Erweiterung ist zu lang");
    case 1117: return QStringLiteral("Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden");
    case 10004: return QStringLiteral("Ein Blockierungsvorgang wurde durch einen Aufruf von WSACancelBlockingCall unterbrochen");
    case 10013: return QStringLiteral("Der Zugriff auf einen Socket war aufgrund der Zugriffsrechte des Sockets unzulässig");
    case 10022: return QStringLiteral("Ein ungültiges Argument wurde angegeben");
    case 10035: return QStringLiteral("Ein nicht blockierender Socketvorgang konnte nicht sofort ausgeführt werden");
    case 10040: return QStringLiteral("Eine für einen Datagrammsocket gesendete Meldung war größer als der interne Meldungspuffer");
    case 10045: return QStringLiteral("Der angegebene Vorgang wird vom Objekttyp, auf den verwiesen wird, nicht unterstützt");
    case 10048: return QStringLiteral("Normalerweise darf jede Socketadresse (Protokoll, Netzwerkadresse oder Anschluss) nur jeweils einmal verwendet werden");
    case 10049: return QStringLiteral("Die angeforderte Adresse ist in diesem Kontext ungültig");
    case 10050: return QStringLiteral("Bei einem Socketvorgang wurde ein nicht mehr funktionstüchtiges Netzwerk festgestellt");
    case 10051: return QStringLiteral("Ein Socketvorgang bezog sich auf ein nicht erreichbares Netzwerk");
    case 10053: return QStringLiteral("Eine bestehende Verbindung wurde softwaregesteuert durch den Hostcomputer abgebrochen");
    case 10054: return QStringLiteral("Eine vorhandene Verbindung wurde vom Remotehost geschlossen");
    case 10055: return QStringLiteral("Ein Vorgang mit einem Socket konnte nicht ausgeführt werden, da dem System Pufferspeicher fehlte oder eine Warteschlange voll war");
    case 10056: return QStringLiteral("Ein Verbindungsvorgang wurde für einen bereits verbundenen Socket angefordert");
    case 10057: return QStringLiteral("Das Senden oder Empfangen von Daten wurde verhindert, da der Socket nicht verbunden ist");
    case 10058: return QStringLiteral("Das Senden oder Empfangen von Daten wurde verhindert, da der Socket in dieser Richtung bereits heruntergefahren wurde");
    case 10060: return QStringLiteral("Ein Verbindungsversuch ist fehlgeschlagen, da die Gegenstelle nach einer bestimmten Zeitspanne nicht richtig reagiert hat");
    case 10061: return QStringLiteral("Es konnte keine Verbindung hergestellt werden, da der Zielcomputer die Verbindung verweigerte");
    case 10065: return QStringLiteral("Es wurde versucht, einen Socketvorgang für einen nicht erreichbaren Host auszuführen");
    case 11001: return QStringLiteral("Der angegebene Host ist unbekannt");
    default: return QStringLiteral("Unbekannter Fehler");
    }
}

QString fileReasonFromErrno(int err)
{
    return windowsCodeText(windowsCodeFromErrno(err));
}

} // namespace veska
