#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <string>
#include <string_view>

// Conversions at the edge between Qt and common/: Windows-1252 bytes,
// UTF-8 messages and file system paths.
namespace veska {

inline std::string_view bytesView(QByteArrayView bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QByteArray toByteArray(std::string_view bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Windows-1252 text to and from the widgets; a character outside the code
// page becomes "?".
QString fromCp1252(std::string_view bytes);
inline QString fromCp1252(const QByteArray &bytes) { return fromCp1252(bytesView(bytes)); }
std::string toCp1252(QStringView text);
inline QByteArray toCp1252Bytes(QStringView text) { return QByteArray::fromStdString(toCp1252(text)); }

// A path as Qt holds it, for the file functions of common/, and back.
std::filesystem::path toPath(const QString &path);
QString fromPath(const std::filesystem::path &path);

} // namespace veska
