#include "creator/lamp_editor.h"
#include "creator_fixture.h"

#include <QTest>

using namespace veska;
using namespace veska::creator;

class TestLampEditor : public QObject
{
    Q_OBJECT
private slots:
    void newStopsAfter1000Records();
    void saveAfterFinalBreakStoresOnlyExistingLines();
    void blankRecordStopsPlusButNotNew();
};

void TestLampEditor::newStopsAfter1000Records()
{
    Installation inst;
    QList<QList<QByteArray>> records;
    for (int r = 0; r < 1200; ++r)
        records.append({"en" + QByteArray::number(r), "de", "v"});
    const QString path = inst.data + QStringLiteral("db");
    Installation::write(path, Installation::lampDatabase(records, 1));
    LampEditor editor;
    editor.create(path);
    QVERIFY(editor.newRecord("en0"));
    QCOMPARE(editor.position(), 14 + 3 * 1000);
    QCOMPARE(editor.record()[0], QByteArray("en1000"));
    QVERIFY(editor.newRecord("en1000"));
    QCOMPARE(editor.record()[0], QByteArray());
    QCOMPARE(editor.position(), 14 + 3 * 1200);
}

void TestLampEditor::saveAfterFinalBreakStoresOnlyExistingLines()
{
    Installation inst;
    const QString path = inst.data + QStringLiteral("db");
    const QByteArray bytes = Installation::lampDatabase({{"a", "b", "c"}});
    Installation::write(path, bytes);
    LampEditor editor;
    editor.create(path);
    QVERIFY(editor.newRecord("a"));
    QCOMPARE(editor.position(), 17);   // the empty line after the final break
    editor.save({"new", "neu", "var"});
    QCOMPARE(Installation::read(path), bytes + "new");
    QVERIFY(editor.newRecord("new"));   // further out nothing is stored
    editor.save({"x", "y", "z"});
    QCOMPARE(Installation::read(path), bytes + "new");
}

void TestLampEditor::blankRecordStopsPlusButNotNew()
{
    Installation inst;
    const QString path = inst.data + QStringLiteral("db");
    Installation::write(path, Installation::lampDatabase({{"a", "b", "c"}, {"", "", ""}, {"d", "e", "f"}}));
    LampEditor editor;
    editor.create(path);
    QCOMPARE(editor.next()[0], QByteArray("a"));
    QVERIFY(editor.newRecord("a"));
    QCOMPARE(editor.position(), 17);
    QCOMPARE(editor.next()[0], QByteArray("d"));
    QVERIFY(editor.previous());
    QVERIFY(editor.previous());
    QVERIFY(!editor.previous());
    QCOMPARE(editor.position(), 14);
}

QTEST_GUILESS_MAIN(TestLampEditor)
#include "tst_lamp_editor.moc"
