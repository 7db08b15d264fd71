// The six functions the simulator calls. Each converts its arguments and
// hands them to the plugin; nothing thrown inside leaves through them.

#include "common/cp1252.h"
#include "common/error.h"
#include "plugin/core/plugin.h"
#include "plugin/win32/plugin_host.h"
#include "win32/locale.h"
#include "win32/message_boxes.h"
#include "win32/window_classes.h"

#include <windows.h>

#include <exception>
#include <string>

// Standard call on 32-bit, exported undecorated through VESKA.def; x64 has
// one calling convention.
#if defined(_WIN64)
#define VESKA_CALL
#else
#define VESKA_CALL __stdcall
#endif

namespace {

using veska::plugin::Plugin;

// Created by the first PluginStart and never destroyed: a host may exit
// without PluginFinalize, and nothing may then run at unload.
Plugin *thePlugin = nullptr;

void report(const std::string &text)
{
    try {
        if (thePlugin)
            thePlugin->reportFailure(text);
    } catch (...) {
    }
}

template<typename Step>
void atBoundary(Step &&step)
{
    try {
        step();
    } catch (const veska::Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(e.what());
    } catch (...) {
        report("Unbekannter Fehler");
    }
}

veska::plugin::PluginContext hostContext()
{
    veska::plugin::PluginContext context;
    // The folder of the program that loaded the library, cut after its
    // last backslash; never the library's own path.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (n == 0) {
            program.clear();
            break;
        }
        if (n < program.size()) {
            program.resize(n);
            break;
        }
        program.resize(program.size() * 2);
    }
    const size_t cut = program.find_last_of(L'\\');
    context.simulatorFolder = std::filesystem::path(cut == std::wstring::npos ? std::wstring() : program.substr(0, cut + 1));
    context.decimalSeparator = veska::win32::decimalSeparator();
    context.timeSeparator = veska::win32::timeSeparator();
    return context;
}

} // namespace

extern "C" {

void VESKA_CALL PluginStart(void *owner)
{
    (void)owner;   // the window has no owner
    try {
        if (!thePlugin)
            thePlugin = new Plugin;
        veska::win32::installMessageBoxes(L"VESKA");
    } catch (...) {
        return;
    }
    atBoundary([] { thePlugin->start(hostContext(), veska::plugin::win32::pluginHost()); });
}

void VESKA_CALL PluginFinalize()
{
    if (!thePlugin)
        return;
    atBoundary([] { thePlugin->finalize(); });
    // Nothing of the plugin stays behind once it has ended: no box, no
    // window class that points into the library.
    try {
        veska::win32::closeOpenBoxes();
        veska::win32::unregisterWindowClasses();
    } catch (...) {
    }
}

void VESKA_CALL AccessVariable(unsigned short index, float *value, bool *write)
{
    (void)write;
    if (thePlugin && value)
        atBoundary([&] { thePlugin->accessVariable(index, *value); });
}

void VESKA_CALL AccessStringVariable(unsigned short index, wchar_t *value, bool *write)
{
    if (!thePlugin || !value)
        return;
    atBoundary([&] {
        if (thePlugin->accessStringVariable(index, reinterpret_cast<const char16_t *>(value)) && write)
            *write = false;
    });
}

void VESKA_CALL AccessSystemVariable(unsigned short index, float *value, bool *write)
{
    (void)index;
    (void)value;
    (void)write;
}

void VESKA_CALL AccessTrigger(unsigned short index, bool *active)
{
    (void)index;
    (void)active;
}

} // extern "C"
