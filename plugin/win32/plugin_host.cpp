/*
 * Win32PluginHost makes the plugin's platform objects: the main window, the hof windows and a
 * Winsock client bound to the given link. pluginHost hands out a single instance, made on the
 * first call and never freed.
 */
#include "plugin/win32/plugin_host.h"

#include "plugin/win32/hof_windows.h"
#include "plugin/win32/plugin_window.h"
#include "win32/winsock_client.h"

namespace veska::plugin::win32 {

namespace {

class Win32PluginHost : public PluginHost
{
public:
    std::unique_ptr<PluginWindowView> createPluginWindow(PluginWindowModel &model) override
    {
        auto window = std::make_unique<PluginWindow>(model);
        // The model gets the window before it is shown, and the caller then takes ownership of it.
        model.attach(window.get());
        window->show();
        return window;
    }

    std::unique_ptr<HofWindows> createHofWindows() override
    {
        return std::make_unique<Win32HofWindows>();
    }

    std::unique_ptr<SocketDriver> createSocket(ClientLink &link) override
    {
        return std::make_unique<veska::win32::WinsockClient>(link);
    }
};

} // namespace

PluginHost &pluginHost()
{
    // Never destroyed, like the plugin itself.
    static Win32PluginHost *host = new Win32PluginHost;
    return *host;
}

} // namespace veska::plugin::win32
