#include "common/error.h"
#include "plugin/core/plugin_settings.h"
#include "plugin/core/variable_map.h"
#include "tests/core/core_host.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace veska;
using namespace veska::plugin;
using namespace veska::test;

namespace {

PluginContext german()
{
    PluginContext c;
    c.decimalSeparator = ',';
    c.timeSeparator = ":";
    return c;
}

constexpr float kNever = std::numeric_limits<float>::quiet_NaN();

QByteArray itemOf(const PluginState &s, int index)
{
    switch (index) {
    case 32: return bytes(s.lineText);
    case 33: return bytes(s.routeText);
    case 34: return bytes(s.stopIndexText);
    case 35: return bytes(s.cabinTemperature);
    case 36: return bytes(s.clockText);
    case 50: return bytes(s.powerFlag);
    case 52: return bytes(s.zoneText);
    case 53: return bytes(s.targetText);
    case 54: return bytes(s.directionText);
    }
    return {};
}

QString failureOf(PluginState &state, int index, float value)
{
    CollectiveLight terms;
    try {
        deliverFloat(state, terms, german(), index, value);
    } catch (const Error &e) {
        return utf8(e.message());
    }
    return QStringLiteral("<no failure>");
}

} // namespace

class TestVariableMap : public QObject
{
    Q_OBJECT
private slots:
    void lights_data();
    void lights();
    void collectiveLight_data();
    void collectiveLight();
    void collectiveTermsOutliveTheState();
    void servo_data();
    void servo();
    void servoFailureKeepsText_data();
    void servoFailureKeepsText();
    void experimentalModeStopsGaugesOnly();
    void ibisValues_data();
    void ibisValues();
    void clock();
    void lineDeliveryRemembersTheKeyBefore();
    void strings_data();
    void strings();
    void exportsBeforeStartAndAfterFinalize();
    void failureIsReportedOncePerStart();
};

void TestVariableMap::lights_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0.5 rounds up") << 3 << true << 0.5f << QByteArray("1");
    QTest::newRow("0.4 rounds down") << 3 << true << 0.4f << QByteArray("0");
    QTest::newRow("100 in exponent form") << 7 << true << 100.0f << QByteArray("1E2");
    QTest::newRow("disabled gives 0") << 7 << false << 1.0f << QByteArray("0");
    QTest::newRow("index 0 disabled") << 0 << false << 1.0f << QByteArray("0");
    QTest::newRow("fixed channel 27 own text") << 27 << true << 1.0f << QByteArray("1");
    QTest::newRow("channel 30 negative") << 30 << true << -0.6f << QByteArray("-1");
}

void TestVariableMap::lights()
{
    QFETCH(int, index);
    QFETCH(bool, enabled);
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    PluginState state;
    CollectiveLight terms;
    state.lights[index].enabled = enabled;
    state.lights[index].value = "x";
    deliverFloat(state, terms, german(), index, value);
    QCOMPARE(bytes(state.lights[index].value), text);
}

void TestVariableMap::collectiveLight_data()
{
    QTest::addColumn<bool>("enable25");
    QTest::addColumn<float>("first25");    // delivered while 25 is enabled, kNever: never
    QTest::addColumn<float>("later25");    // delivered afterwards while 25 is disabled
    QTest::addColumn<float>("abc");        // indices 27, 28, 29
    QTest::addColumn<bool>("enable31");
    QTest::addColumn<float>("value31");
    QTest::addColumn<QByteArray>("text31");
    QTest::newRow("25 never enabled") << false << kNever << 1.0f << 1.0f << true << 1.0f << QByteArray("4");
    QTest::newRow("25 enabled at 1") << true << 1.0f << kNever << 1.0f << true << 1.0f << QByteArray("5");
    QTest::newRow("25 keeps its last term") << true << 2.0f << 9.0f << 1.0f << true << 0.0f << QByteArray("5");
    QTest::newRow("31 disabled") << true << 1.0f << kNever << 1.0f << false << 1.0f << QByteArray("0");
    QTest::newRow("terms count while 27-29 are off") << false << kNever << kNever << 2.0f << true << 0.0f
                                                    << QByteArray("6");
}

