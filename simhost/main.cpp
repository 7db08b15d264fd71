// simhost: stands in for the simulator. It lives in the simulator folder,
// reads every plugin list file in Plugins/, loads the libraries they name
// and drives their exports once a frame with a demo drive.

#include "common/error.h"
#include "simhost/host_window.h"
#include "simhost/plugin_list.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>

using namespace veska::simhost;

namespace {

std::atomic<bool> quitRequested{false};

extern "C" void requestQuit(int) { quitRequested.store(true); }

int fail(const QString &line)
{
    std::fprintf(stderr, "simhost: %s\n", qPrintable(line));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stands in for the simulator and drives its plugins."));
    parser.addHelpOption();
    QCommandLineOption quitAfter(QStringLiteral("quit-after-ms"),
                                 QStringLiteral("Finalize the plugins and quit after <ms> milliseconds."),
                                 QStringLiteral("ms"));
    parser.addOption(quitAfter);
    parser.process(app);
    int quitAfterMs = -1;
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        quitAfterMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || quitAfterMs < 0)
            return fail(QStringLiteral("--quit-after-ms takes a whole number of milliseconds"));
    }

    const QString pluginsFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/Plugins/";
    const QList<QString> listFiles = pluginListFiles(pluginsFolder);
    if (listFiles.isEmpty())
        return fail(QStringLiteral("no plugin list file (*.opl) in %1").arg(QDir::toNativeSeparators(pluginsFolder)));

    QList<LoadedPlugin> plugins;
    for (const QString &listFile : listFiles) {
        LoadedPlugin p;
        try {
            p.list = readPluginList(listFile);
        } catch (const veska::Error &e) {
            return fail(e.message());
        }
        const QString listName = QFileInfo(listFile).fileName();
        p.file = libraryFile(pluginsFolder, p.list.library);
        if (p.file.isEmpty())
            return fail(QStringLiteral("cannot load %1 named by %2: no such library in %3")
                            .arg(QString::fromLatin1(p.list.library), listName, pluginsFolder));
        p.handle = dlopen(QFile::encodeName(p.file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!p.handle)
            return fail(QStringLiteral("cannot load %1 named by %2: %3")
                            .arg(p.file, listName, QString::fromLocal8Bit(dlerror())));
        if (const char *missing = p.exports.resolve(p.handle))
            return fail(QStringLiteral("cannot load %1 named by %2: it lacks %3")
                            .arg(p.file, listName, QString::fromLatin1(missing)));
        std::printf("simhost: loaded %s for %s from %s (%lld variables, %lld string variables, %lld system "
                    "variables, %lld triggers)\n",
                    qPrintable(QFileInfo(p.file).fileName()), p.list.library.constData(), qPrintable(listName),
                    static_cast<long long>(p.list.variables.size()),
                    static_cast<long long>(p.list.stringVariables.size()),
                    static_cast<long long>(p.list.systemVariables.size()),
                    static_cast<long long>(p.list.triggers.size()));
        plugins.append(std::move(p));
    }
    std::fflush(stdout);

    std::signal(SIGTERM, requestQuit);
    std::signal(SIGINT, requestQuit);

    HostWindow window(std::move(plugins));
    window.show();
    window.startPlugins();

    QTimer quitWatch;
    QObject::connect(&quitWatch, &QTimer::timeout, &window, [&] {
        if (quitRequested.load())
            window.shutDown();
    });
    quitWatch.start(50);
    if (quitAfterMs >= 0)
        QTimer::singleShot(quitAfterMs, &window, [&] { window.shutDown(); });

    const int rc = app.exec();
    window.shutDown();
    return rc;
}
