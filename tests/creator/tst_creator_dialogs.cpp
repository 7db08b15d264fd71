/*
 * Drives the load, activation and lamp editor dialogs through their widgets, found by object name,
 * and checks slot texts, status, message boxes, the plugin list, VESKA.cfg lines and the lamp
 * database on disk. Most tests start from a ProfileRun, which adds a.opl to the standard
 * installation's data folder. Labels read back "L<i>", which shows the interface text table line
 * each widget takes. Failing paths are checked as closely as successful ones: which boxes appear,
 * what stays unwritten and whether a dialog stays open.
 */
#include "window_helpers.h"

using namespace veska;
using namespace veska::creator;

namespace {

// A profile whose slot 1 is the right indicator, fixed slot 26 the stop
// brake and slot 28 the front door; slot 29 (door_2) is no lamp of the
// standard database.
QByteArray profileBytes()
{
    // Empty entries become empty lines, so the file has 150 lines, each ending in CR LF.
    QList<QByteArray> lines(150);
    lines[0] = "[dll]";
    for (int k = 0; k < 32; ++k)
        lines[5 + k] = "lm_unknown";
    // Slot 1 gets the right indicator's variable, so it reads "Blinker rechts" after a German
    // load.
    lines[5] = "lm_blinker_r";
    lines[30] = "bremse_halte";
    lines[32] = "door_0";
    lines[33] = "door_2";
    return Installation::crlfLines(lines);
}

// The standard run with the profile "a.opl" in its data folder.
struct ProfileRun : Run
{
    // Written before any test opens the load dialog, so a.opl is listed on the first opening.
    ProfileRun() { Installation::write(inst.data + QStringLiteral("a.opl"), profileBytes()); }
};

} // namespace

// QtTest runs each private slot below as one test case, in declared order.
class TestCreatorDialogs : public QObject
{
    Q_OBJECT
private slots:
    void loadWithoutActivation();
    void loadWithActivation();
    void loadFromEmptyDataFolder();
    void loadOfListedFolderFails();
    void loadActivationWithoutSettingsFile();
    void offWindowButtonOnlyRefillsSlots();
    void activationDialogActivatesCurrentProfile();
    void activationOfCancelTextFails();
    void editorBrowsesAndSaves();
    void editorDeletes();
    void editorSaveFailureKeepsCopy();
    void editorNeverEmptiesDatabaseItCouldNotRead();
    void editorSavesLongTextsWhole();
};

