/*
 * Converts between Qt strings and the Windows-1252 bytes and filesystem paths of the shared code,
 * going through UTF-16 for text and UTF-8 for paths.
 */
#include "qtshared/qt_text.h"

#include "common/cp1252.h"

namespace veska {

QString fromCp1252(std::string_view bytes)
{
    const std::u16string text = cp1252ToUtf16(bytes);
    return QString::fromStdU16String(text);
}

std::string toCp1252(QStringView text)
{
    // QString stores UTF-16, so its buffer is viewed in place as char16_t without copying.
    return utf16ToCp1252(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())));
}

std::filesystem::path toPath(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

QString fromPath(const std::filesystem::path &path)
{
    const std::u8string utf8 = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char *>(utf8.data()), static_cast<qsizetype>(utf8.size()));
}

} // namespace veska
