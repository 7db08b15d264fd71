// Deliveries on the simulator's thread: one lamp, one gauge, one whole frame,
// through the plugin core and through the exports of the built library.

#include "common/line_file.h"
#include "plugin/plugin.h"
#include "plugin/variable_map.h"
#include "simhost/plugin_exports.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dlfcn.h>

using namespace veska::plugin;

namespace {

const char *program = "";

// The values of one frame as the plugin list file of the installation
// lists them: 55 floats, 6 strings, 1 system variable, 1 trigger.
struct Frame
{
    float floats[kFloatVariables];
    const char16_t *strings[6] = {u"Rathausbogen", u"2", u"30", u"+", u"Einzelfahrt", u"10102"};

    Frame()
    {
        for (int i = 0; i < kFloatVariables; ++i)
            floats[i] = float(i % 2);
        floats[32] = 101;   // line
        floats[33] = 2;     // route
        floats[34] = 2;     // stop index
        floats[35] = 21.5f;
        floats[36] = 605;
        for (int i = kFirstGaugeIndex; i < kFirstGaugeIndex + kGaugeSlots; ++i)
            floats[i] = 55.5f;
        floats[kFirstGaugeIndex] = 8e5f;
        floats[kFirstGaugeIndex + 1] = 8e5f;
        floats[50] = 1;
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A simulator folder with the start stop list and the demo line's list.
void writeSimulatorFolder(const QString &folder)
{
    const QString hof = folder + "Plugins/Hofdaten/Grundorf/";
    writeFile(hof + "0000000.txt", "Grundorf Betriebshof\r\n");
    writeFile(hof + "1012.txt", "Lindenhain\r\nAm Kornspeicher\r\nRathausbogen\r\n");
    // The default settings (every channel on, the gauges scaled), without the
    // automatic connect: nothing listens here.
    veska::LineFile settings;
    settings.load(QStringLiteral(VESKA_DEFAULT_SETTINGS));
    settings.setLine(177, "aus");
    settings.save(folder + "Plugins/VESKA.cfg");
}

// The core, started as PluginStart starts it, with the settings of a
// wired cockpit: every channel on, the factor switch on.
struct Core
{
    QTemporaryDir dir;
    Plugin plugin;

    Core()
    {
        PluginContext c;
        c.simulatorFolder = dir.path() + "/";
        writeSimulatorFolder(c.simulatorFolder);
        plugin.start(c);
        PluginState &s = plugin.state();
        for (LightChannel &l : s.lights)
            l.enabled = true;
        s.factorSwitch = true;
        for (GaugeSlot &g : s.gauges) {
            g.servoMin = "10";
            g.servoMax = "170";
            g.fullScale = "100";
        }
    }
};

Core &core()
{
    static Core *c = new Core;
    return *c;
}

void BM_CoreLamp(benchmark::State &state)
{
    Plugin &p = core().plugin;
    float v = 0;
    for (auto _ : state) {
        p.accessVariable(3, v);
        v = 1 - v;
    }
}
BENCHMARK(BM_CoreLamp);

void BM_CoreGauge(benchmark::State &state)
{
    Plugin &p = core().plugin;
    float v = 47.25f;
    for (auto _ : state) {
        p.accessVariable(47, v);
        v += 0.5f;
        if (v > 100)
            v = 0;
    }
}
BENCHMARK(BM_CoreGauge);

void BM_CoreFrame(benchmark::State &state)
{
    Plugin &p = core().plugin;
    const Frame f;
    QByteArray strings[6];
    for (int i = 0; i < 6; ++i)
        strings[i] = QString::fromUtf16(f.strings[i]).toLatin1();
    for (auto _ : state) {
        for (int i = 0; i < kFloatVariables; ++i)
            p.accessVariable(i, f.floats[i]);
        for (int i = 0; i < 6; ++i)
            p.accessStringVariable(i, strings[i]);
        p.accessSystemVariable(0, 0);
        p.accessTrigger(0);
    }
}
BENCHMARK(BM_CoreFrame);

// The library, loaded and started the way the simulator does it; its
// simulator folder is this program's folder.
veska::simhost::PluginExports &library()
{
    static veska::simhost::PluginExports *x = [] {
        writeSimulatorFolder(QFileInfo(QString::fromLocal8Bit(program)).absolutePath() + "/");
        void *lib = dlopen(VESKA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto *e = new veska::simhost::PluginExports;
        if (!lib || e->resolve(lib))
            std::abort();
        e->start(nullptr);
        return e;
    }();
    return *x;
}

void BM_ExportLamp(benchmark::State &state)
{
    auto &x = library();
    float v = 0;
    bool write = false;
    for (auto _ : state) {
        x.accessVariable(3, &v, &write);
        v = 1 - v;
    }
}
BENCHMARK(BM_ExportLamp);

void BM_ExportGauge(benchmark::State &state)
{
    auto &x = library();
    float v = 47.25f;
    bool write = false;
    for (auto _ : state) {
        x.accessVariable(47, &v, &write);
        v += 0.5f;
        if (v > 100)
            v = 0;
    }
}
BENCHMARK(BM_ExportGauge);

void BM_ExportFrame(benchmark::State &state)
{
    auto &x = library();
    Frame f;
    for (auto _ : state) {
        bool write = true;
        for (int i = 0; i < kFloatVariables; ++i)
            x.accessVariable(static_cast<unsigned short>(i), &f.floats[i], &write);
        for (int i = 0; i < 6; ++i)
            x.accessStringVariable(static_cast<unsigned short>(i), f.strings[i], &write);
        float sys = 0;
        x.accessSystemVariable(0, &sys, &write);
        bool active = false;
        x.accessTrigger(0, &active);
    }
}
BENCHMARK(BM_ExportFrame);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    program = argv[0];
    // The started plugin shows its windows; the exports then use this one.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
