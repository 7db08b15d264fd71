#include "common/line_file.h"

#include "common/error.h"
#include "common/platform_errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>

namespace veska {

LineFile LineFile::fromBytes(QByteArrayView bytes)
{
    LineFile f;
    f.setBytes(bytes);
    return f;
}

void LineFile::setBytes(QByteArrayView bytes)
{
    lines_.clear();
    if (bytes.isEmpty())
        return;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines_.append(bytes.sliced(start, i - start).toByteArray());
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // The rest; after a final line end this is the empty line that exists.
    lines_.append(bytes.sliced(start).toByteArray());
}

QByteArray LineFile::toBytes() const
{
    return lines_.join("\r\n");
}

bool LineFile::setLine(qsizetype i, QByteArrayView text)
{
    if (i < 0 || i >= lines_.size())
        return false;
    lines_[i] = text.toByteArray();
    return true;
}

bool LineFile::tryLoad(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setBytes(file.readAll());
    return true;
}

void LineFile::load(const QString &path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int err = errno ? errno : ENOENT;
        throw Error(fileOpenErrorText(QDir::toNativeSeparators(path), fileReasonFromErrno(err)));
    }
    setBytes(file.readAll());
}

void LineFile::save(const QString &path) const
{
    saveFileAtomically(path, toBytes());
}

void saveFileAtomically(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly);
    int err = errno;
    if (ok) {
        ok = file.write(bytes.data(), bytes.size()) == bytes.size();
        err = errno;
        if (ok) {
            ok = file.commit();
            err = errno;
        } else {
            file.cancelWriting();
        }
    }
    if (!ok)
        throw Error(fileCreateErrorText(QDir::toNativeSeparators(path), fileReasonFromErrno(err ? err : EACCES)));
}

} // namespace veska