void TestVariableMap::collectiveLight()
{
    QFETCH(bool, enable25);
    QFETCH(float, first25);
    QFETCH(float, later25);
    QFETCH(float, abc);
    QFETCH(bool, enable31);
    QFETCH(float, value31);
    QFETCH(QByteArray, text31);
    PluginState state;
    CollectiveLight terms;
    const PluginContext c = german();
    // 27 to 29 stay disabled: their terms are taken all the same.
    for (int i : {27, 28, 29})
        deliverFloat(state, terms, c, i, abc);
    state.lights[25].enabled = enable25;
    if (!std::isnan(first25))
        deliverFloat(state, terms, c, 25, first25);
    if (!std::isnan(later25)) {
        state.lights[25].enabled = false;
        deliverFloat(state, terms, c, 25, later25);
    }
    state.lights[31].enabled = enable31;
    deliverFloat(state, terms, c, 31, value31);
    QCOMPARE(bytes(state.lights[31].value), text31);
    QCOMPARE(bytes(state.lights[27].value), QByteArray("0"));
}

void TestVariableMap::collectiveTermsOutliveTheState()
{
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;
    plugin.start(sim.context, host);
    plugin.accessVariable(27, 1.0f);
    plugin.finalize();
    plugin.start(sim.context, host);
    plugin.state().lights[31].enabled = true;
    plugin.accessVariable(31, 1.0f);
    QCOMPARE(bytes(plugin.state().lights[31].value), QByteArray("2"));

    // The sum is a 32-bit float: 0.5 - 1e-9 is 0.5, which rounds up.
    plugin.accessVariable(27, 0.5f);
    plugin.accessVariable(28, -1e-9f);
    plugin.accessVariable(31, 0.0f);
    QCOMPARE(bytes(plugin.state().lights[31].value), QByteArray("1"));
}

void TestVariableMap::servo_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("factor");
    QTest::addColumn<QByteArray>("min");
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("slot 3 factor on") << 3 << true << QByteArray("0") << QByteArray("180") << QByteArray("100")
                                      << 50.0f << QByteArray("90");
    QTest::newRow("slot 3 factor off, raw") << 3 << false << QByteArray("0") << QByteArray("180")
                                            << QByteArray("100") << 50.0f << QByteArray("50,00");
    QTest::newRow("slot 1 divides by 100000") << 1 << false << QByteArray("10") << QByteArray("170")
                                              << QByteArray("10") << 5e5f << QByteArray("90");
    QTest::newRow("slot 2 always scaled") << 2 << false << QByteArray("0") << QByteArray("100") << QByteArray("1")
                                          << 1e5f << QByteArray("100");
    QTest::newRow("slot 5 times 100") << 5 << true << QByteArray("0") << QByteArray("180") << QByteArray("100")
                                      << 0.5f << QByteArray("90");
    QTest::newRow("beyond full scale") << 6 << true << QByteArray("0") << QByteArray("180") << QByteArray("100")
                                       << 200.0f << QByteArray("360");
    QTest::newRow("zero gives the minimum") << 8 << true << QByteArray("20") << QByteArray("160")
                                            << QByteArray("7000") << 0.0f << QByteArray("20");
    QTest::newRow("settings as hex and with blanks") << 4 << true << QByteArray(" $0A") << QByteArray("+170")
                                                     << QByteArray("  10") << 5.0f << QByteArray("90");
    QTest::newRow("product before division") << 7 << true << QByteArray("0") << QByteArray("10")
                                             << QByteArray("10") << 3e38f << QByteArray("INF");
    // In whole numbers max - min would overflow.
    QTest::newRow("range wider than 32 bits") << 3 << true << QByteArray("-2147483648")
                                              << QByteArray("2147483647") << QByteArray("1") << 1.0f
                                              << QByteArray("2,1475E9");
}

