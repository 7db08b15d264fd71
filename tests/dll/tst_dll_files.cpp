// The Windows binaries read from their files with the MinGW objdump: the
// shipped 32-bit VESKA.dll can be built here but never run, so its format,
// its exports, their stack cleanup and its imports are checked this way.
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kObjdump32 = QStringLiteral("i686-w64-mingw32-objdump");
const QString kObjdump64 = QStringLiteral("x86_64-w64-mingw32-objdump");

const QSet<QString> kExports = {"PluginStart",    "PluginFinalize",       "AccessVariable",
                                "AccessStringVariable", "AccessSystemVariable", "AccessTrigger"};

// Windows' own DLLs: a binary that imports anything else (the compiler's
// runtime: libstdc++, libgcc, libwinpthread) does not start on a plain
// Windows installation.
const QSet<QString> kWindowsDlls = {"kernel32.dll", "user32.dll",  "gdi32.dll",    "comctl32.dll", "ws2_32.dll",
                                    "msvcrt.dll",   "advapi32.dll", "shell32.dll", "ole32.dll",    "oleaut32.dll",
                                    "comdlg32.dll", "uxtheme.dll",  "winmm.dll",   "imm32.dll",    "version.dll",
                                    "shlwapi.dll",  "bcrypt.dll"};

QByteArray objdump(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// Export name -> address, from the export table of `objdump -p`.
QMap<QString, quint64> exportTable(const QByteArray &headers)
{
    const quint64 imageBase =
        QRegularExpression(QStringLiteral("^ImageBase\\s+([0-9a-fA-F]+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(headers))
            .captured(1)
            .toULongLong(nullptr, 16);
    QMap<int, quint64> rvas;
    QMap<QString, quint64> exports;
    const QRegularExpression rva(QStringLiteral("^\\s*\\[\\s*(\\d+)\\] \\+base\\[\\s*\\d+\\]\\s+([0-9a-fA-F]+) Export RVA"));
    const QRegularExpression name(QStringLiteral("^\\s*\\[\\s*(\\d+)\\] (\\S+)$"));
    bool inNames = false;
    for (const QByteArray &raw : headers.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QStringLiteral("[Ordinal/Name Pointer] Table"))) {
            inNames = true;
            continue;
        }
        if (inNames && line.trimmed().isEmpty())
            inNames = false;
        if (const auto m = rva.match(line); m.hasMatch())
            rvas[m.captured(1).toInt()] = m.captured(2).toULongLong(nullptr, 16);
        else if (const auto n = name.match(line); inNames && n.hasMatch())
            exports[n.captured(2)] = imageBase + rvas.value(n.captured(1).toInt());
    }
    // An entry without a name would be an export by ordinal only.
    if (rvas.size() != exports.size())
        exports[QStringLiteral("(exports without a name)")] = 0;
    return exports;
}

} // namespace

class TestDllFiles : public QObject
{
    Q_OBJECT
private slots:
    void fileFormat_data();
    void fileFormat();
    void exportsExactlyTheSixNames_data();
    void exportsExactlyTheSixNames();
    void importsOnlyWindowsDlls_data();
    void importsOnlyWindowsDlls();
    void exportsCleanUpTheirArguments_data();
    void exportsCleanUpTheirArguments();

private:
    void binaries();
};

void TestDllFiles::binaries()
{
    QTest::addColumn<QString>("objdump");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("magic");
    QTest::newRow("VESKA.dll") << kObjdump32 << VESKA_WIN32_DLL << "pei-i386" << "010b\t(PE32)";
    QTest::newRow("VESKA.dll, 64-bit twin") << kObjdump64 << VESKA_WIN64_DLL << "pei-x86-64" << "020b\t(PE32+)";
    QTest::newRow("simhost.exe") << kObjdump32 << VESKA_WIN32_SIMHOST << "pei-i386" << "010b\t(PE32)";
    QTest::newRow("simhost.exe, 64-bit") << kObjdump64 << VESKA_WIN64_SIMHOST << "pei-x86-64" << "020b\t(PE32+)";
}

void TestDllFiles::fileFormat_data() { binaries(); }

void TestDllFiles::fileFormat()
{
    QFETCH(QString, objdump);
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, magic);
    const QByteArray headers = ::objdump(objdump, {"-p", file});
    QVERIFY2(!headers.isEmpty(), qPrintable(objdump + " -p " + file + " failed"));
    QVERIFY(headers.contains("file format " + format.toLatin1() + "\n"));
    QVERIFY2(QRegularExpression("\nMagic\\s+" + QRegularExpression::escape(magic) + "\n")
                 .match(QString::fromLatin1(headers))
                 .hasMatch(),
             headers.left(600).constData());
}

