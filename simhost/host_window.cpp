#include "simhost/host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>
#include <cstdio>

namespace veska::simhost {

HostWindow::HostWindow(QList<LoadedPlugin> plugins, QWidget *parent) : QWidget(parent), plugins_(std::move(plugins))
{
    setObjectName(QStringLiteral("SimulatorWindow"));
    setWindowTitle(QStringLiteral("simhost - OMSI stand-in"));
    auto *layout = new QVBoxLayout(this);
    QStringList names;
    for (const LoadedPlugin &p : plugins_)
        names << QFileInfo(p.file).fileName();
    auto *title = new QLabel(QStringLiteral("Demo drive on line 101, route 2. Plugins: %1").arg(names.join(", ")), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FrameStatus"));
    layout->addWidget(title);
    layout->addWidget(status_);
    resize(420, 80);

    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(16);
    connect(&frameTimer_, &QTimer::timeout, this, &HostWindow::frame);
}

void HostWindow::startPlugins()
{
    for (LoadedPlugin &p : plugins_)
        p.exports.start(nullptr);
    clock_.start();
    frameTimer_.start();
}

void HostWindow::frame()
{
    drive_.setTime(clock_.elapsed() / 1000.0);
    for (LoadedPlugin &p : plugins_) {
        const PluginExports &x = p.exports;
        for (int i = 0; i < p.list.variables.size(); ++i) {
            float value = drive_.floatValue(p.list.variables[i], i);
            bool write = false;
            x.accessVariable(static_cast<unsigned short>(i), &value, &write);
        }
        for (int i = 0; i < p.list.stringVariables.size(); ++i) {
            const QString text = drive_.stringValue(p.list.stringVariables[i]);
            bool write = true;
            x.accessStringVariable(static_cast<unsigned short>(i), reinterpret_cast<const char16_t *>(text.utf16()),
                                   &write);
        }
        for (int i = 0; i < p.list.systemVariables.size(); ++i) {
            float value = drive_.systemValue(p.list.systemVariables[i]);
            bool write = false;
            x.accessSystemVariable(static_cast<unsigned short>(i), &value, &write);
        }
        for (int i = 0; i < p.list.triggers.size(); ++i) {
            bool active = drive_.trigger(p.list.triggers[i]);
            x.accessTrigger(static_cast<unsigned short>(i), &active);
        }
    }
    ++frames_;
    if (frames_ % 30 == 0)
        status_->setText(QStringLiteral("Frame %1, %2 s").arg(frames_).arg(clock_.elapsed() / 1000.0, 0, 'f', 1));
}

void HostWindow::shutDown()
{
    if (finalized_)
        return;
    finalized_ = true;
    frameTimer_.stop();
    for (LoadedPlugin &p : plugins_) {
        p.exports.finalize();
        std::printf("simhost: finalized %s after %llu frames\n", qPrintable(QFileInfo(p.file).fileName()),
                    static_cast<unsigned long long>(frames_));
    }
    std::fflush(stdout);
    QCoreApplication::quit();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    shutDown();
    event->accept();
}

} // namespace veska::simhost
