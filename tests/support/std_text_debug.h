#pragma once

#include <QByteArray>
#include <QDebug>
#include <string>

// Lets QCOMPARE print standard strings when they differ (Windows-1252 and
// UTF-8 bytes shown as bytes).
inline QDebug operator<<(QDebug debug, const std::string &text)
{
    return debug << QByteArray::fromStdString(text);
}

inline QDebug operator<<(QDebug debug, const std::u8string &text)
{
    return debug << QByteArray(reinterpret_cast<const char *>(text.data()), qsizetype(text.size()));
}

inline QDebug operator<<(QDebug debug, const std::u16string &text)
{
    return debug << QString::fromStdU16String(text);
}
