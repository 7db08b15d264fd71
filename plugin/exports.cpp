// The six functions the simulator calls. Each converts its arguments and
// hands them to the plugin; nothing thrown inside leaves through them.

#include "common/cp1252.h"
#include "common/message_box.h"
#include "common/value_text.h"
#include "plugin/export_boundary.h"
#include "plugin/plugin.h"

#include <QApplication>
#include <QFileInfo>

#if defined(_WIN32) && !defined(_WIN64)
#define VESKA_EXPORT extern "C"
#define VESKA_CALL __stdcall   // exported undecorated through VESKA.def
#elif defined(_WIN32)
#define VESKA_EXPORT extern "C" __declspec(dllexport)
#define VESKA_CALL
#else
#define VESKA_EXPORT extern "C" __attribute__((visibility("default")))
#define VESKA_CALL
#endif

namespace {

using veska::plugin::Plugin;

// Created by the first PluginStart and never destroyed: a host may exit
// without PluginFinalize, and no destructor may then touch Qt.
Plugin *thePlugin = nullptr;

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "VESKA";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);   // lives until the process ends
}

veska::plugin::PluginContext hostContext()
{
    veska::plugin::PluginContext context;
    context.simulatorFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QLatin1Char('/');
    context.decimalSeparator = veska::systemDecimalSeparator();
    context.timeSeparator = veska::systemTimeSeparator();
    return context;
}

} // namespace

VESKA_EXPORT void VESKA_CALL PluginStart(void *owner)
{
    (void)owner;
    try {
        ensureApplication();
        if (!thePlugin)
            thePlugin = new Plugin;
    } catch (...) {
        return;
    }
    veska::plugin::atExportBoundary(*thePlugin, [] {
        veska::setProgramTitle(QStringLiteral("VESKA"));
        thePlugin->start(hostContext());
    });
}

VESKA_EXPORT void VESKA_CALL PluginFinalize()
{
    if (!thePlugin)
        return;
    veska::plugin::atExportBoundary(*thePlugin, [] { thePlugin->finalize(); });
}

VESKA_EXPORT void VESKA_CALL AccessVariable(unsigned short index, float *value, bool *write)
{
    (void)write;
    if (!thePlugin || !value)
        return;
    veska::plugin::atExportBoundary(*thePlugin, [&] { thePlugin->accessVariable(index, *value); });
}

VESKA_EXPORT void VESKA_CALL AccessStringVariable(unsigned short index, const char16_t *value, bool *write)
{
    if (!thePlugin)
        return;
    veska::plugin::atExportBoundary(*thePlugin, [&] {
        if (thePlugin->accessStringVariable(index, veska::utf16ToCp1252(value)) && write)
            *write = false;
    });
}

VESKA_EXPORT void VESKA_CALL AccessSystemVariable(unsigned short index, float *value, bool *write)
{
    (void)index;
    (void)value;
    (void)write;
}

VESKA_EXPORT void VESKA_CALL AccessTrigger(unsigned short index, bool *active)
{
    (void)index;
    (void)active;
}