void TestCreatorDialogs::loadWithoutActivation()
{
    ProfileRun r;
    Installation::write(r.inst.data + QStringLiteral("b.opl"), "[dll]\r\n");
    const QByteArray cfgBefore = Installation::read(r.inst.plugins + QStringLiteral("VESKA.cfg"));
    // The dialog object exists before it is opened, so one pointer checks it across several
    // openings.
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    trigger(r.m, "Profilladen1");   // the second opening lists each entry once
    QVERIFY(d->isVisible());
    // While the dialog is open, m stays disabled.
    QVERIFY(!r.m->isEnabled());
    QCOMPARE(d->windowTitle(), QStringLiteral("Profil laden und aktivieren"));
    QCOMPARE(textOf(d, "Label37"), QStringLiteral("Opl Datei laden"));
    QCOMPARE(textOf(d, "Label1"), QStringLiteral("L51L52"));
    QCOMPARE(textOf(d, "Label2"), QStringLiteral("L53"));
    QCOMPARE(textOf(d, "Label3"), QStringLiteral("L54L55"));
    QCOMPARE(textOf(d, "CheckBox1"), QStringLiteral("L56"));
    auto *list = child<QListWidget>(d, "ListBox1");
    QStringList entries = listEntries(list);
    // Sorted so the check does not rest on the order in which files are listed.
    entries.sort();
    QCOMPARE(entries, (QStringList{"a.opl", "b.opl"}));
    // The first entry is selected on opening.
    QCOMPARE(list->currentRow(), 0);
    list->setCurrentItem(list->findItems(QStringLiteral("a.opl"), Qt::MatchExactly).first());
    // Ctrl+click on the selected entry leaves it selected.
    const QRect entry = list->visualItemRect(list->currentItem());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, entry.center());
    QCOMPARE(list->selectedItems().size(), 1);

    // The check box is not set, so only the slots and the status change. VESKA.opl and VESKA.cfg
    // stay as they were.
    click(d, "Button1");
    QCOMPARE(r.boxes.messages(), QStringList{QStringLiteral("Profil wurde geladen")});
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Blinker rechts"));
    // Slot 2 holds lm_unknown, which matches no lamp, so its text is empty rather than "Frei".
    QCOMPARE(slotText(r.m, 2), QString());
    QCOMPARE(slotText(r.m, 26), QStringLiteral("Haltestellenbremse"));
    // The database holds the byte 0xFC, and the slot shows it as ü.
    QCOMPARE(slotText(r.m, 28), QStringLiteral("Tür vorne"));
    QCOMPARE(r.m->statusText(), QStringLiteral("a.opl"));
    // A successful load makes "Profil aktivieren" usable.
    QVERIFY(child<QAction>(r.m, "Profilaktivieren1")->isEnabled());
    QVERIFY(r.m->isEnabled());
    QVERIFY(!d->isVisible());
    QVERIFY(!QFile::exists(r.inst.plugins + QStringLiteral("VESKA.opl")));
    QCOMPARE(Installation::read(r.inst.plugins + QStringLiteral("VESKA.cfg")), cfgBefore);

    // English: English names and message, the title stays German.
    trigger(r.m, "Englisch1");
    trigger(r.m, "Profilladen1");
    QCOMPARE(d->windowTitle(), QStringLiteral("Profil laden und aktivieren"));
    QCOMPARE(textOf(d, "Label37"), QStringLiteral("Load Opl File"));
    QCOMPARE(textOf(d, "Label1"), QStringLiteral("L57"));
    QCOMPARE(textOf(d, "Button2"), QStringLiteral("Cancel"));
    list->setCurrentItem(list->findItems(QStringLiteral("a.opl"), Qt::MatchExactly).first());
    click(d, "Button1");
    // In English the load message changes and slot 1 shows the lamp's English name.
    QCOMPARE(r.boxes.messages().last(), QStringLiteral("Profil load"));
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Right indicator"));
    QVERIFY(r.boxes.errors().isEmpty());
}

void TestCreatorDialogs::loadWithActivation()
{
    ProfileRun r;
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    // With the check box set, Button1 also writes the plugin list and puts the slot names into
    // VESKA.cfg.
    child<QCheckBox>(d, "CheckBox1")->setChecked(true);
    click(d, "Button1");
    QCOMPARE(r.boxes.messages(),
             (QStringList{QStringLiteral("Profil wurde geladen"), QStringLiteral("Feldnamen nach VESKA Client übernommen")}));
    // The plugin list is the profile, byte for byte.
    QCOMPARE(r.pluginList(), profileBytes());
    QCOMPARE(r.cfgLine(17), QByteArray("cfg17"));
    QCOMPARE(r.cfgLine(18), QByteArray("Blinker rechts"));
    QCOMPARE(r.cfgLine(19), QByteArray());
    QCOMPARE(r.cfgLine(43), QByteArray("Haltestellenbremse"));
    QCOMPARE(r.cfgLine(45), QByteArray("T\xfcr vorne"));
    QCOMPARE(r.cfgLine(50), QByteArray("cfg50"));
    QVERIFY(!d->isVisible());

    trigger(r.m, "Profilladen1");
    // The check box keeps its state across openings. Button2 closes the dialog without clearing
    // it.
    QVERIFY(child<QCheckBox>(d, "CheckBox1")->isChecked());
    click(d, "Button2");
    QVERIFY(child<QCheckBox>(d, "CheckBox1")->isChecked());
    QVERIFY(r.m->isEnabled());
}

void TestCreatorDialogs::loadFromEmptyDataFolder()
{
    ProfileRun r;
    // With a.opl removed, the data folder holds no profile file.
    QFile::remove(r.inst.data + QStringLiteral("a.opl"));
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    // Opening with an empty list raises an index error quoting -1. The dialog still opens and m
    // stays disabled.
    QCOMPARE(r.boxes.errors(), QStringList{QStringLiteral("Listenindex überschreitet das Maximum (-1)")});
    QVERIFY(d->isVisible());
    QVERIFY(!r.m->isEnabled());
    QCOMPARE(textOf(d, "Label2"), QStringLiteral("L53"));

    click(d, "Button1");   // nothing to read
    // Loading with nothing listed fails with a second error. Even so, "Profil aktivieren" is
    // enabled and slot 1 reads "Frei".
    QCOMPARE(r.boxes.errors().size(), 2);
    QVERIFY(r.boxes.errors().last().contains(QStringLiteral("kann nicht geöffnet werden")));
    QVERIFY(child<QAction>(r.m, "Profilaktivieren1")->isEnabled());
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Frei"));
    // A failed load keeps the dialog open. Only Button2 closes it and enables m again.
    QVERIFY(d->isVisible());
    click(d, "Button2");
    QVERIFY(!d->isVisible());
    QVERIFY(r.m->isEnabled());
}

