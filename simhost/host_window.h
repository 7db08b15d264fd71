#pragma once

#include "simhost/demo_drive.h"
#include "simhost/plugin_exports.h"
#include "simhost/plugin_list.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace veska::simhost {

// One loaded plugin library with the lists it is driven by.
struct LoadedPlugin
{
    PluginList list;
    QString file;
    void *handle = nullptr;
    PluginExports exports;
};

// The stand-in for the simulator's window: it starts the plugins, delivers
// every listed variable once a frame and finalizes them when it closes.
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HostWindow(QList<LoadedPlugin> plugins, QWidget *parent = nullptr);

    void startPlugins();
    // Finalizes every plugin once and ends the event loop.
    void shutDown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void frame();

    QList<LoadedPlugin> plugins_;
    DemoDrive drive_;
    QTimer frameTimer_;
    QElapsedTimer clock_;
    QLabel *status_ = nullptr;
    quint64 frames_ = 0;
    bool finalized_ = false;
};

} // namespace veska::simhost