void TestVariableMap::servo()
{
    QFETCH(int, slot);
    QFETCH(bool, factor);
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, max);
    QFETCH(QByteArray, full);
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    PluginState state;
    CollectiveLight terms;
    state.factorSwitch = factor;
    GaugeSlot &g = state.gauges[slot - 1];
    g.servoMin = min.toStdString();
    g.servoMax = max.toStdString();
    g.fullScale = full.toStdString();
    deliverFloat(state, terms, german(), kFirstGaugeIndex + slot - 1, value);
    QCOMPARE(bytes(g.current), text);
}

void TestVariableMap::servoFailureKeepsText_data()
{
    QTest::addColumn<QByteArray>("min");
    QTest::addColumn<QByteArray>("max");
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<QString>("message");
    QTest::newRow("full scale 0") << QByteArray("0") << QByteArray("180") << QByteArray("0")
                                  << QStringLiteral("Gleitkommadivision durch Null");
    QTest::newRow("minimum placeholder first") << QByteArray("Memo") << QByteArray("180") << QByteArray("0")
                                               << QStringLiteral("'Memo' ist kein gültiger Integerwert");
    QTest::newRow("maximum empty") << QByteArray("0") << QByteArray() << QByteArray("1")
                                   << QStringLiteral("'' ist kein gültiger Integerwert");
    QTest::newRow("full scale trailing blank") << QByteArray("0") << QByteArray("1") << QByteArray("100 ")
                                               << QStringLiteral("'100 ' ist kein gültiger Integerwert");
}

void TestVariableMap::servoFailureKeepsText()
{
    QFETCH(QByteArray, min);
    QFETCH(QByteArray, max);
    QFETCH(QByteArray, full);
    QFETCH(QString, message);
    PluginState state;
    GaugeSlot &g = state.gauges[0];
    g.servoMin = min.toStdString();
    g.servoMax = max.toStdString();
    g.fullScale = full.toStdString();
    const std::uint64_t revision = state.revision;
    QCOMPARE(failureOf(state, kFirstGaugeIndex, 5e5f), message);
    QCOMPARE(bytes(g.current), QByteArray("Edit49"));
    QCOMPARE(state.revision, revision);
}

void TestVariableMap::experimentalModeStopsGaugesOnly()
{
    PluginState state;
    CollectiveLight terms;
    state.experimentalMode = true;
    state.lights[2].enabled = true;
    for (int i = kFirstGaugeIndex; i < kFirstGaugeIndex + kGaugeSlots; ++i)
        deliverFloat(state, terms, german(), i, 5.0f);
    deliverFloat(state, terms, german(), 2, 1.0f);
    for (const GaugeSlot &g : state.gauges)
        QCOMPARE(bytes(g.current), QByteArray("Edit49"));
    QCOMPARE(bytes(state.lights[2].value), QByteArray("1"));
}

void TestVariableMap::ibisValues_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("value");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("line") << 32 << 101.0f << ',' << QByteArray("101");
    QTest::newRow("five-digit line") << 32 << 10112.0f << ',' << QByteArray("1,01E4");
    QTest::newRow("five-digit line, English") << 32 << 10112.0f << '.' << QByteArray("1.01E4");
    QTest::newRow("route") << 33 << 2.0f << ',' << QByteArray("2");
    QTest::newRow("stop index 100") << 34 << 100.0f << ',' << QByteArray("1E2");
    QTest::newRow("cabin temperature") << 35 << 21.5f << ',' << QByteArray("21,50000");
    QTest::newRow("clock 605") << 36 << 605.0f << ',' << QByteArray("10:05");
    QTest::newRow("clock 1440") << 36 << 1440.0f << ',' << QByteArray("00:00");
    QTest::newRow("clock drops seconds") << 36 << 59.9f << ',' << QByteArray("00:59");
    QTest::newRow("clock past two days") << 36 << 2 * 1440.0f + 61.0f << ',' << QByteArray("01:01");
    QTest::newRow("clock negative") << 36 << -60.0f << ',' << QByteArray("01:00");
    QTest::newRow("power flag") << 50 << 1.0f << ',' << QByteArray("1");
    QTest::newRow("power flag wide") << 50 << 123456.0f << ',' << QByteArray("1,2346E5");
    QTest::newRow("zone") << 52 << 3.0f << ',' << QByteArray("3");
    QTest::newRow("target") << 53 << 1234.0f << ',' << QByteArray("1,23E3");
    QTest::newRow("direction") << 54 << 1.0f << ',' << QByteArray("1");
}

