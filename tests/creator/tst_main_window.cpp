/*
 * Drives MainWindow through Qt Test. Each test builds a Run, which prepares an Installation and
 * the windows, then triggers menu actions, clicks buttons and drags lamps from ListBox2 onto the
 * 32 slots. It checks captions, slot texts, the status text, written files and the message boxes
 * collected in r.boxes. Run(false) defers start so files can be changed first. Caption values such
 * as L16 are texts from the test's text table and show which table line fed each caption.
 */
#include "window_helpers.h"

using namespace veska;
using namespace veska::creator;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startUp();
    // Rows for the test of the same name: the file to delete and the number of error boxes
    // expected.
    void startUpWithMissingFile_data();
    void startUpWithMissingFile();
    void languageSwitchThroughTextTable();
    void choosingTickedLanguageOnlyReloads();
    void listCapAtStartAndAtSwitch();
    void dropOntoSlots();
    void saveAndCancelInNameDialog();
    void failedSaveKeepsDialogOpen_data();
    void failedSaveKeepsDialogOpen();
    void hiddenButtonWritesOlderLayoutInGermanOnly();
    void longLampNameKeptWhole();
};

// Before any switch the captions are the design texts. Slots 26, 28, 29, 30 and 32 are fixed, show
// Fix and have disabled edits. Every slot k shows port 21 + k, so slot 1 reads (22) and slot 32
// reads (53). Profile activation stays disabled until a profile is saved.
void TestMainWindow::startUp()
{
    Run r;
    MainWindow *m = r.m;
    QCOMPARE(m->windowTitle(), QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    QCOMPARE(m->size().width(), 616);
    QCOMPARE(textOf(m, "Label1"), QStringLiteral("mögliche Leuchtmelder"));   // design text, not the table
    QCOMPARE(textOf(m, "File1"), QStringLiteral("Datei"));
    QCOMPARE(listEntries(child<QListWidget>(m, "ListBox2")),
             (QStringList{"Blinker links", "Blinker rechts", "Haltestellenbremse", "Tür vorne"}));
    for (int k = 1; k <= 32; ++k) {
        const bool fixed = k == 26 || k == 28 || k == 29 || k == 30 || k == 32;
        QCOMPARE(slotText(m, k), fixed ? QStringLiteral("Fix") : QStringLiteral("Frei"));
        QCOMPARE(child<QWidget>(m, qPrintable(QStringLiteral("Edit%1").arg(k)))->isEnabled(), !fixed);
        QCOMPARE(textOf(m, qPrintable(QStringLiteral("Port%1").arg(k))), QStringLiteral("(%1)").arg(21 + k));
    }
    QCOMPARE(m->statusText(), QString());
    QVERIFY(!child<QAction>(m, "Profilaktivieren1")->isEnabled());
    QVERIFY(child<QAction>(m, "Deutsch1")->isChecked());
    QVERIFY(!child<QAction>(m, "Englisch1")->isChecked());
    for (QWidget *dialog : std::initializer_list<QWidget *>{r.t->name.get(), r.t->editor.get(), r.t->activation.get(),
                                                            r.t->load.get()})
        QVERIFY(!dialog->isVisible());
    QVERIFY(r.boxes.boxes.isEmpty());
}

void TestMainWindow::startUpWithMissingFile_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("errors");   // the editor's own load fails too without the database
    QTest::newRow("text table") << QStringLiteral("Tesselo.cfg") << 1;
    QTest::newRow("lamp database") << QStringLiteral("OPL Content.db") << 2;
}

// The file is removed before start(); the first box names the full path, and the lamp list stays
// empty.
void TestMainWindow::startUpWithMissingFile()
{
    QFETCH(QString, missing);
    QFETCH(int, errors);
    Run r(false);
    QFile::remove(r.inst.data + missing);
    r.start();
    QCOMPARE(r.boxes.errors().size(), errors);
    QCOMPARE(r.boxes.errors().first(), QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die "
                                                    "angegebene Datei nicht finden.")
                                         .arg(r.inst.data + missing));
    QCOMPARE(r.boxes.boxes.first().caption, QStringLiteral("Tesselo for VESKA"));
    QCOMPARE(child<QListWidget>(r.t->main.get(), "ListBox2")->count(), 0);
}

