#pragma once

#include <string>
#include <string_view>

// The texts of the platform's error boxes, the same on every system, with
// the Windows error codes inside them. All texts are UTF-8.
namespace veska {

std::string fileOpenErrorText(std::string_view displayedPath, std::string_view reason);
std::string fileCreateErrorText(std::string_view displayedPath, std::string_view reason);
// The text is Windows-1252, as it stood in the field or file.
std::string notAnIntegerText(std::string_view cp1252Text);
std::string asyncSocketErrorText(int winsockCode);
std::string socketApiErrorText(int winsockCode, std::string_view api);
std::string systemErrorText(int windowsCode);   // "Systemfehler.  Code: %d." and the text
std::string zeroDivideText();                   // "Gleitkommadivision durch Null"
std::string invalidFloatText();                 // "Ungültige Gleitkommaoperation"
std::string listIndexText(int index);           // "Listenindex überschreitet das Maximum (%d)"
// The serial port's texts ("Unable to open com port (Error: %d)", "Port Not
// Open", "WriteFile function failed (Error: %d)").
std::string comOpenErrorText(int windowsCode);
std::string portNotOpenText();
std::string writeFileErrorText(int windowsCode);
// The client socket's own refusals.
std::string noAddressText();                    // connect with an empty host
std::string socketActiveText();                 // host or port changed while active

// Windows system codes and their texts.
int windowsCodeFromErrno(int err);          // file errors: 2, 3, 5, 32, 112, ...
int winsockCodeFromErrno(int err);          // socket errors: 10061, 10054, ...
std::string windowsCodeText(int code);      // system text of a Windows or Winsock code

// The reason a file operation failed, as the system words it, from errno.
std::string fileReasonFromErrno(int err);

} // namespace veska