void TestVariableMap::ibisValues()
{
    QFETCH(int, index);
    QFETCH(float, value);
    QFETCH(char, separator);
    QFETCH(QByteArray, text);
    PluginState state;
    CollectiveLight terms;
    PluginContext c = german();
    c.decimalSeparator = separator;
    deliverFloat(state, terms, c, index, value);
    QCOMPARE(itemOf(state, index), text);

    // Indices without effect leave every item alone.
    PluginState untouched;
    for (int i : {37, 38, 39, 40, 41, 51, 55, 1000, 65535, -1})
        deliverFloat(untouched, terms, c, i, 7.0f);
    PluginState fresh;
    for (int i : {32, 33, 34, 35, 36, 50, 52, 53, 54})
        QCOMPARE(itemOf(untouched, i), itemOf(fresh, i));
    QCOMPARE(untouched.revision, fresh.revision);
}

void TestVariableMap::clock()
{
    PluginState state;
    CollectiveLight terms;
    PluginContext c = german();
    c.timeSeparator = ".";
    deliverFloat(state, terms, c, 36, 605.0f);
    QCOMPARE(bytes(state.clockText), QByteArray("10.05"));

    // A value that is no time fails the delivery; the text stays.
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), kNever}) {
        QCOMPARE(failureOf(state, 36, v), QStringLiteral("Ungültige Gleitkommaoperation"));
        QCOMPARE(bytes(state.clockText), QByteArray("10.05"));
    }
}

void TestVariableMap::lineDeliveryRemembersTheKeyBefore()
{
    PluginState state;
    CollectiveLight terms;
    deliverFloat(state, terms, german(), 33, 2.0f);
    deliverFloat(state, terms, german(), 32, 101.0f);
    QCOMPARE(bytes(state.rememberedLineKey), QByteArray("02"));
    deliverFloat(state, terms, german(), 32, 101.0f);
    QCOMPARE(bytes(state.rememberedLineKey), QByteArray("1012"));
}

void TestVariableMap::strings_data()
{
    QTest::addColumn<bool>("hofFile");
    QTest::addColumn<bool>("delay");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("clearsFlag");
    QTest::addColumn<QByteArray>("stopName");
    QTest::addColumn<QByteArray>("delayText");
    QTest::addColumn<QByteArray>("printer");
    QTest::addColumn<QByteArray>("complex");
    const QByteArray name = "kein Halte ausgew\xe4hlt";
    const QByteArray value = "Gro\xdf" "er Stern \x80 ?";
    QTest::newRow("stop name from the simulator") << true << false << 0 << true << value << QByteArray("0")
                                                  << QByteArray("Edit48") << QByteArray("Edit92");
    QTest::newRow("delay switch off") << false << false << 3 << false << name << QByteArray("0")
                                      << QByteArray("Edit48") << QByteArray("Edit92");
    QTest::newRow("delay switch on") << false << true << 3 << false << name << QByteArray("+2.30")
                                     << QByteArray("Edit48") << QByteArray("Edit92");
    QTest::newRow("printer") << true << false << 4 << false << name << QByteArray("0") << value
                             << QByteArray("Edit92");
    QTest::newRow("complex line") << true << false << 5 << false << name << QByteArray("0")
                                  << QByteArray("Edit48") << value;
    QTest::newRow("index 6") << true << true << 6 << false << name << QByteArray("0") << QByteArray("Edit48")
                             << QByteArray("Edit92");
}