void TestDllFiles::exportsExactlyTheSixNames_data()
{
    QTest::addColumn<QString>("objdump");
    QTest::addColumn<QString>("file");
    QTest::newRow("VESKA.dll") << kObjdump32 << VESKA_WIN32_DLL;
    QTest::newRow("VESKA.dll, 64-bit twin") << kObjdump64 << VESKA_WIN64_DLL;
}

void TestDllFiles::exportsExactlyTheSixNames()
{
    QFETCH(QString, objdump);
    QFETCH(QString, file);
    const QMap<QString, quint64> exports = exportTable(::objdump(objdump, {"-p", file}));
    const QStringList names = exports.keys();
    QCOMPARE(QSet<QString>(names.begin(), names.end()), kExports);
}

void TestDllFiles::importsOnlyWindowsDlls_data() { binaries(); }

void TestDllFiles::importsOnlyWindowsDlls()
{
    QFETCH(QString, objdump);
    QFETCH(QString, file);
    const QByteArray headers = ::objdump(objdump, {"-p", file});
    QStringList imports;
    static const QRegularExpression dllName(QStringLiteral("^\\s*DLL Name: (\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = dllName.globalMatch(QString::fromLatin1(headers)); it.hasNext();)
        imports << it.next().captured(1);
    QVERIFY2(imports.contains(QStringLiteral("KERNEL32.dll"), Qt::CaseInsensitive), qPrintable(imports.join(' ')));
    for (const QString &dll : imports)
        QVERIFY2(kWindowsDlls.contains(dll.toLower()), qPrintable(dll + " is no Windows DLL"));
}

void TestDllFiles::exportsCleanUpTheirArguments_data()
{
    // Standard call: the export removes its arguments, 4 bytes each.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ret");
    QTest::newRow("PluginStart") << "PluginStart" << "ret    $0x4";
    QTest::newRow("PluginFinalize") << "PluginFinalize" << "ret";
    QTest::newRow("AccessVariable") << "AccessVariable" << "ret    $0xc";
    QTest::newRow("AccessStringVariable") << "AccessStringVariable" << "ret    $0xc";
    QTest::newRow("AccessSystemVariable") << "AccessSystemVariable" << "ret    $0xc";
    QTest::newRow("AccessTrigger") << "AccessTrigger" << "ret    $0x8";
}

void TestDllFiles::exportsCleanUpTheirArguments()
{
    QFETCH(QString, name);
    QFETCH(QString, ret);
    const QMap<QString, quint64> exports = exportTable(objdump(kObjdump32, {"-p", VESKA_WIN32_DLL}));
    QVERIFY2(exports.contains(name), qPrintable(name + " is not exported"));
    const quint64 start = exports.value(name);

    // The export's code runs from its symbol to the next one.
    const QByteArray code = objdump(kObjdump32, {"-d", "--no-show-raw-insn", "--start-address=0x" + QString::number(start, 16),
                                                 "--stop-address=0x" + QString::number(start + 0x4000, 16), VESKA_WIN32_DLL});
    const QRegularExpression label(QStringLiteral("^([0-9a-f]+) <(.+)>:$"));
    const QRegularExpression instruction(QStringLiteral("^\\s*[0-9a-f]+:\\s+(.*?)\\s*$"));
    QString symbol;
    QStringList rets;
    for (const QByteArray &raw : code.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (const auto m = label.match(line); m.hasMatch()) {
            if (!symbol.isEmpty())
                break;
            QCOMPARE(m.captured(1).toULongLong(nullptr, 16), start);
            symbol = m.captured(2);
        } else if (const auto i = instruction.match(line); i.hasMatch() && !symbol.isEmpty()) {
            if (i.captured(1) == QLatin1String("ret") || i.captured(1).startsWith(QLatin1String("ret ")))
                rets << i.captured(1);
        }
    }
    QVERIFY2(!symbol.isEmpty(), "no symbol at the export's address (a stripped DLL?)");
    QVERIFY2(!rets.isEmpty(), qPrintable(symbol + " has no ret of its own"));
    for (const QString &r : rets)
        QCOMPARE(r, ret);
}

QTEST_GUILESS_MAIN(TestDllFiles)
#include "tst_dll_files.moc"
