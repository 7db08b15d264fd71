/*
 * Tests PluginWindow, the settings and monitor window that shows a PluginState and calls
 * PluginOperations when the user acts. Each test builds a new state, a FakeOperations that records
 * the calls and a window over both, and finds controls by object name. The window reads the state
 * on a refresh timer after state.touch() and writes edits straight into the state under its lock.
 * The experimental mode switch and the "N" button change the window's height, the enabled controls
 * and the tab chain. Failing operations throw Error, and the window turns them into error boxes
 * that RecordingBoxes records.
 */
#include "common/error.h"
#include "common/message_box.h"
#include "plugin/hof_windows.h"
#include "plugin/plugin_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace veska;
using namespace veska::plugin;

namespace {

// Records what the window asks of the plugin; `failing` names an operation
// that throws as the real one does when its step fails.
class FakeOperations : public PluginOperations
{
public:
    // Holds the state by reference, so the state must outlive this object.
    explicit FakeOperations(PluginState &state) : state_(state) {}

    void connectToServer() override { call("connect"); }
    void disconnectFromServer() override { call("disconnect"); }
    // Taking the non-recursive state lock here shows the window released it before calling save;
    // otherwise this would block forever.
    void saveSettings() override
    {
        call("save");
        QMutexLocker locker(&state_.lock);
        savedDesignation25 = state_.lights[25].designation;
    }
    void sendWindowClose() override { call("windowClose"); }
    void sendTeardown() override { call("teardown"); }

    QStringList calls;
    QString failing;
    QByteArray savedDesignation25;

private:
    // The call is recorded before any throw, so failed calls count in calls too.
    void call(const QString &name)
    {
        calls << name;
        if (name == failing)
            throw Error(QStringLiteral("%1 failed").arg(name));
    }
    PluginState &state_;
};

// A sequence of presses: E = the experimental mode switch, N = the "N" button.
void press(QWidget *window, const QString &sequence)
{
    for (QChar c : sequence) {
        // Any character other than 'E' presses the "N" button.
        const char *name = c == QLatin1Char('E') ? "CheckBox3" : "Button1";
        window->findChild<QAbstractButton *>(QLatin1String(name))->click();
    }
}

// Types text as the keyboard does; unlike QTest::keyClicks it takes umlauts.
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // Key_unknown with the character as event text makes the line edit insert that text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Expected tab chain through one notebook page. Page 0 takes, for each channel k, the designation
// Edit(5+k), the value Edit(57+k) and the switch CheckBox(5+k), skipping the designation of
// channels 27, 28, 29 and 31; k = 0 gives Edit5, Edit57, CheckBox5, and k = 27 gives only Edit84,
// CheckBox32. Page 1 takes, for slot s, the current value Edit(48+s), servo minimum Memo(34+3s),
// servo maximum Memo(35+3s) and full scale Memo(59+s), so s = 1 gives Edit49, Memo37, Memo38,
// Memo60. Page 2 adds nothing.
QStringList pageFields(int page)
{
    QStringList fields;
    if (page == 0) {
        for (int k = 0; k < 32; ++k) {
            if (k != 27 && k != 28 && k != 29 && k != 31)
                fields << QStringLiteral("Edit%1").arg(5 + k);
            fields << QStringLiteral("Edit%1").arg(57 + k) << QStringLiteral("CheckBox%1").arg(5 + k);
        }
    } else if (page == 1) {
        for (int s = 1; s <= 8; ++s) {
            fields << QStringLiteral("Edit%1").arg(48 + s) << QStringLiteral("Memo%1").arg(34 + 3 * s)
                   << QStringLiteral("Memo%1").arg(35 + 3 * s) << QStringLiteral("Memo%1").arg(59 + s);
        }
        fields << QStringLiteral("CheckBox38");
    }
    return fields;
}

} // namespace

class TestPluginWindow : public QObject
{
    Q_OBJECT

private:
    RecordingBoxes boxes_;
    std::unique_ptr<PluginState> state_;
    std::unique_ptr<FakeOperations> ops_;
    std::unique_ptr<PluginWindow> window_;