// Through the plugin, as the export hands the simulator's UTF-16 over.
void TestVariableMap::strings()
{
    QFETCH(bool, hofFile);
    QFETCH(bool, delay);
    QFETCH(int, index);
    QFETCH(bool, clearsFlag);
    QFETCH(QByteArray, stopName);
    QFETCH(QByteArray, delayText);
    QFETCH(QByteArray, printer);
    QFETCH(QByteArray, complex);
    SimulatorFolder sim;
    NativeHost host;
    Plugin plugin;
    plugin.start(sim.context, host);
    PluginState &state = plugin.state();
    state.hofFileSwitch = hofFile;
    state.delaySwitch = delay;
    QCOMPARE(plugin.accessStringVariable(1, u"2"), false);
    QCOMPARE(plugin.accessStringVariable(2, u"30"), false);
    // A character outside the code page becomes "?", a surrogate pair too.
    const char16_t *value = index == 3 ? u"+" : u"Gro\u00dfer Stern \u20ac \U0001F68C";
    QCOMPARE(plugin.accessStringVariable(index, value), clearsFlag);
    QCOMPARE(bytes(state.stopName), stopName);
    QCOMPARE(bytes(state.delayText), delayText);
    QCOMPARE(bytes(state.printerText), printer);
    QCOMPARE(bytes(state.complexLine), complex);
    QCOMPARE(bytes(state.delayMinutes), QByteArray("2"));
    QCOMPARE(bytes(state.delaySeconds), QByteArray("30"));

    // The same stop name again still clears the flag; a null text is empty.
    if (index == 0) {
        QVERIFY(plugin.accessStringVariable(0, value));
        QVERIFY(plugin.accessStringVariable(0, nullptr));
        QCOMPARE(bytes(state.stopName), QByteArray());
    }
}

void TestVariableMap::exportsBeforeStartAndAfterFinalize()
{
    SimulatorFolder sim;
    sim.setSettings({{174, "an"}});
    NativeHost host;
    Plugin plugin;
    plugin.accessVariable(0, 1.0f);
    QVERIFY(!plugin.accessStringVariable(0, u"x"));
    plugin.finalize();
    QVERIFY(!plugin.started());

    plugin.start(sim.context, host);
    for (int i = 0; i < 60; ++i)
        plugin.accessVariable(i, float(i) * 1.5f);
    QVERIFY(plugin.accessStringVariable(0, u"Markt"));
    plugin.finalize();
    plugin.accessVariable(0, 1.0f);
    QVERIFY(!plugin.accessStringVariable(0, u"x"));
    QVERIFY(!plugin.started());
}

void TestVariableMap::failureIsReportedOncePerStart()
{
    RecordingBoxes boxes;
    SimulatorFolder sim;
    sim.setSettings({{cfg::fullScale(1), "0"}, {174, "aus"}});
    sim.keepHofSets({QStringLiteral("Grundorf")});
    NativeHost host;
    Plugin plugin;
    for (int start = 0; start < 2; ++start) {
        atExportBoundary(plugin, [&] { plugin.start(sim.context, host); });
        QVERIFY(boxes.boxes.empty());
        // The line key stays as remembered, so string index 0 reads no file
        // and fails at the stop index in exponent form.
        plugin.accessVariable(32, 0.0f);
        plugin.accessVariable(34, 100.0f);
        // A failure that repeats every frame opens one box, and never waits.
        for (int frame = 0; frame < 3; ++frame) {
            atExportBoundary(plugin, [&] { plugin.accessVariable(kFirstGaugeIndex, 5e5f); });
            atExportBoundary(plugin, [&] { plugin.accessStringVariable(0, u""); });
        }
        QCOMPARE(bytes(plugin.state().gauges[0].current), QByteArray("Edit49"));
        QCOMPARE(boxes.boxes.size(), std::size_t(2));
        QCOMPARE(utf8(boxes.boxes[0].text), QStringLiteral("Gleitkommadivision durch Null."));
        QCOMPARE(utf8(boxes.boxes[1].text), QStringLiteral("'1E2' ist kein gültiger Integerwert."));
        for (const RecordingBoxes::Box &b : boxes.boxes)
            QVERIFY(b.isError && b.mode == BoxMode::NonBlocking);
        boxes.clear();
        plugin.finalize();
    }
}

QTEST_GUILESS_MAIN(TestVariableMap)
#include "tst_variable_map.moc"
