#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace veska {

// A settings or data file held whole as Windows-1252 text lines, addressed
// by 0-based line number. CR LF, a lone CR and a lone LF each end a line on
// reading; a text that ends with a line end has one more, empty line after
// it. A missing line reads as empty and setting it changes nothing. Saves
// write every line joined by CR LF, atomically.
class LineFile
{
public:
    LineFile() = default;
    static LineFile fromBytes(QByteArrayView bytes);

    // Throws the platform's file-open error.
    void load(const QString &path);
    // Throws the platform's file-create error; the old file stays whole.
    void save(const QString &path) const;
    // Loads a file, or returns false when it cannot be read.
    bool tryLoad(const QString &path);

    QByteArray toBytes() const;
    void setBytes(QByteArrayView bytes);

    qsizetype count() const { return lines_.size(); }
    QByteArray line(qsizetype i) const { return i >= 0 && i < lines_.size() ? lines_[i] : QByteArray(); }
    // Returns false (and changes nothing) when the line does not exist.
    bool setLine(qsizetype i, QByteArrayView text);
    void append(QByteArrayView text) { lines_.append(text.toByteArray()); }

    const QList<QByteArray> &lines() const { return lines_; }
    QList<QByteArray> &lines() { return lines_; }

    bool operator==(const LineFile &) const = default;

private:
    QList<QByteArray> lines_;
};

// Writes bytes to a file atomically; throws the platform's file-create error.
void saveFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace veska