void TestMainWindow::languageSwitchThroughTextTable()
{
    Run r;
    MainWindow *m = r.m;
    selectLamp(m, QStringLiteral("Blinker links"));
    QVERIFY(dragOnto(m, 1));

    trigger(m, "Englisch1");
    const std::pair<const char *, const char *> english[] = {
        {"File1", "L16"}, {"Profilladen1", "L18"}, {"Profilspeichern1", "L19"}, {"Beenden1", "L20"},
        {"Sprache1", "L25"}, {"Deutsch1", "L26"}, {"Englisch1", "L27"}, {"Label1", "L34"}, {"Label2", "L35"},
        {"LeuchtmelderDatenbank1", "Indicatorlights database"}, {"Bearbeiten1", "Edit"},
        {"Profilaktivieren1", "Profile activate"},
    };
    for (const auto &[name, caption] : english)
        QCOMPARE(textOf(m, name), QString::fromLatin1(caption));
    // A switch clears every slot to the free text, the dropped one and the fixed ones included;
    // slot 26 still stays disabled.
    for (int k = 1; k <= 32; ++k)
        QCOMPARE(slotText(m, k), QStringLiteral("free"));
    QVERIFY(!child<QWidget>(m, "Edit26")->isEnabled());
    QVERIFY(child<QAction>(m, "Englisch1")->isChecked());
    QVERIFY(!child<QAction>(m, "Deutsch1")->isChecked());
    QCOMPARE(listEntries(child<QListWidget>(m, "ListBox2")).first(), QStringLiteral("Left indicator"));

    trigger(m, "Deutsch1");
    QCOMPARE(textOf(m, "File1"), QStringLiteral("L1"));
    QCOMPARE(textOf(m, "Sprache1"), QStringLiteral("L10"));
    QCOMPARE(textOf(m, "Label1"), QStringLiteral("L30 möglich"));
    QCOMPARE(textOf(m, "Bearbeiten1"), QStringLiteral("Bearbeiten"));
    QCOMPARE(slotText(m, 26), QStringLiteral("Frei"));
    QVERIFY(child<QAction>(m, "Deutsch1")->isChecked());
    QVERIFY(r.boxes.boxes.isEmpty());
}

// Picking the ticked language keeps the slots and captions and only reloads the list, so a record
// added to the file shows at the end. With the file gone, a switch still clears the slots but
// reports one error and keeps the old list.
void TestMainWindow::choosingTickedLanguageOnlyReloads()
{
    Run r;
    MainWindow *m = r.m;
    selectLamp(m, QStringLiteral("Blinker links"));
    QVERIFY(dragOnto(m, 1));
    QList<QList<QByteArray>> lamps = Installation::standardLamps();
    lamps.append({"Heater", "Heizung", "lm_heat"});
    Installation::write(r.inst.data + QStringLiteral("OPL Content.db"), Installation::lampDatabase(lamps));

    trigger(m, "Deutsch1");
    QVERIFY(child<QAction>(m, "Deutsch1")->isChecked());
    QCOMPARE(slotText(m, 1), QStringLiteral("Blinker links"));
    QCOMPARE(slotText(m, 26), QStringLiteral("Fix"));
    QCOMPARE(textOf(m, "File1"), QStringLiteral("Datei"));
    QCOMPARE(listEntries(child<QListWidget>(m, "ListBox2")).last(), QStringLiteral("Heizung"));

    // A database gone meanwhile: the error box, the list stays as it was.
    QFile::remove(r.inst.data + QStringLiteral("OPL Content.db"));
    trigger(m, "Englisch1");
    QCOMPARE(r.boxes.errors().size(), 1);
    QCOMPARE(slotText(m, 1), QStringLiteral("free"));
    QCOMPARE(listEntries(child<QListWidget>(m, "ListBox2")).last(), QStringLiteral("Heizung"));
}

// All 200 lamps show at start; a switch reloads under the smaller cap, leaving 179 that end with
// de178.
void TestMainWindow::listCapAtStartAndAtSwitch()
{
    Run r(false);
    QList<QList<QByteArray>> lamps;
    for (int i = 0; i < 200; ++i)
        lamps.append({"en" + QByteArray::number(i), "de" + QByteArray::number(i), "v" + QByteArray::number(i)});
    Installation::write(r.inst.data + QStringLiteral("OPL Content.db"), Installation::lampDatabase(lamps));
    r.start();
    auto *list = child<QListWidget>(r.m, "ListBox2");
    QCOMPARE(list->count(), 200);
    trigger(r.m, "Deutsch1");
    QCOMPARE(list->count(), 179);
    QCOMPARE(list->item(178)->text(), QStringLiteral("de178"));
}

