#include "common/error.h"
#include "common/line_file.h"
#include "tests/support/std_text_debug.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

using namespace veska;
namespace fs = std::filesystem;

namespace {

using Lines = QList<QByteArray>;

std::string_view view(const QByteArray &b) { return std::string_view(b.constData(), std::size_t(b.size())); }

Lines linesOf(const LineFile &f)
{
    Lines out;
    for (const std::string &l : f.lines())
        out << QByteArray::fromStdString(l);
    return out;
}

fs::path pathOf(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString messageOf(const Error &e) { return QString::fromStdString(e.message()); }

} // namespace

class TestLineFile : public QObject
{
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void finalLineBreakAddsSettableLine();
    void missingLines();
    void saveWritesCrLf();
    void saveReplacesWholeAndLeavesNothingBeside();
    void folderWithUmlauts();
    void loadFailures_data();
    void loadFailures();
    void tryLoadKeepsLinesOnFailure();
    void saveFailureLeavesOldFile();
    void cp1252Paths();
};

void TestLineFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb") << Lines{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb") << Lines{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb") << Lines{"a", "b"};
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
    QTest::newRow("final break") << QByteArray("a\r\n") << Lines{"a", ""};
    QTest::newRow("empty") << QByteArray() << Lines{};
    QTest::newRow("high bytes kept") << QByteArray("K\xfc") << Lines{"K\xfc"};
    QTest::newRow("NUL is an ordinary byte") << QByteArray("a\0b\r\nc", 6) << Lines{QByteArray("a\0b", 3), "c"};
}

void TestLineFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QCOMPARE(linesOf(LineFile::fromBytes(view(bytes))), lines);
}

void TestLineFile::finalLineBreakAddsSettableLine()
{
    LineFile f = LineFile::fromBytes("a\r\nb\r\n");
    QCOMPARE(f.toBytes(), std::string("a\r\nb\r\n"));
    QVERIFY(f.setLine(2, "c"));
    QCOMPARE(f.toBytes(), std::string("a\r\nb\r\nc"));
}

void TestLineFile::missingLines()
{
    LineFile f = LineFile::fromBytes("a\nb");
    QCOMPARE(f.line(5), std::string());
    QCOMPARE(f.line(-1), std::string());
    QCOMPARE(f.line(std::size_t(-1)), std::string());
    QVERIFY(!f.setLine(2, "x"));
    QCOMPARE(f.count(), std::size_t(2));
    QCOMPARE(f.toBytes(), std::string("a\r\nb"));
}

void TestLineFile::saveWritesCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.cfg");
    LineFile f = LineFile::fromBytes("a\nb\rc\r\n");
    f.save(pathOf(path));
    QCOMPARE(readFile(path), QByteArray("a\r\nb\r\nc\r\n"));
    LineFile back;
    back.load(pathOf(path));
    QVERIFY(back == f);
}

void TestLineFile::saveReplacesWholeAndLeavesNothingBeside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VESKA.cfg");
    writeFile(path, QByteArray(10000, 'o'));
    LineFile::fromBytes("new\r\ntext").save(pathOf(path));
    QCOMPARE(readFile(path), QByteArray("new\r\ntext"));
    saveFileAtomically(pathOf(path), "");
    QCOMPARE(readFile(path), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"VESKA.cfg"});
}

void TestLineFile::folderWithUmlauts()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Plugins Köln Ü"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Tür.cfg");
    LineFile::fromBytes("T\xfcr").save(pathOf(path));
    QCOMPARE(readFile(path), QByteArray("T\xfcr"));
    LineFile back;
    back.load(pathOf(path));
    QCOMPARE(back.line(0), std::string("T\xfcr"));
}

void TestLineFile::loadFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << QStringLiteral("none.cfg")
                                  << QStringLiteral("Das System kann die angegebene Datei nicht finden");
    QTest::newRow("missing folder") << QStringLiteral("gone/none.cfg")
                                    << QStringLiteral("Das System kann die angegebene Datei nicht finden");
    QTest::newRow("a folder") << QStringLiteral("sub") << QStringLiteral("Zugriff verweigert");
}

void TestLineFile::loadFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString path = dir.filePath(name);
    LineFile f = LineFile::fromBytes("kept");
    try {
        f.load(pathOf(path));
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(messageOf(e), QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(path, reason));
    }
    QCOMPARE(f.line(0), std::string("kept"));
}

void TestLineFile::tryLoadKeepsLinesOnFailure()
{
    QTemporaryDir dir;
    LineFile f = LineFile::fromBytes("kept");
    QVERIFY(!f.tryLoad(pathOf(dir.filePath("none"))));
    QCOMPARE(f.line(0), std::string("kept"));
    writeFile(dir.filePath("there"), "a\nb");
    QVERIFY(f.tryLoad(pathOf(dir.filePath("there"))));
    QCOMPARE(f.count(), std::size_t(2));
}

void TestLineFile::saveFailureLeavesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/x.cfg");
    LineFile f = LineFile::fromBytes("a");
    try {
        f.save(pathOf(path));
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(messageOf(e), QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Das System kann die angegebene "
                                              "Datei nicht finden")
                                   .arg(path));
    }
    QVERIFY(!QFile::exists(path));
    int code = 0;
    QVERIFY(!writeFileAtomically(pathOf(path), "a", &code));
    QCOMPARE(code, 2);

    // A folder where the file should be: it stays, nothing is left beside it.
    QVERIFY(QDir(dir.path()).mkpath("taken/inner"));
    QVERIFY(!writeFileAtomically(pathOf(dir.filePath("taken")), "a", &code));
    QCOMPARE(code, 5);
    QVERIFY(QFileInfo(dir.filePath("taken/inner")).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"taken"});
}

void TestLineFile::cp1252Paths()
{
    const fs::path p = pathFromCp1252("Hofdaten/K\xf6ln \x80.txt");
    QCOMPARE(p.u8string(), std::u8string(u8"Hofdaten/Köln €.txt"));
    QCOMPARE(cp1252FromPath(p), std::string("Hofdaten/K\xf6ln \x80.txt"));
    // Linux keeps its separators in messages.
    QCOMPARE(displayPath(fs::path(u8"/a/b c/Ä.cfg")), std::string("/a/b c/\xc3\x84.cfg"));
}

QTEST_APPLESS_MAIN(TestLineFile)
#include "tst_line_file.moc"
