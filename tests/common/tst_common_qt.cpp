/*
 * Qt tests for the helpers at the Qt edge. They cover conversion between QString and Windows-1252
 * bytes, paths with umlauts shared by Qt and std::filesystem, and the guarded runner and message
 * boxes recorded by RecordingBoxes. They also check the separators of the system locale, which
 * main sets to German before any test runs.
 */
#include "common/error.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "qtshared/system_locale.h"
#include "tests/support/std_text_debug.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace veska;

class TestCommonQt : public QObject
{
    Q_OBJECT
private slots:
    void cp1252AtTheWidgetEdge();
    void pathsWithUmlauts();
    void guardShowsErrorAndSkipsRest();
    void separatorsOfTheSystemLocale();
};

void TestCommonQt::cp1252AtTheWidgetEdge()
{
    // Ω has no Windows-1252 byte and becomes '?', while €, „ and “ map to bytes above 0x7F.
    const QString text = QStringLiteral("Kühlung € „x“ Öl Ω");
    const std::string bytes = toCp1252(text);
    QCOMPARE(bytes, std::string("K\xfchlung \x80 \x84x\x93 \xd6l ?"));
    QCOMPARE(toCp1252Bytes(text), QByteArray::fromStdString(bytes));
    QCOMPARE(fromCp1252(bytes), QStringLiteral("Kühlung € „x“ Öl ?"));
    // A NUL in the middle is kept, and the length is taken from the QByteArray, not from a
    // terminator.
    QCOMPARE(fromCp1252(QByteArray("\x80\0\xff", 3)), QStringLiteral("€") + QChar(0) + QStringLiteral("ÿ"));
    const QByteArray withNul("a\0b", 3);
    QCOMPARE(bytesView(withNul).size(), std::size_t(3));
    QCOMPARE(toByteArray(bytesView(withNul)), withNul);
}

void TestCommonQt::pathsWithUmlauts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Köln Ü.cfg"));
    // The round trip must give back the same QString, and the file name must survive as UTF-8.
    const std::filesystem::path p = toPath(path);
    QCOMPARE(fromPath(p), path);
    QCOMPARE(p.filename().u8string(), std::u8string(u8"Köln Ü.cfg"));
    // The same file for Qt and for the standard library.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(std::filesystem::exists(p));
}

void TestCommonQt::guardShowsErrorAndSkipsRest()
{
    // Boxes are recorded rather than shown, and are read back from boxes.boxes.
    RecordingBoxes boxes;
    setProgramTitle(QStringLiteral("QRW - VESKA Test Tool"));
    int steps = 0;
    guarded([&] {
        ++steps;
        // The second ++steps is never reached: steps ends at 1, proving the body stops at the
        // throw.
        throw Error("Datei kann nicht geöffnet werden");
        ++steps;
    });
    // A plain std::runtime_error is caught and shown too, not only Error.
    guarded([] { throw std::runtime_error("(Error: 2)"); });
    QCOMPARE(steps, 1);
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].caption, QStringLiteral("QRW - VESKA Test Tool"));
    QCOMPARE(boxes.boxes[0].mode, BoxMode::Modal);
    // The full stop is added after "geöffnet werden" but not after "(Error: 2)", which ends with a
    // closing paren.
    QCOMPARE(boxes.errors(), (QStringList{QStringLiteral("Datei kann nicht geöffnet werden."), "(Error: 2)"}));
    showMessage(QStringLiteral("Profil wurde geladen"));
    showError(QStringLiteral("Port Not Open"), BoxMode::NonBlocking);
    QCOMPARE(boxes.messages(), QStringList{QStringLiteral("Profil wurde geladen")});
    QCOMPARE(boxes.boxes.last().mode, BoxMode::NonBlocking);
    QCOMPARE(boxes.boxes.last().text, QStringLiteral("Port Not Open."));
}

void TestCommonQt::separatorsOfTheSystemLocale()
{
    // With the German locale, the decimal separator is ',' and the time separator ':'.
    QCOMPARE(systemDecimalSeparator(), ',');
    QCOMPARE(systemTimeSeparator(), std::string(":"));
}

int main(int argc, char **argv)
{
    // A German system locale: it is read once, before the first test runs.
    qputenv("LC_ALL", "de_DE.UTF-8");
    TestCommonQt test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_common_qt.moc"