// A drop copies the selected name into a free slot, and fixed slots refuse it. With nothing
// selected, a drop raises the list-index error with -1 and leaves the slot Frei and read-only.
void TestMainWindow::dropOntoSlots()
{
    Run r;
    MainWindow *m = r.m;
    selectLamp(m, QStringLiteral("Blinker rechts"));
    for (int k : {1, 2, 17})
        QVERIFY(dragOnto(m, k));
    for (int k : {1, 2, 17})
        QCOMPARE(slotText(m, k), QStringLiteral("Blinker rechts"));
    for (int k : {26, 28, 29, 30, 32}) {
        QVERIFY2(!dragOnto(m, k), "a fixed slot takes no drop");
        QCOMPARE(slotText(m, k), QStringLiteral("Fix"));
    }
    QVERIFY(r.boxes.boxes.isEmpty());

    // Shift proposes a move, and a move would take the lamp off the list.
    Qt::DropAction action = Qt::IgnoreAction;
    QVERIFY(dragOnto(m, 4, Qt::ShiftModifier, &action));
    QCOMPARE(action, Qt::CopyAction);
    QCOMPARE(slotText(m, 4), QStringLiteral("Blinker rechts"));

    child<QListWidget>(m, "ListBox2")->clearSelection();
    dragOnto(m, 3);
    QCOMPARE(r.boxes.errors(), QStringList{QStringLiteral("Listenindex überschreitet das Maximum (-1)")});
    QCOMPARE(slotText(m, 3), QStringLiteral("Frei"));
    QVERIFY(child<QLineEdit>(m, "Edit3")->isReadOnly());
}

void TestMainWindow::saveAndCancelInNameDialog()
{
    Run r;
    MainWindow *m = r.m;
    QWidget *dialog = r.t->name.get();
    selectLamp(m, QStringLiteral("Blinker links"));
    QVERIFY(dragOnto(m, 1));

    trigger(m, "Profilspeichern1");
    QVERIFY(dialog->isVisible());
    QVERIFY(!m->isEnabled());
    // Label2 joins the texts of two table lines.
    QCOMPARE(textOf(dialog, "Label2"), QStringLiteral("L38L39"));
    QCOMPARE(textOf(dialog, "Button1"), QStringLiteral("L42"));
    QCOMPARE(textOf(dialog, "Button2"), QStringLiteral("L44"));
    QCOMPARE(textOf(dialog, "Label37"), QStringLiteral("L47"));
    auto *name = child<QLineEdit>(dialog, "Edit11");
    QCOMPARE(name->selectedText(), QStringLiteral("Enter name"));
    name->setText(QStringLiteral("Bus 1"));
    click(dialog, "Button1");
    QVERIFY(!dialog->isVisible());
    QVERIFY(m->isEnabled());
    QCOMPARE(m->statusText(), QStringLiteral("Bus 1.opl"));
    QVERIFY(child<QAction>(m, "Profilaktivieren1")->isEnabled());
    const LineFile saved = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("Bus 1.opl"))));
    QCOMPARE(saved.count(), std::size_t(151));
    QCOMPARE(toByteArray(saved.line(5)), QByteArray("lm_blinker_l"));
    QCOMPARE(toByteArray(saved.line(6)), QByteArray("head0"));   // "Frei" is no lamp of this database

    // English: the table's English lines, the name kept from the last time,
    // and a cancel that writes nothing.
    trigger(m, "Englisch1");
    trigger(m, "Profilspeichern1");
    QCOMPARE(textOf(dialog, "Label2"), QStringLiteral("L40L41"));
    QCOMPARE(textOf(dialog, "Button2"), QStringLiteral("L45"));
    QCOMPARE(name->text(), QStringLiteral("Bus 1"));
    name->setText(QStringLiteral("never"));
    click(dialog, "Button2");
    QVERIFY(!dialog->isVisible());
    QVERIFY(m->isEnabled());
    QCOMPARE(m->statusText(), QStringLiteral("aborted processing"));
    QVERIFY(!QFile::exists(r.inst.data + QStringLiteral("never.opl")));

    // Saving under an existing name in English overwrites it.
    trigger(m, "Profilspeichern1");
    name->setText(QStringLiteral("Bus 1"));
    click(dialog, "Button1");
    QCOMPARE(m->statusText(), QStringLiteral("Bus 1.opl"));
    QCOMPARE(toByteArray(LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("Bus 1.opl")))).line(5)),
             QByteArray("head1"));
    QVERIFY(r.boxes.boxes.isEmpty());
}

