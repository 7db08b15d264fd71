/*
 * Checks the plugin library at its binary interface. The library's ELF dynamic symbol table must
 * define exactly the six export names. The exports resolved through `PluginExports` must tolerate
 * calls before start and after finalize, and must leave the values and write flags they are handed
 * as the test expects. A separate `abi_host` process without Qt must load the library, run three
 * frames and end normally with and without `PluginFinalize`. The last test is data driven, one row
 * per mode and hof file switch setting.
 */
#include "simhost/plugin_exports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <elf.h>

namespace {

// Compared for equality, so both a missing export and any extra exported name fail the test.
const QSet<QString> kExports = {"PluginStart", "PluginFinalize", "AccessVariable", "AccessStringVariable",
                                "AccessSystemVariable", "AccessTrigger"};

// The names a shared library defines in its dynamic symbol table.
QSet<QString> definedDynamicSymbols(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = f.readAll();
    // The whole file is read into memory and taken as a 64-bit ELF; the section header table sits
    // `e_shoff` bytes in.
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(elf.constData());
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(elf.constData() + header->e_shoff);
    QSet<QString> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // A dynamic symbol section's `sh_link` is the index of the string table section that holds
        // its names; `st_name` is an offset into it.
        const char *strings = elf.constData() + sections[sections[i].sh_link].sh_offset;
        const auto *symbols = reinterpret_cast<const Elf64_Sym *>(elf.constData() + sections[i].sh_offset);
        // Entries are fixed size, so the section size divided by the entry size gives the symbol
        // count.
        const auto count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (std::size_t k = 0; k < count; ++k) {
            const Elf64_Sym &s = symbols[k];
            // Undefined entries are imports and local ones are not visible, so only defined global
            // or weak symbols with a name are counted.
            if (s.st_shndx != SHN_UNDEF && ELF64_ST_BIND(s.st_info) != STB_LOCAL && s.st_name)
                names.insert(QString::fromLatin1(strings + s.st_name));
        }
    }
    // An unreadable file yields an empty set, which then fails the comparison with `kExports`.
    return names;
}

} // namespace

class TestPluginExports : public QObject
{
    Q_OBJECT
private slots:
    void exportsExactlyTheSixFunctions();
    void drivesTheExportsThroughTheAbi();
    void hostWithoutQtAndWithoutFinalize_data();
    void hostWithoutQtAndWithoutFinalize();
};

void TestPluginExports::exportsExactlyTheSixFunctions()
{
    QCOMPARE(definedDynamicSymbols(VESKA_LIBRARY), kExports);
}

void TestPluginExports::drivesTheExportsThroughTheAbi()
{
    void *lib = dlopen(VESKA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(lib, dlerror());
    veska::simhost::PluginExports plugin;
    // `resolve` returns the name of the first missing export, or null when all six were found.
    QCOMPARE(plugin.resolve(lib), nullptr);
    // The internal C++ function `veska::valueText` must not be reachable from outside the library.
    QVERIFY(!dlsym(lib, "_ZN5veska9valueTextEfiic"));
    // The function pointers are copied out, so every call below goes through the exported C
    // signatures as a host would make it.
    auto start = plugin.start;
    auto finalize = plugin.finalize;
    auto access = plugin.accessVariable;
    auto accessString = plugin.accessStringVariable;
    auto accessSystem = plugin.accessSystemVariable;
    auto trigger = plugin.accessTrigger;

    // Calls before the start and after the end do nothing.
    float v = 1;
    bool write = true;
    // None of these may crash or change anything, since no start has happened yet.
    access(0, &v, &write);
    accessString(0, u"x", &write);
    finalize();

    // A second round proves that start works again after a finalize within one process.
    for (int run = 0; run < 2; ++run) {
        start(nullptr);   // this folder has no start stop list: reported, not thrown
        for (unsigned short i = 0; i < 60; ++i) {
            float value = float(i) * 1.5f;
            bool flag = true;
            access(i, &value, &flag);
            // For all 60 indexes the plugin leaves both the value and the write flag as the host
            // passed them.
            QCOMPARE(flag, true);
            QCOMPARE(value, float(i) * 1.5f);
        }
        // Null pointers for value and flag must be accepted.
        access(3, nullptr, nullptr);
        for (unsigned short i = 0; i < 8; ++i) {
            bool flag = true;
            accessString(i, u"Gro\u00dfer Stern \u20ac \U0001F68C", &flag);
            QCOMPARE(flag, true);   // only the hof file case clears it
        }
        bool flag = true;
        // A null string pointer must be accepted too.
        accessString(1, nullptr, &flag);
        accessSystem(0, &v, &flag);
        QCOMPARE(flag, true);
        // The system variable is only read; `v` keeps the 1 set above.
        QCOMPARE(v, 1.0f);
        trigger(0, &flag);
        QCOMPARE(flag, true);
        finalize();
    }
}

void TestPluginExports::hostWithoutQtAndWithoutFinalize_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hofFileSwitch");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("with finalize") << "finalize" << false << QByteArray("frame 2: write flags kept\n");
    QTest::newRow("exit without finalize") << "exit" << false << QByteArray("frame 2: write flags kept\n");
    // With the stop name from the simulator, string index 0 alone clears the flag.
    QTest::newRow("hof file switch on") << "finalize" << true << QByteArray("frame 2: write flags cleared at 0\n");
}

void TestPluginExports::hostWithoutQtAndWithoutFinalize()
{
    QFETCH(QString, mode);
    QFETCH(bool, hofFileSwitch);
    QFETCH(QByteArray, flags);
    QTemporaryDir sim;
    if (hofFileSwitch) {
        // 178 empty lines with only the two set below, joined with CRLF into the file that turns
        // the switch on.
        QByteArrayList lines(178);
        lines[174] = "an";
        lines[177] = "aus";
        QFile cfg(sim.path() + "/Plugins/VESKA.cfg");
        QVERIFY(QDir().mkpath(sim.path() + "/Plugins"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(lines.join("\r\n"));
    }
    // The hof folder gets a start stop list holding one stop name, so start can find it.
    const QString hof = sim.path() + "/Plugins/Hofdaten/Grundorf/";
    QVERIFY(QDir().mkpath(hof));
    QFile list(hof + "0000000.txt");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("Marktplatz\r\n");
    list.close();
    const QString host = sim.path() + "/abi_host";
    // The host runs from the temporary folder, next to the `Plugins` folder made above.
    QVERIFY(QFile::copy(ABI_HOST, host));

    QProcess p;
    // Standard error passes through to the test log; only standard output is read and checked.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(host, {VESKA_LIBRARY, mode});
    // A hang in the host, for example on exit without finalize, fails here after 60 seconds.
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The host printed this after looking up `QCoreApplication::self` in the library, which shows
    // the library made its own application object.
    QVERIFY2(out.contains("application: created\n"), out.constData());
    // Each row names the line the host prints for its last frame, either flags kept or the indexes
    // whose flag was cleared.
    QVERIFY2(out.contains(flags), out.constData());
    // "done" comes last and is flushed before `return 0`, so the process got through both the
    // finalize and the plain exit path.
    QVERIFY2(out.endsWith("done\n"), out.constData());
}

QTEST_MAIN(TestPluginExports)
#include "tst_plugin_exports.moc"
