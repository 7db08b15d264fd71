#pragma once

// One frame's deliveries as the exports hand them to the plugin core, and
// the same to the bare hand-over model. Each export catches what the core
// throws; the system variable and the trigger change nothing but let ended
// runs in, as every entry point does. Kept out of line, so a profile can
// collect exactly these.

#include "bare_handover.h"
#include "plugin_bench_host.h"

namespace veska::bench {

[[gnu::noinline]] inline int deliverIndex0(plugin::Plugin &p, const Frame &f)
{
    try {
        p.accessVariable(0, f.floats[0]);
    } catch (...) {
        return 1;
    }
    return 0;
}

[[gnu::noinline]] inline int deliverRest(plugin::Plugin &p, const Frame &f)
{
    int failures = 0;
    for (std::size_t i = 1; i < f.floats.size(); ++i) {
        try {
            p.accessVariable(int(i), f.floats[i]);
        } catch (...) {
            ++failures;
        }
    }
    for (std::size_t i = 0; i < f.strings.size(); ++i) {
        try {
            p.accessStringVariable(int(i), f.strings[i].c_str());
        } catch (...) {
            ++failures;
        }
    }
    for (int i = 0; i < f.systems + f.triggers; ++i)
        p.collectRunResults();
    return failures;
}

[[gnu::noinline]] inline int deliverIndex0(BareHandOver &m, const Frame &f) { return m.deliver(0, f.floats[0]) ? 0 : 1; }

[[gnu::noinline]] inline int deliverRest(BareHandOver &m, const Frame &f)
{
    int failures = 0;
    for (std::size_t i = 1; i < f.floats.size(); ++i)
        failures += m.deliver(int(i), f.floats[i]) ? 0 : 1;
    for (std::size_t i = 0; i < f.strings.size(); ++i)
        m.deliverString(int(i), f.strings[i].c_str());
    for (int i = 0; i < f.systems + f.triggers; ++i)
        m.collect();
    return failures;
}

} // namespace veska::bench