    template<typename T = QWidget>
    T *child(const QString &name)
    {
        T *w = window_->findChild<T *>(name);
        // A missing control stops the run at once instead of dereferencing null later.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Focus and key tests need the window active, so this waits for activation.
    void showActive()
    {
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

private slots:
    void init()
    {
        boxes_.clear();
        // Built in dependency order: the operations and window both keep references to the state.
        state_ = std::make_unique<PluginState>();
        ops_ = std::make_unique<FakeOperations>(*state_);
        window_ = std::make_unique<PluginWindow>(*state_, *ops_);
    }
    void cleanup()
    {
        // Torn down in reverse, so the window, whose destruction calls the operations, goes while
        // they and the state still exist.
        window_.reset();
        ops_.reset();
        state_.reset();
    }

    void designedWindow()
    {
        QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("VESKA - Die Verbindelwerk f\u00fcr OMSI"));
        QCOMPARE(window_->size(), QSize(840, 237));
        // Equal minimum and maximum sizes keep the user from resizing.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::white));
        auto *notebook = child<QTabWidget>(QStringLiteral("TabbedNotebook1"));
        QCOMPARE(notebook->count(), 3);
        QCOMPARE(notebook->tabText(0), QStringLiteral("indicator lights"));
        QCOMPARE(notebook->tabText(1), QStringLiteral("gauges"));
        QCOMPARE(notebook->tabText(2), QStringLiteral("control monitor"));
        QCOMPARE(notebook->currentIndex(), 0);
        QCOMPARE(child<QAbstractButton>(QStringLiteral("Button1"))->text(), QStringLiteral("N"));
        QCOMPARE(child<QAbstractButton>(QStringLiteral("Button3"))->text(), QStringLiteral("save"));
        QCOMPARE(child<QAbstractButton>(QStringLiteral("CheckBox3"))->text(),
                 QStringLiteral("Switch experimental mode?"));
        QCOMPARE(child<QAbstractButton>(QStringLiteral("CheckBox4"))->text(),
                 QStringLiteral("use original \"Hofdatei\""));
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        // Offsets are compared after mapping the control's origin into the window, so nesting in
        // group boxes does not matter.
        QTest::addColumn<QRect>("rect");   // in window coordinates; x < 0: size only
        QTest::newRow("connection group") << "GroupBox1" << QRect(16, 78, 174, 139);
        QTest::newRow("hof set group") << "GroupBox2" << QRect(192, 78, 357, 139);
        QTest::newRow("settings group") << "GroupBox3" << QRect(551, 78, 273, 139);
        QTest::newRow("connect") << "Button2" << QRect(-1, -1, 120, 25);
        QTest::newRow("disconnect") << "Button9" << QRect(-1, -1, 120, 25);
        QTest::newRow("hof set list") << "ListBox1" << QRect(-1, -1, 347, 126);
        QTest::newRow("notebook") << "TabbedNotebook1" << QRect(16, 239, 807, 296);
        QTest::newRow("save") << "Button3" << QRect(728, 546, 93, 25);
        // The "N" button and the save button lie below the starting height of 237, in the part
        // shown when the window grows.
        QTest::newRow("N") << "Button1" << QRect(112, 733, 57, 25);
        QTest::newRow("designation") << "Edit30" << QRect(-1, -1, 100, 20);
        QTest::newRow("value") << "Edit88" << QRect(-1, -1, 12, 20);
        QTest::newRow("monitor field") << "Edit2" << QRect(-1, -1, 660, 21);
    }
    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QWidget *w = child(name);
        QCOMPARE(w->size(), rect.size());
        if (rect.x() >= 0)
            QCOMPARE(w->mapTo(window_.get(), QPoint(0, 0)), rect.topLeft());
        // Controls named Edit are exempt from the visibility check.
        QVERIFY(w->isVisibleTo(window_.get()) || name.startsWith(QLatin1String("Edit")));
    }

