/*
 * Checks that starting the plugin from a temporary simulator folder builds the windows Form1 to
 * Form4 and shows only Form1. It also checks that the start fills Form4's hof slot list and
 * Form1's hof set list, and that finalize destroys every window. A data-driven test removes one
 * input file and checks three things: the start throws an Error saying the file cannot be opened,
 * the main window stays shown, and the steps before the failing one keep their results. Windows
 * are looked up by object name among the application's top-level widgets, so each test finalizes
 * its plugin to leave none behind for the next lookup.
 */
#include "common/error.h"
#include "common/line_file.h"
#include "common/message_box.h"
#include "plugin/plugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace veska;
using namespace veska::plugin;

namespace {

// Collects every top-level widget with the given object name, so a test can check both that a
// window exists and that it is gone.
QList<QWidget *> topLevel(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            found << w;
    }
    return found;
}

QWidget *onlyTopLevel(const QString &name)
{
    const QList<QWidget *> found = topLevel(name);
    // Gives nullptr for zero matches and also for two or more, so a window left over from an
    // earlier test makes the lookup fail instead of picking one of them.
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace

class TestPluginWindowStart : public QObject
{
    Q_OBJECT

    RecordingBoxes boxes_;
    // Each call to makeSimulatorFolder replaces this, so the previous temporary folder is dropped
    // with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> dir_;
    PluginContext context_;

    QString plugins() const { return context_.pluginsFolder(); }

    // The default settings file with a hof slot, a designation and the
    // automatic connect as given; the hof set Grundorf with its start list.
    void makeSimulatorFolder(const QByteArray &autoConnect)
    {
        dir_ = std::make_unique<QTemporaryDir>();
        // Paths below are built by plain string concatenation, so the folder needs its trailing
        // slash.
        context_.simulatorFolder = dir_->path() + "/";
        QVERIFY(QDir().mkpath(context_.hofFolder() + "Grundorf"));
        LineFile settings;
        // Only three lines of the default settings are changed, and every other line keeps its
        // value from DATA_CFG.
        settings.load(QStringLiteral(DATA_CFG));
        QVERIFY(settings.setLine(93, "Linienhof"));
        QVERIFY(settings.setLine(18, "Bremse"));
        QVERIFY(settings.setLine(177, autoConnect));
        settings.save(plugins() + "VESKA.cfg");
        QFile list(context_.hofFolder() + "Grundorf/0000000.txt");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Betriebshof\r\n");
    }

private slots:
    // Runs before each test function and each data row, so boxes recorded earlier cannot reach the
    // isEmpty check.
    void init() { boxes_.clear(); }

    void startShowsThePluginWindowAndFinalizeFreesAll()
    {
        makeSimulatorFolder("aus");
        Plugin plugin;
        plugin.start(context_);

        QWidget *window = onlyTopLevel(QStringLiteral("Form1"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(840, 237));
        // A QPointer turns null when its widget is deleted, which is how the loop after finalize
        // sees that all four windows were freed.
        QList<QPointer<QWidget>> windows{window};
        for (const char *name : {"Form2", "Form3", "Form4"}) {
            QWidget *w = onlyTopLevel(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY(!w->isVisible());
            windows << w;
        }

        auto *slotList = windows[3]->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QCOMPARE(slotList->count(), 20);
        QCOMPARE(slotList->item(0)->text(), QStringLiteral("Linienhof"));
        QCOMPARE(slotList->item(19)->text(), QStringLiteral("..."));
        QCOMPARE(slotList->currentRow(), 0);

        // Form1 has its own child named ListBox1; QTRY_COMPARE keeps processing events until the
        // count matches or times out, so the list may be filled after start returns.
        auto *hofSets = window->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QTRY_COMPARE(hofSets->count(), 1);
        QCOMPARE(hofSets->item(0)->text(), QStringLiteral("Grundorf"));
        QCOMPARE(hofSets->currentRow(), 0);
        QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("Edit5"))->text(), QStringLiteral("Bremse"));
        // A good start records no message box.
        QVERIFY(boxes_.boxes.isEmpty());

        plugin.finalize();
        for (const QPointer<QWidget> &w : windows)
            QVERIFY(w.isNull());
    }

    void failingStartLeavesTheWindowShown_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("hofSlots");
        QTest::addColumn<int>("hofSets");
        // Without the settings file the start fails before any slot or set is listed; without the
        // start stop list it fails after 20 slots and 1 set.
        QTest::newRow("settings file") << "VESKA.cfg" << 0 << 0;
        QTest::newRow("start stop list") << "Hofdaten/Grundorf/0000000.txt" << 20 << 1;
    }
    void failingStartLeavesTheWindowShown()
    {
        QFETCH(QString, missing);
        QFETCH(int, hofSlots);
        QFETCH(int, hofSets);
        // The automatic connect is turned on here, so that the later check that the gate is still
        // "aus" means something.
        makeSimulatorFolder("an");
        // The missing path is relative to the plugins folder, so the hof folder lies at Hofdaten/
        // below it.
        QVERIFY(QFile::remove(plugins() + missing));

        Plugin plugin;
        try {
            plugin.start(context_);
            QFAIL("the start went through");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("kann nicht ge\u00f6ffnet werden")),
                     qPrintable(e.message()));
        }
        QWidget *window = onlyTopLevel(QStringLiteral("Form1"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QWidget *editor = onlyTopLevel(QStringLiteral("Form4"));
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), hofSlots);
        {
            // The state is read under its own lock.
            PluginState &state = plugin.state();
            QMutexLocker locker(&state.lock);
            QCOMPARE(state.hofSets.size(), hofSets);
            // The automatic connect comes after both: the gate never opened.
            QCOMPARE(state.sendGate, QByteArray("aus"));
        }
        plugin.finalize();
        // Finalize also frees the windows after a start that threw.
        QVERIFY(topLevel(QStringLiteral("Form1")).isEmpty());
    }
};

QTEST_MAIN(TestPluginWindowStart)
#include "tst_plugin_window_start.moc"
