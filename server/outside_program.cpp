#include "server/outside_program.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "qtshared/qt_text.h"

#include <QProcess>
#include <QStringList>
#else
#include <QFile>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#endif

namespace veska {

#ifdef Q_OS_WIN

void startDetached(const QString &program, const QList<QByteArray> &cp1252Arguments, const QString &workingFolder)
{
    QStringList arguments;
    for (const QByteArray &a : cp1252Arguments)
        arguments << fromCp1252(a);
    QProcess::startDetached(program, arguments, workingFolder);
}

#else

// QProcess would pass the arguments through the local 8-bit codec, which
// turns Windows-1252 bytes into UTF-8 or "?": the bytes go to execv as they
// are instead.
void startDetached(const QString &program, const QList<QByteArray> &cp1252Arguments, const QString &workingFolder)
{
    const QByteArray path = QFile::encodeName(program);
    const QByteArray folder = QFile::encodeName(workingFolder);
    QList<QByteArray> texts = cp1252Arguments;
    texts.prepend(path);
    std::vector<char *> argv;
    for (QByteArray &t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    // Everything is prepared before the fork: the children only make
    // calls that are safe there. The first child leaves at once, so the
    // program runs on without a parent that waits for it, and keeps
    // running when the server ends.
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            if (chdir(folder.constData()) == 0)
                execv(path.constData(), argv.data());
            _exit(127);
        }
        _exit(0);
    }
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

#endif

} // namespace veska