void TestMainWindow::failedSaveKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing subfolder") << QStringLiteral("missing\\x")
                                       << QStringLiteral("Das System kann die angegebene Datei nicht finden.");
    QTest::newRow("out of the data folder") << QStringLiteral("..\\..\\VESKA") << QStringLiteral("Zugriff verweigert.");
}

// The error box appears, but the dialog stays open and the main window stays disabled. The status,
// activation and the plugins folder stay unchanged until Button2 cancels.
void TestMainWindow::failedSaveKeepsDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Run r;
    MainWindow *m = r.m;
    trigger(m, "Profilspeichern1");
    child<QLineEdit>(r.t->name.get(), "Edit11")->setText(name);
    click(r.t->name.get(), "Button1");
    QCOMPARE(r.boxes.errors().size(), 1);
    QVERIFY2(r.boxes.errors().first().endsWith(QStringLiteral("kann nicht erstellt werden. ") + reason),
             qPrintable(r.boxes.errors().first()));
    QVERIFY(r.t->name->isVisible());
    QVERIFY(!m->isEnabled());
    QCOMPARE(m->statusText(), QString());
    QVERIFY(!child<QAction>(m, "Profilaktivieren1")->isEnabled());
    QVERIFY(!QFile::exists(r.inst.plugins + QStringLiteral("VESKA.opl")));

    click(r.t->name.get(), "Button2");
    QVERIFY(m->isEnabled());
}

void TestMainWindow::hiddenButtonWritesOlderLayoutInGermanOnly()
{
    Run r;
    MainWindow *m = r.m;
    auto *hidden = child<QPushButton>(m, "Button1");
    QVERIFY(hidden->isVisibleTo(m));
    QVERIFY(hidden->focusPolicy() & Qt::TabFocus);
    QVERIFY(hidden->y() >= MainWindow::kClientHeight);

    trigger(m, "Englisch1");
    hidden->click();
    QCOMPARE(m->profileBuffer().line(4), QByteArray());
    trigger(m, "Deutsch1");
    QTest::keyClick(hidden, Qt::Key_Space);
    QCOMPARE(m->profileBuffer().line(4), QByteArray("54"));
    QCOMPARE(m->profileBuffer().line(60), QByteArray("[stringvarlist]"));

    // A profile saved afterwards has the plain layout.
    trigger(m, "Profilspeichern1");
    child<QLineEdit>(r.t->name.get(), "Edit11")->setText(QStringLiteral("de"));
    click(r.t->name.get(), "Button1");
    const LineFile f = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("de.opl"))));
    QCOMPARE(toByteArray(f.line(4)), QByteArray("55"));
    QCOMPARE(toByteArray(f.line(60)), QByteArray());
    QCOMPARE(toByteArray(f.line(61)), QByteArray("[stringvarlist]"));
    QCOMPARE(toByteArray(f.line(69)), QByteArray());
    QCOMPARE(toByteArray(f.line(73)), QByteArray());
    QVERIFY(r.boxes.boxes.isEmpty());
}

void TestMainWindow::longLampNameKeptWhole()
{
    // Longer than a line field takes by default (32,767 characters).
    Run r(false);
    const QByteArray longName = "Lang " + QByteArray(40000, 'L');
    QList<QList<QByteArray>> lamps = Installation::standardLamps();
    lamps.append({"Long", longName, "lm_long"});
    Installation::write(r.inst.data + QStringLiteral("OPL Content.db"), Installation::lampDatabase(lamps, 1));
    r.start();
    MainWindow *m = r.m;
    selectLamp(m, QString::fromLatin1(longName));
    QVERIFY(dragOnto(m, 2));
    QCOMPARE(slotText(m, 2).size(), longName.size());

    trigger(m, "Profilspeichern1");
    child<QLineEdit>(r.t->name.get(), "Edit11")->setText(QStringLiteral("long"));
    click(r.t->name.get(), "Button1");
    const LineFile saved = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("long.opl"))));
    QCOMPARE(toByteArray(saved.line(6)), QByteArray("lm_long"));

    // Activation reads the name back from the profile and makes it the light designation.
    trigger(m, "Profilaktivieren1");
    click(r.t->activation.get(), "Button1");
    QCOMPARE(r.cfgLine(19), longName);
    QVERIFY(r.boxes.errors().isEmpty());
}

// Generates main() to run each private slot; the moc include supplies the Q_OBJECT code for a
// class declared in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
