#pragma once

#include "common/error.h"
#include "plugin/plugin.h"

#include <QString>
#include <exception>

namespace veska::plugin {

// Runs the body of one export: nothing thrown inside reaches the simulator.
// A failure is reported without blocking; the state stays as the failing
// step left it.
template<typename F>
void atExportBoundary(Plugin &plugin, F &&body) noexcept
{
    auto report = [&plugin](const QString &text) noexcept {
        try {
            plugin.reportFailure(text);
        } catch (...) {
        }
    };
    try {
        body();
    } catch (const Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Unbekannter Fehler"));
    }
}

} // namespace veska::plugin
