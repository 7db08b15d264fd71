#include "common/error.h"
#include "common/line_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace veska;

class TestLineFile : public QObject
{
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void finalLineBreakAddsSettableLine();
    void missingLines();
    void saveWritesCrLf();
    void loadMissingFileNamesPath();
    void saveFailureLeavesOldFile();
};

void TestLineFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("final break") << QByteArray("a\r\n") << QList<QByteArray>{"a", ""};
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("high bytes kept") << QByteArray("K\xfc") << QList<QByteArray>{"K\xfc"};
}

void TestLineFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(LineFile::fromBytes(bytes).lines(), lines);
}

void TestLineFile::finalLineBreakAddsSettableLine()
{
    LineFile f = LineFile::fromBytes("a\r\nb\r\n");
    QCOMPARE(f.toBytes(), QByteArray("a\r\nb\r\n"));
    QVERIFY(f.setLine(2, "c"));
    QCOMPARE(f.toBytes(), QByteArray("a\r\nb\r\nc"));
}

void TestLineFile::missingLines()
{
    LineFile f = LineFile::fromBytes("a\nb");
    QCOMPARE(f.line(5), QByteArray());
    QCOMPARE(f.line(-1), QByteArray());
    QVERIFY(!f.setLine(2, "x"));
    QCOMPARE(f.count(), 2);
    QCOMPARE(f.toBytes(), QByteArray("a\r\nb"));
}

void TestLineFile::saveWritesCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.cfg");
    LineFile f = LineFile::fromBytes("a\nb\rc\r\n");
    f.save(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a\r\nb\r\nc\r\n"));
    LineFile back;
    back.load(path);
    QCOMPARE(back, f);
}

void TestLineFile::loadMissingFileNamesPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.cfg");
    LineFile f;
    try {
        f.load(path);
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden").arg(path));
    }
}

void TestLineFile::saveFailureLeavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/x.cfg");
    LineFile f = LineFile::fromBytes("a");
    QVERIFY_THROWS_EXCEPTION(Error, f.save(path));
    QVERIFY(!QFile::exists(path));
}

QTEST_APPLESS_MAIN(TestLineFile)
#include "tst_line_file.moc"