void TestCreatorDialogs::loadOfListedFolderFails()
{
    ProfileRun r;
    QFile::remove(r.inst.data + QStringLiteral("a.opl"));
    // A folder with the .opl ending is listed like a profile file.
    QDir().mkpath(r.inst.data + QStringLiteral("dir.opl"));
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    QCOMPARE(listEntries(child<QListWidget>(d, "ListBox1")), QStringList{QStringLiteral("dir.opl")});
    click(d, "Button1");
    QCOMPARE(r.boxes.errors().size(), 1);
    // The error names the full path: the data folder followed by dir.opl.
    QVERIFY(r.boxes.errors().first().startsWith(
        QStringLiteral("Datei %1dir.opl kann nicht geöffnet werden.").arg(r.inst.data)));
    QVERIFY(r.boxes.messages().isEmpty());
    // Nothing was loaded: slot 26 still shows "Fix" and the status is empty.
    QCOMPARE(slotText(r.m, 26), QStringLiteral("Fix"));
    QCOMPARE(r.m->statusText(), QString());
    QVERIFY(d->isVisible());
}

void TestCreatorDialogs::loadActivationWithoutSettingsFile()
{
    ProfileRun r;
    QFile::remove(r.inst.plugins + QStringLiteral("VESKA.cfg"));
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    child<QCheckBox>(d, "CheckBox1")->setChecked(true);
    click(d, "Button1");
    // The plugin list and the slots are written even though the settings file cannot be opened.
    QCOMPARE(r.pluginList(), profileBytes());
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Blinker rechts"));
    QCOMPARE(r.m->statusText(), QStringLiteral("a.opl"));
    QCOMPARE(r.boxes.messages(), QStringList{QStringLiteral("Profil wurde geladen")});
    // Only the load message appears. The failure on VESKA.cfg is reported with the system's
    // file-not-found text.
    QCOMPARE(r.boxes.errors(), QStringList{QStringLiteral("Datei %1VESKA.cfg kann nicht geöffnet werden. Das System "
                                                          "kann die angegebene Datei nicht finden.")
                                               .arg(r.inst.plugins)});
    QVERIFY(!QFile::exists(r.inst.plugins + QStringLiteral("VESKA.cfg")));
    // The dialog stays open and m stays disabled, unlike after a full success.
    QVERIFY(d->isVisible());
    QVERIFY(!r.m->isEnabled());
}

void TestCreatorDialogs::offWindowButtonOnlyRefillsSlots()
{
    ProfileRun r;
    QWidget *d = r.t->load.get();
    trigger(r.m, "Profilladen1");
    auto *offWindow = child<QPushButton>(d, "Button3");
    // Button3 lies at or below the dialog's bottom edge, out of sight, yet Tab still reaches it.
    QVERIFY(offWindow->y() >= d->height());
    QVERIFY(offWindow->focusPolicy() & Qt::TabFocus);
    // It refills the slots from the selected profile, but sets no status, enables no activation
    // and shows no box.
    click(d, "Button3");
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Blinker rechts"));
    QVERIFY(d->isVisible());
    QCOMPARE(r.m->statusText(), QString());
    QVERIFY(!child<QAction>(r.m, "Profilaktivieren1")->isEnabled());
    QVERIFY(r.boxes.boxes.isEmpty());
}