    void enabledControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        // Controls disabled in a new window.
        for (const char *n : {"ListBox1", "CheckBox4", "CheckBox1", "CheckBox2", "CheckBox37",
                              "Edit1", "Edit2", "Edit3", "Edit4", "Edit32", "Edit33", "Edit34", "Edit36"})
            QTest::newRow(n) << n << false;
        // Controls enabled in a new window, among them fields on the gauges page.
        for (const char *n : {"Memo2", "Edit30", "Edit35", "Edit87", "CheckBox36", "Edit49",
                              "Memo37", "Memo67", "CheckBox38", "CheckBox39", "Button1", "Button3"})
            QTest::newRow(n) << n << true;
    }
    void enabledControls()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QCOMPARE(child(name)->isEnabled(), enabled);
    }

    void fixedTexts()
    {
        QVERIFY(child<QCheckBox>(QStringLiteral("CheckBox37"))->isChecked());
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("\"for now disabled\""));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit4"))->text(), QStringLiteral("\"for now disabled\""));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit5"))->text(), QStringLiteral("K\u00fchlung"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Memo37"))->text(), QStringLiteral("Memo"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit49"))->text(), QStringLiteral("Edit49"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Memo2"))->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(child<QCheckBox>(QStringLiteral("CheckBox39"))->isChecked());
    }

    // Turning experimental mode on grows the window to 624 and turning it off again shrinks it to
    // 265, not back to 237. "N" sets 284, clears the experimental switch and disables the address
    // field, whichever mode it was in; switching on again afterwards returns to 624 with the
    // address enabled.
    void heights_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("experimental");
        QTest::addColumn<bool>("addressEnabled");
        QTest::newRow("start") << "" << 237 << false << true;
        QTest::newRow("on") << "E" << 624 << true << true;
        QTest::newRow("on, off") << "EE" << 265 << false << false;
        QTest::newRow("on, off, on") << "EEE" << 624 << true << true;
        QTest::newRow("N while off") << "N" << 284 << false << false;
        QTest::newRow("N while on") << "EN" << 284 << false << false;
        QTest::newRow("N twice") << "NN" << 284 << false << false;
        QTest::newRow("N, then on") << "NE" << 624 << true << true;
        QTest::newRow("on, off, N") << "EEN" << 284 << false << false;
    }
    void heights()
    {
        QFETCH(QString, sequence);
        QFETCH(int, height);
        QFETCH(bool, experimental);
        QFETCH(bool, addressEnabled);
        window_->show();
        press(window_.get(), sequence);
        QCOMPARE(window_->size(), QSize(840, height));
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QCOMPARE(child<QCheckBox>(QStringLiteral("CheckBox3"))->isChecked(), experimental);
        QCOMPARE(child(QStringLiteral("Memo2"))->isEnabled(), addressEnabled);
        QMutexLocker locker(&state_->lock);
        // The state's experimental flag follows the switch and is read under the lock, like every
        // state access.
        QCOMPARE(state_->experimentalMode, experimental);
    }

    void fieldsShowState()
    {
        {
            QMutexLocker locker(&state_->lock);
            state_->lights[3].value = "1";
            state_->lights[4].enabled = true;
            state_->lights[27].designation = "T\xfcr 1";
            state_->gauges[7].current = "90";
            state_->gauges[1].fullScale = "250";
            state_->lastLightField = "\"A1B0\"";
            state_->serverAddress = "bus-pc";
            state_->factorSwitch = true;
            state_->delaySwitch = true;
            state_->autoConnect = false;
            state_->hofSets = {QStringLiteral("Grundorf"), QStringLiteral("Spandau")};
            state_->selectedHofSet = 0;
            // touch() marks the state changed; the window picks it up on its next refresh, not at
            // once.
            state_->touch();
        }
        // Through the refresh timer, as values arrive while the window runs.
        QTRY_COMPARE(child<QLineEdit>(QStringLiteral("Edit60"))->text(), QStringLiteral("1"));
        QVERIFY(child<QCheckBox>(QStringLiteral("CheckBox9"))->isChecked());
        // The single state byte 0xFC appears as ü in the field.
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit32"))->text(), QStringLiteral("T\u00fcr 1"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit56"))->text(), QStringLiteral("90"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Memo61"))->text(), QStringLiteral("250"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("\"A1B0\""));
        QCOMPARE(child<QLineEdit>(QStringLiteral("Memo2"))->text(), QStringLiteral("bus-pc"));
        QVERIFY(child<QCheckBox>(QStringLiteral("CheckBox38"))->isChecked());
        QVERIFY(child<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(!child<QCheckBox>(QStringLiteral("CheckBox39"))->isChecked());
        auto *list = child<QListWidget>(QStringLiteral("ListBox1"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Spandau"));
        // The selected hof set index becomes the list's current row.
        QCOMPARE(list->currentRow(), 0);
    }

    void editsReachTheState()
    {
        showActive();
        press(window_.get(), QStringLiteral("E"));
        // Channel 25's designation field, Edit(5 + 25), on the lights page.
        auto *designation = child<QLineEdit>(QStringLiteral("Edit30"));   // channel 25
        designation->setFocus();
        designation->selectAll();
        type(designation, QStringLiteral("T\u00fcrlicht"));
        auto *servoMin = child<QLineEdit>(QStringLiteral("Memo37"));
        servoMin->selectAll();
        QTest::keyClicks(servoMin, QStringLiteral("12"));
        child<QCheckBox>(QStringLiteral("CheckBox5"))->click();
        auto *address = child<QLineEdit>(QStringLiteral("Memo2"));
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("10.0.0.2"));
        {
            QMutexLocker locker(&state_->lock);
            // Typed text reaches the state before any save, with ü stored as the byte 0xFC.
            QCOMPARE(state_->lights[25].designation, QByteArray("T\xfcrlicht"));
            QCOMPARE(state_->gauges[0].servoMin, QByteArray("12"));
            // Clicking CheckBox5 switches channel 0 on.
            QVERIFY(state_->lights[0].enabled);
            QCOMPARE(state_->serverAddress, QByteArray("10.0.0.2"));
        }
        child<QAbstractButton>(QStringLiteral("Button3"))->click();
        QCOMPARE(ops_->calls, QStringList{QStringLiteral("save")});
        // The save call sees the edited designation in the state.
        QCOMPARE(ops_->savedDesignation25, QByteArray("T\xfcrlicht"));
    }

    // The designation fields of channels 27, 28, 29 and 31 are disabled and keep their text.
    void fixedDesignationsTakeNoInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::newRow("27") << "Edit32" << 27;
        QTest::newRow("28") << "Edit33" << 28;
        QTest::newRow("29") << "Edit34" << 29;
        QTest::newRow("31") << "Edit36" << 31;
    }
    void fixedDesignationsTakeNoInput()
    {
        QFETCH(QString, name);
        QFETCH(int, channel);
        showActive();
        press(window_.get(), QStringLiteral("E"));
        auto *field = child<QLineEdit>(name);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("xyz"));
        QCOMPARE(field->text(), QStringLiteral("K\u00fchlung"));
        QMutexLocker locker(&state_->lock);
        // Neither the field nor the state changes when typing is attempted.
        QCOMPARE(state_->lights[channel].designation, QByteArray("K\xfchlung"));
    }

    // A refresh skips the field that has focus, so typing is not overwritten, while other fields
    // keep updating.
    void refreshKeepsWhatTheUserTypes()
    {
        showActive();
        press(window_.get(), QStringLiteral("E"));
        auto *field = child<QLineEdit>(QStringLiteral("Edit5"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("x"));
        {
            QMutexLocker locker(&state_->lock);
            // Replaces the typed designation in the state directly, to show which value the
            // focused field keeps.
            state_->lights[0].designation = "from elsewhere";
            state_->lights[1].value = "1";
            state_->touch();
        }
        // Waiting for Edit58, which shows channel 1's value, proves a refresh ran while Edit5 held
        // focus.
        QTRY_COMPARE(child<QLineEdit>(QStringLiteral("Edit58"))->text(), QStringLiteral("1"));
        QCOMPARE(field->text(), QStringLiteral("K\u00fchlungx"));
        // Once the user leaves the field it shows the state again.
        child(QStringLiteral("Edit57"))->setFocus();
        // After focus leaves, the next refresh shows the state's value again.
        QTRY_COMPARE(field->text(), QStringLiteral("from elsewhere"));
    }

    void saveFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("never on") << "";
        QTest::newRow("on, off") << "EE";
        QTest::newRow("after N") << "N";
    }
    // Whatever the mode, Tab from the auto-connect switch reaches the save button even where it
    // lies below the window's lower edge, and Space presses it.
    void saveFromTheKeyboard()
    {
        QFETCH(QString, sequence);
        showActive();
        press(window_.get(), sequence);
        auto *last = child(QStringLiteral("CheckBox39"));
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Tab);
        QWidget *save = QApplication::focusWidget();
        QVERIFY(save);
        QCOMPARE(save->objectName(), QStringLiteral("Button3"));
        QVERIFY(save->mapTo(window_.get(), QPoint(0, 0)).y() >= window_->height());
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(ops_->calls, QStringList{QStringLiteral("save")});
    }

    void tabOrder_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("addressEnabled");
        QTest::newRow("start, lights") << "" << 0 << true;
        QTest::newRow("experimental, gauges") << "E" << 1 << true;
        QTest::newRow("after N, gauges") << "N" << 1 << false;
        QTest::newRow("after N, monitor") << "N" << 2 << false;
    }
    // Follows Tab from the save button round the full chain back to it. The chain holds the
    // current page's fields, then the "N" button, the address field only while enabled, connect,
    // disconnect, the experimental switch and the auto-connect switch.
    void tabOrder()
    {
        QFETCH(QString, sequence);
        QFETCH(int, page);
        QFETCH(bool, addressEnabled);
        showActive();
        press(window_.get(), sequence);
        // The page is chosen after the presses, since "N" may itself change what is shown.
        child<QTabWidget>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(page);

        QStringList expected = QStringList{QStringLiteral("Button3")} + pageFields(page);
        expected << QStringLiteral("Button1");
        if (addressEnabled)
            expected << QStringLiteral("Memo2");
        expected << QStringLiteral("Button2") << QStringLiteral("Button9")
                 << QStringLiteral("CheckBox3") << QStringLiteral("CheckBox39")
                 << QStringLiteral("Button3");

        child(QStringLiteral("Button3"))->setFocus();
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, expected);
    }

    void handlersCallTheOperations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("operation");
        QTest::newRow("connect") << "Button2" << "connect";
        QTest::newRow("disconnect") << "Button9" << "disconnect";
        QTest::newRow("save") << "Button3" << "save";
    }
    // Each button calls its one operation; a failure shows one error box and leaves the button
    // working.
    void handlersCallTheOperations()
    {
        QFETCH(QString, button);
        QFETCH(QString, operation);
        child<QAbstractButton>(button)->click();
        QCOMPARE(ops_->calls, QStringList{operation});
        QVERIFY(boxes_.errors().isEmpty());

        // A failing step shows its error box and the window stays usable.
        ops_->failing = operation;
        child<QAbstractButton>(button)->click();
        // The box text is the exception message with a full stop added.
        QCOMPARE(boxes_.errors(), QStringList{operation + QStringLiteral(" failed.")});
        QCOMPARE(boxes_.boxes.first().caption, programTitle());
        ops_->failing.clear();
        child<QAbstractButton>(button)->click();
        // Three calls: the plain one, the failing one and the one after failing is cleared.
        QCOMPARE(ops_->calls.size(), 3);
    }

    void closeHidesAndSends_data()
    {
        QTest::addColumn<bool>("sendFails");
        QTest::newRow("sent") << false;
        QTest::newRow("send fails") << true;
    }
    // Closing only hides the window and sends the window-close message, even when that send fails;
    // the window keeps refreshing, and destroying it sends the teardown.
    void closeHidesAndSends()
    {
        QFETCH(bool, sendFails);
        if (sendFails)
            ops_->failing = QStringLiteral("windowClose");
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(window_->close());
        QVERIFY(!window_->isVisible());
        QCOMPARE(ops_->calls, QStringList{QStringLiteral("windowClose")});
        // A failed send shows one error box and the close still goes ahead.
        QCOMPARE(boxes_.errors().size(), sendFails ? 1 : 0);
        // The plugin goes on: the window still shows the state.
        {
            QMutexLocker locker(&state_->lock);
            state_->lights[0].value = "1";
            state_->touch();
        }
        // The hidden window still follows the state through its refresh timer.
        QTRY_COMPARE(child<QLineEdit>(QStringLiteral("Edit57"))->text(), QStringLiteral("1"));

        // Destroying the window here, before cleanup, lets the teardown call be checked.
        window_.reset();
        QCOMPARE(ops_->calls,
                 (QStringList{QStringLiteral("windowClose"), QStringLiteral("teardown")}));
    }

    // The hof windows start hidden, and appendHofSlots fills the editor's list and selects the
    // given row.
    void hofWindows()
    {
        HofDialog newHof(HofDialog::NewHof);
        HofDialog deleteHof(HofDialog::DeleteHof);
        HofEditorWindow editor;
        QCOMPARE(newHof.objectName(), QStringLiteral("Form2"));
        QCOMPARE(newHof.windowTitle(), QStringLiteral("VESKA 2.0"));
        QCOMPARE(deleteHof.objectName(), QStringLiteral("Form3"));
        QCOMPARE(deleteHof.windowTitle(), QStringLiteral("VESKA 2.0"));
        QCOMPARE(editor.objectName(), QStringLiteral("Form4"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("VESKA 2.0 - Hofdaten bearbeiten"));
        for (QWidget *w : {static_cast<QWidget *>(&newHof), static_cast<QWidget *>(&deleteHof),
                           static_cast<QWidget *>(&editor)})
            QVERIFY(!w->isVisible());

        QList<QByteArray> slotNames(20, "...");
        slotNames[0] = "Gr\xfcndorf";
        // The first slot's byte 0xFC shows as ü in the list; index 0 becomes the current row.
        editor.appendHofSlots(slotNames, 0);
        auto *list = editor.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QVERIFY(list);
        QCOMPARE(list->count(), 20);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Gr\u00fcndorf"));
        QCOMPARE(list->item(19)->text(), QStringLiteral("..."));
        QCOMPARE(list->currentRow(), 0);

        HofEditorWindow noSets;
        // An index of -1 leaves no row selected.
        noSets.appendHofSlots(slotNames, -1);
        QCOMPARE(noSets.findChild<QListWidget *>(QStringLiteral("ListBox1"))->currentRow(), -1);
    }
};

QTEST_MAIN(TestPluginWindow)
#include "tst_plugin_window.moc"
