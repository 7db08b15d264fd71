/*
 * Forms the user-facing error messages, mostly German with the serial-port ones in English, and
 * translates errno values into Windows and Winsock codes. windowsCodeFromErrno and
 * winsockCodeFromErrno feed windowsCodeText, which turns a code into its German system text.
 * fileReasonFromErrno chains the first and last of these. Every result is a UTF-8 std::string;
 * notAnIntegerText converts its Windows-1252 input first.
 */
#include "common/platform_errors.h"

#include "common/cp1252.h"

#include <cerrno>

namespace veska {

std::string fileOpenErrorText(std::string_view displayedPath, std::string_view reason)
{
    // The path stands bare and the reason follows ". ": a.ini with code 5 gives Datei a.ini kann
    // nicht geöffnet werden. Zugriff verweigert
    std::string out = "Datei ";
    out += displayedPath;
    out += " kann nicht geöffnet werden. ";
    out += reason;
    return out;
}

std::string fileCreateErrorText(std::string_view displayedPath, std::string_view reason)
{
    // Unlike the open text, the path stands in double quotes.
    std::string out = "Datei \"";
    out += displayedPath;
    out += "\" kann nicht erstellt werden. ";
    out += reason;
    return out;
}

std::string notAnIntegerText(std::string_view cp1252Text)
{
    // The typed text is converted so that its Windows-1252 umlauts read correctly in the UTF-8
    // message.
    return "'" + cp1252ToUtf8(cp1252Text) + "' ist kein gültiger Integerwert";
}

std::string asyncSocketErrorText(int winsockCode)
{
    // The code is shown as a bare number, with no text.
    return "Asynchroner Socket-Fehler " + std::to_string(winsockCode);
}

std::string socketApiErrorText(int winsockCode, std::string_view api)
{
    // Text, code and API name appear together: 10061 on connect gives Windows-Socket-Fehler: Es
    // konnte keine Verbindung hergestellt werden, da der Zielcomputer die Verbindung verweigerte
    // (10061), auf API 'connect'.
    std::string out = "Windows-Socket-Fehler: " + windowsCodeText(winsockCode) + " (" + std::to_string(winsockCode)
        + "), auf API '";
    out += api;
    out += '\'';
    return out;
}

std::string systemErrorText(int windowsCode)
{
    // Two spaces follow the first full stop and a line break comes before the text: code 5 gives
    // Systemfehler.  Code: 5. with Zugriff verweigert on the next line.
    return "Systemfehler.  Code: " + std::to_string(windowsCode) + ".\n" + windowsCodeText(windowsCode);
}

std::string zeroDivideText() { return "Gleitkommadivision durch Null"; }

std::string invalidFloatText() { return "Ungültige Gleitkommaoperation"; }

std::string listIndexText(int index)
{
    return "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")";
}

std::string comOpenErrorText(int windowsCode)
{
    // The serial port texts are in English, unlike the others.
    return "Unable to open com port (Error: " + std::to_string(windowsCode) + ")";
}

std::string portNotOpenText() { return "Port Not Open"; }

std::string writeFileErrorText(int windowsCode)
{
    return "WriteFile function failed (Error: " + std::to_string(windowsCode) + ")";
}

std::string noAddressText() { return "Keine Adresse angegeben"; }

std::string socketActiveText() { return "Wert kann nicht geändert werden, während der Socket aktiv ist"; }

int windowsCodeFromErrno(int err)
{
    // Several errno values share one code; EISDIR is among those for access denied, which is how
    // readWholeFile refuses a folder. Any errno not listed becomes 31.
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
    // Unlisted errno values fall to 10022, the same code as EINVAL.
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

std::string windowsCodeText(int code)
{
    // Covers every code the two mappings return except 31, plus 10045 and 11001; any other code
    // gets Unbekannter Fehler.
    switch (code) {
    case 2: return "Das System kann die angegebene Datei nicht finden";
    case 3: return "Das System kann den angegebenen Pfad nicht finden";
    case 4: return "Das System kann die Datei nicht öffnen";
    case 5: return "Zugriff verweigert";
    case 32: return "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird";
    case 80: return "Die Datei ist vorhanden";
    case 112: return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden";
    case 206: return "Der Dateiname oder die Erweiterung ist zu lang";
    case 1117: return "Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden";
    case 10004: return "Ein Blockierungsvorgang wurde durch einen Aufruf von WSACancelBlockingCall unterbrochen";
    case 10013: return "Der Zugriff auf einen Socket war aufgrund der Zugriffsrechte des Sockets unzulässig";
    case 10022: return "Ein ungültiges Argument wurde angegeben";
    case 10035: return "Ein nicht blockierender Socketvorgang konnte nicht sofort ausgeführt werden";
    case 10040: return "Eine für einen Datagrammsocket gesendete Meldung war größer als der interne Meldungspuffer";
    case 10045: return "Der angegebene Vorgang wird vom Objekttyp, auf den verwiesen wird, nicht unterstützt";
    case 10048: return "Normalerweise darf jede Socketadresse (Protokoll, Netzwerkadresse oder Anschluss) nur jeweils einmal verwendet werden";
    case 10049: return "Die angeforderte Adresse ist in diesem Kontext ungültig";
    case 10050: return "Bei einem Socketvorgang wurde ein nicht mehr funktionstüchtiges Netzwerk festgestellt";
    case 10051: return "Ein Socketvorgang bezog sich auf ein nicht erreichbares Netzwerk";
    case 10053: return "Eine bestehende Verbindung wurde softwaregesteuert durch den Hostcomputer abgebrochen";
    case 10054: return "Eine vorhandene Verbindung wurde vom Remotehost geschlossen";
    case 10055: return "Ein Vorgang mit einem Socket konnte nicht ausgeführt werden, da dem System Pufferspeicher fehlte oder eine Warteschlange voll war";
    case 10056: return "Ein Verbindungsvorgang wurde für einen bereits verbundenen Socket angefordert";
    case 10057: return "Das Senden oder Empfangen von Daten wurde verhindert, da der Socket nicht verbunden ist";
    case 10058: return "Das Senden oder Empfangen von Daten wurde verhindert, da der Socket in dieser Richtung bereits heruntergefahren wurde";
    case 10060: return "Ein Verbindungsversuch ist fehlgeschlagen, da die Gegenstelle nach einer bestimmten Zeitspanne nicht richtig reagiert hat";
    case 10061: return "Es konnte keine Verbindung hergestellt werden, da der Zielcomputer die Verbindung verweigerte";
    case 10065: return "Es wurde versucht, einen Socketvorgang für einen nicht erreichbaren Host auszuführen";
    case 11001: return "Der angegebene Host ist unbekannt";
    default: return "Unbekannter Fehler";
    }
}

std::string fileReasonFromErrno(int err)
{
    // ENOENT gives 2 and so Das System kann die angegebene Datei nicht finden; an unlisted errno
    // gives 31 and so Unbekannter Fehler.
    return windowsCodeText(windowsCodeFromErrno(err));
}

} // namespace veska