void TestCreatorDialogs::activationDialogActivatesCurrentProfile()
{
    ProfileRun r;
    // Slot 1 gets the left indicator, and the profile is then saved as act.opl through the name
    // dialog.
    selectLamp(r.m, QStringLiteral("Blinker links"));
    QVERIFY(dragOnto(r.m, 1));
    trigger(r.m, "Profilspeichern1");
    child<QLineEdit>(r.t->name.get(), "Edit11")->setText(QStringLiteral("act"));
    click(r.t->name.get(), "Button1");
    selectLamp(r.m, QStringLiteral("Tür vorne"));
    QVERIFY(dragOnto(r.m, 1));   // dropped after the save: the profile wins

    QWidget *d = r.t->activation.get();
    trigger(r.m, "Profilaktivieren1");
    QVERIFY(d->isVisible());
    QVERIFY(!r.m->isEnabled());
    QCOMPARE(textOf(d, "Label37"), QStringLiteral("Profil für OMSI aktivieren"));
    QCOMPARE(textOf(d, "Label1"), QStringLiteral("Vorsicht!"));
    click(d, "Button1");
    // The plugin list is act.opl byte for byte, and slot 1 returns to the saved lamp.
    QCOMPARE(r.pluginList(), Installation::read(r.inst.data + QStringLiteral("act.opl")));
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Blinker links"));
    QCOMPARE(r.cfgLine(18), QByteArray("Blinker links"));
    QCOMPARE(r.cfgLine(43), QByteArray("Haltestellenbremse"));   // "Fix" gives way to the lamp name
    QCOMPARE(r.cfgLine(45), QByteArray("T\xfcr vorne"));
    QCOMPARE(r.cfgLine(46), QByteArray());
    QCOMPARE(r.boxes.messages(),
             (QStringList{QStringLiteral("Profil wurde geladen"), QStringLiteral("Feldnamen nach VESKA Client übernommen")}));
    // The status names the activated profile file.
    QCOMPARE(r.m->statusText(), QStringLiteral("act.opl"));
    QVERIFY(!d->isVisible());
    QVERIFY(r.m->isEnabled());

    // English names into the settings file, English message.
    trigger(r.m, "Englisch1");
    trigger(r.m, "Profilaktivieren1");
    QCOMPARE(textOf(d, "Label37"), QStringLiteral("activate the profile for OMSI"));
    QCOMPARE(textOf(d, "Button2"), QStringLiteral("Cancel"));
    click(d, "Button1");
    QCOMPARE(r.cfgLine(18), QByteArray("Left indicator"));
    QCOMPARE(r.boxes.messages().last(), QStringLiteral("copy field names to VESKA Client finished"));
    QVERIFY(r.boxes.errors().isEmpty());
}

void TestCreatorDialogs::activationOfCancelTextFails()
{
    ProfileRun r;
    trigger(r.m, "Profilladen1");
    click(r.t->load.get(), "Button1");   // makes "Profil aktivieren" usable
    trigger(r.m, "Profilspeichern1");
    // Cancelling the name dialog puts the cancel text into the status.
    click(r.t->name.get(), "Button2");
    QCOMPARE(r.m->statusText(), QStringLiteral("Verarbeitung wurde abgebrochen"));
    // Cleared so that only the activation's own boxes are checked.
    r.boxes.clear();
    // A marker content that shows whether activation overwrites the plugin list.
    Installation::write(r.inst.plugins + QStringLiteral("VESKA.opl"), "old");

    QWidget *d = r.t->activation.get();
    trigger(r.m, "Profilaktivieren1");
    click(d, "Button1");
    QCOMPARE(r.boxes.errors(), QStringList{QStringLiteral("Systemfehler.  Code: 2.\nDas System kann die angegebene "
                                                          "Datei nicht finden.")});
    QCOMPARE(r.pluginList(), QByteArray("old"));
    QCOMPARE(r.cfgLine(18), QByteArray("cfg18"));
    // The failed activation keeps its dialog open with m disabled. Button2 closes it and leaves
    // the status as it was.
    QVERIFY(d->isVisible());
    QVERIFY(!r.m->isEnabled());
    click(d, "Button2");
    QVERIFY(!d->isVisible());
    QVERIFY(r.m->isEnabled());
    QCOMPARE(r.m->statusText(), QStringLiteral("Verarbeitung wurde abgebrochen"));
}

void TestCreatorDialogs::editorBrowsesAndSaves()
{
    ProfileRun r;
    QWidget *e = r.t->editor.get();
    auto *english = child<QLineEdit>(e, "Edit1");
    selectLamp(r.m, QStringLiteral("Blinker links"));
    // Slot 1 is filled first so the test can show that closing the editor clears it.
    QVERIFY(dragOnto(r.m, 1));
    trigger(r.m, "Bearbeiten1");
    QVERIFY(e->isVisible());
    QVERIFY(!r.m->isEnabled());
    QCOMPARE(textOf(e, "Label37"), QStringLiteral("Leuchtmelder verwalten"));
    // The editor opens on record 1, showing its English name, German name and variable.
    QCOMPARE(english->text(), QStringLiteral("Left indicator"));
    QCOMPARE(textOf(e, "Edit2"), QStringLiteral("Blinker links"));
    QCOMPARE(textOf(e, "Edit3"), QStringLiteral("lm_blinker_l"));

    english->setText(QStringLiteral("typed"));
    click(e, "Button1");   // "-" on the first record does nothing
    QCOMPARE(english->text(), QStringLiteral("typed"));
    // Three steps forward from record 1 reach record 4, the last filled one.
    for (int i = 0; i < 3; ++i)
        click(e, "Button4");
    QCOMPARE(english->text(), QStringLiteral("Front door"));
    english->setText(QStringLiteral("typed"));
    click(e, "Button4");   // "+" on the last filled record reads it again
    QCOMPARE(english->text(), QStringLiteral("Front door"));
    QCOMPARE(textOf(e, "Edit2"), QStringLiteral("Tür vorne"));

    click(e, "Button5");   // "New": the first blank record
    QCOMPARE(english->text(), QString());
    click(e, "Button5");   // stays while the name is empty
    english->setText(QStringLiteral("Rear door"));
    child<QLineEdit>(e, "Edit2")->setText(QStringLiteral("Tür hinten"));
    child<QLineEdit>(e, "Edit3")->setText(QStringLiteral("door_4"));
    // Saving writes the new record into the first blank record.
    click(e, "Button2");
    QCOMPARE(r.boxes.messages(), QStringList{QStringLiteral("Änderungen wurden übernommen.")});
    const LineFile db = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("OPL Content.db"))));
    QCOMPARE(toByteArray(db.line(26)), QByteArray("Rear door"));
    QCOMPARE(toByteArray(db.line(27)), QByteArray("T\xfcr hinten"));
    QCOMPARE(toByteArray(db.line(28)), QByteArray("door_4"));
    QCOMPARE(db.count(), std::size_t(33));

    english->setText(QStringLiteral("unsaved"));
    click(e, "Button3");   // "Abbrechen": the main window takes the file over
    QVERIFY(!e->isVisible());
    QVERIFY(r.m->isEnabled());
    // ListBox2 now lists the new record's German name last.
    QCOMPARE(listEntries(child<QListWidget>(r.m, "ListBox2")).last(), QStringLiteral("Tür hinten"));
    // Closing the editor resets the slots: slot 26 reads "Frei", not "Fix". The language and menu
    // texts stay German.
    QCOMPARE(slotText(r.m, 1), QStringLiteral("Frei"));
    QCOMPARE(slotText(r.m, 26), QStringLiteral("Frei"));
    QVERIFY(child<QAction>(r.m, "Deutsch1")->isChecked());
    QCOMPARE(textOf(r.m, "File1"), QStringLiteral("L1"));

    trigger(r.m, "Englisch1");
    trigger(r.m, "Bearbeiten1");
    QCOMPARE(english->text(), QStringLiteral("unsaved"));   // as it was left
    // The editor's labels follow the language chosen while it was closed.
    QCOMPARE(textOf(e, "Label1"), QStringLiteral("name indicator lights - english"));
    QCOMPARE(textOf(e, "Button3"), QStringLiteral("Cancel"));
    click(e, "Button3");
    // Closing the editor keeps the English choice.
    QVERIFY(child<QAction>(r.m, "Englisch1")->isChecked());
    QVERIFY(r.boxes.errors().isEmpty());
}

void TestCreatorDialogs::editorDeletes()
{
    ProfileRun r;
    QWidget *e = r.t->editor.get();
    auto *english = child<QLineEdit>(e, "Edit1");
    trigger(r.m, "Bearbeiten1");
    // Two steps forward reach record 3, the stop brake.
    click(e, "Button4");
    click(e, "Button4");
    QCOMPARE(english->text(), QStringLiteral("Stop brake"));
    click(e, "Button6");   // a later record: the one before is shown
    QCOMPARE(english->text(), QStringLiteral("Right indicator"));
    QCOMPARE(r.boxes.messages(), QStringList{QStringLiteral("Datensatz wurde gelöscht.")});
    // Back one step, to the left indicator in record 1.
    click(e, "Button1");
    click(e, "Button6");   // the first record: p stays, the second moves up
    QCOMPARE(english->text(), QStringLiteral("Right indicator"));
    // The right indicator is now record 1, so "-" stays on it.
    click(e, "Button1");
    QCOMPARE(english->text(), QStringLiteral("Right indicator"));
    const LineFile db = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("OPL Content.db"))));
    QCOMPARE(toByteArray(db.line(14)), QByteArray("Right indicator"));
    QCOMPARE(toByteArray(db.line(17)), QByteArray("Front door"));
    QCOMPARE(toByteArray(db.line(20)), QByteArray());
    // 27 lines is six fewer (two records of three lines) than the 33 the save test counts after
    // filling a blank record.
    QCOMPARE(db.count(), std::size_t(27));
}

void TestCreatorDialogs::editorSaveFailureKeepsCopy()
{
    ProfileRun r;
    QWidget *e = r.t->editor.get();
    trigger(r.m, "Bearbeiten1");
    // The editor now shows record 2, the right indicator.
    click(e, "Button4");
    // With the data folder gone, the database cannot be written back.
    QDir(r.inst.data).removeRecursively();
    click(e, "Button6");
    QCOMPARE(r.boxes.errors().size(), 1);
    // The delete fails when writing the file, and no success message follows.
    QVERIFY(r.boxes.errors().first().contains(QStringLiteral("OPL Content.db\" kann nicht erstellt werden")));
    QVERIFY(r.boxes.messages().isEmpty());
    QCOMPARE(textOf(e, "Edit1"), QStringLiteral("Right indicator"));   // steps after the write do not run
    click(e, "Button4");   // the copy kept the deletion
    // Had the deletion been lost, "+" would show the stop brake. Front door shows that the
    // editor's copy is now left indicator, stop brake, front door, with the position on the second
    // record.
    QCOMPARE(textOf(e, "Edit1"), QStringLiteral("Front door"));
}

void TestCreatorDialogs::editorNeverEmptiesDatabaseItCouldNotRead()
{
    // Boxes are recorded without a Run, so the Tesselo object can be built after the database is
    // removed.
    RecordingBoxes boxes;
    Installation inst;
    inst.writeStandard();
    const QString dbPath = inst.data + QStringLiteral("OPL Content.db");
    const QByteArray db = Installation::read(dbPath);
    QFile::remove(dbPath);
    Tesselo t(inst.program);
    // Starting without the database gives two errors.
    QCOMPARE(boxes.errors().size(), 2);
    Installation::write(dbPath, db);   // back, but the editor's copy stays empty
    trigger(t.main.get(), "Bearbeiten1");
    // The editor shows no record, though the file is back on disk.
    QCOMPARE(textOf(t.editor.get(), "Edit1"), QString());
    click(t.editor.get(), "Button2");
    click(t.editor.get(), "Button6");
    // Save and delete each fail with one error instead of writing the empty copy over the file.
    QCOMPARE(boxes.errors().size(), 4);
    QVERIFY(boxes.messages().isEmpty());
    // The file keeps its bytes.
    QCOMPARE(Installation::read(dbPath), db);
}

void TestCreatorDialogs::editorSavesLongTextsWhole()
{
    // A plain Run without a profile, because only the editor is used.
    Run r;
    QWidget *e = r.t->editor.get();
    trigger(r.m, "Bearbeiten1");
    // 40000 characters per field check that texts are written whole.
    const QByteArray longName(40000, 'n');
    const QByteArray longVariable(40000, 'v');
    child<QLineEdit>(e, "Edit1")->setText(QString::fromLatin1(longName));
    child<QLineEdit>(e, "Edit3")->setText(QString::fromLatin1(longVariable));
    click(e, "Button2");
    const LineFile db = LineFile::fromBytes(bytesView(Installation::read(r.inst.data + QStringLiteral("OPL Content.db"))));
    QCOMPARE(toByteArray(db.line(14)), longName);
    QCOMPARE(toByteArray(db.line(16)), longVariable);
    QVERIFY(r.boxes.errors().isEmpty());
}

// Creates the application object that the widgets need, then runs each test slot.
QTEST_MAIN(TestCreatorDialogs)
#include "tst_creator_dialogs.moc"
