/*
 * Tests the server's MainWindow and its ServerWindows pair against a temporary folder holding
 * "VESKA Server.cfg". The tests cover the layout and starting state of the controls, how saving
 * with Button3 rewrites only the lines the window owns, the splash-then-main start order, data
 * strings arriving over TCP, closing with Button6, and Button4's resend. Before each test, init
 * makes a fresh folder and message-box recorder, and cleanup drops both. Boards are
 * pseudo-terminals whose slave paths are typed into the port boxes. The byte counts read back from
 * a board (64 or 72) check the output a row sends when it is switched on.
 */
#include "common/line_file.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "server/main_window.h"
#include "server/splash_window.h"
#include "tests/support/pty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace veska;
using veska::test::Pty;

namespace {

// Lines 0 to 2, 9 and 15 on belong to nobody and must come back unchanged.
const QByteArray kFixture = "# VESKA Server\r\n  free text ; \"quoted\"\r\nK\xfc" "che\r\n"
                            "/dev/ttyACM1\r\n/dev/ttyACM0\r\n/dev/ttyUSB0\r\n/dev/ttyUSB1\r\nCOM8\r\n/dev/ttyACM2\r\n"
                            "line 9 \t stays\r\n100\r\n200\r\n500\r\n1000\r\n1500\r\nextra 15\r\n\r\nlast";

// A failing QVERIFY here returns only from this helper, so the calling test keeps running, but
// QtTest still marks it failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file yields the marker "<missing>" rather than empty bytes, so comparing it with
// expected contents fails visibly.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// findChild searches recursively by objectName and returns null when no child matches.
template<typename T>
T *child(QWidget &w, const QString &name)
{
    return w.findChild<T *>(name);
}

// Counts QEvent::Show on the filtered object, so a test can prove a window was shown once even
// though the handover runs twice.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        // Returning false lets every event go on to the window unchanged.
        return false;
    }
};

} // namespace

// Qt Test runs init before and cleanup after each private slot, so every test gets its own empty
// folder.
class TestServerWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void saveKeepsUnaddressedLines();
    void lfOnlyFileSavedWithCrLf();
    void saveAfterFailedLoad_data();
    void saveAfterFailedLoad();
    void startOrderWithoutSettings();
    void dataStringsDuringSplashAreShown();
    void closingEndsEverythingWritingNothing();
    void button4WritesLightsToRow1();
    void longFieldTextsSavedWhole();

private:
    // The settings path every test writes, reads or expects the window to load.
    QString cfg() const { return dir_->filePath("VESKA Server.cfg"); }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<RecordingBoxes> boxes_;
};

void TestServerWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    boxes_ = std::make_unique<RecordingBoxes>();
}

void TestServerWindow::cleanup()
{
    // The recorder goes before the folder; it is created second in init and torn down first.
    boxes_.reset();
    dir_.reset();
}

void TestServerWindow::layout()
{
    writeFile(cfg(), kFixture);
    MainWindow w(dir_->path(), 0);
    QVERIFY(boxes_->boxes.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    QCOMPARE(w.size(), QSize(633, 429));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(child<QLabel>(w, "Label23")->text(), QStringLiteral("Compound was prepared. Data can be received."));
    for (const char *name : {"Label44", "Label34", "Label35", "Label36", "Label37"})
        QCOMPARE(child<QLabel>(w, name)->text(), QStringLiteral("nicht aktiv"));
    for (const char *name : {"Label29", "Label30", "Label31", "Label32", "Label33", "Label4"})
        QCOMPARE(child<QLabel>(w, name)->text(), QStringLiteral("disabled"));

    // Boxes by settings line: line 3 is row 2's box, line 4 row 1's.
    const QStringList names{"/dev/ttyACM1", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "COM8", "/dev/ttyACM2"};
    // Only boxes 1, 2 and 6 are editable by the user; the other three rows show their names but
    // stay disabled together with their switches.
    for (int box = 1; box <= 6; ++box) {
        auto *combo = child<QComboBox>(w, QStringLiteral("ComboBox%1").arg(box));
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentText(), names[box - 1]);
        // The mask trims two pixels on each side; a 100×20 box would give QRegion(2, 2, 96, 16).
        QCOMPARE(combo->mask(), QRegion(2, 2, combo->width() - 4, combo->height() - 4));
        QCOMPARE(w.core().portName(ServerCore::rowOfBox(box)), names[box - 1]);
        QCOMPARE(child<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(box))->text(), QStringLiteral("on/off"));
        const bool userRow = box == 1 || box == 2 || box == 6;
        QCOMPARE(combo->isEnabled(), userRow);
        QCOMPARE(child<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(box))->isEnabled(), userRow);
    }
    QCOMPARE(child<QLineEdit>(w, "Edit13")->text(), QStringLiteral("500"));
    QCOMPARE(child<QLineEdit>(w, "Edit15")->text(), QStringLiteral("1500"));
    for (const char *name : {"Edit13", "Edit14", "Edit15"})
        QVERIFY(!child<QLineEdit>(w, name)->isEnabled());
    QCOMPARE(w.core().intervalText(11), QByteArray("100"));

    // The keyboard-only buttons lie beyond the client area, yet Tab reaches them.
    w.show();
    // Walking nextInFocusChain until it wraps back to the window collects every widget that Tab
    // can reach.
    QSet<QWidget *> chain;
    for (QWidget *it = w.nextInFocusChain(); it != &w; it = it->nextInFocusChain())
        chain.insert(it);
    for (const char *name : {"Button4", "Button6", "Button7"}) {
        auto *b = child<QPushButton>(w, name);
        QCOMPARE(b->text(), QString::fromLatin1(name));
        // The buttons lie outside the window rectangle but still count as visible, enabled and
        // tab-focusable.
        QVERIFY(!w.rect().intersects(b->geometry()));
        QVERIFY(b->isVisible());
        QVERIFY(b->isEnabled());
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
        QVERIFY(chain.contains(b));
    }
    QCOMPARE(child<QPushButton>(w, "Button3")->geometry(), QRect(512, 394, 105, 25));

    // Each row's caption, box and switch share the row's top; the status
    // labels have tops of their own.
    const int rowTops[] = {16, 38, 59, 80, 100, 121};
    // Status label tops run one pixel above the row tops for rows 2 to 4, so the two lists are
    // kept separate.
    const int statusTops[] = {16, 37, 58, 79, 100, 121};
    const char *captions[] = {"only indicator lights", "only Gauges", "IBIS", "Printer", "interior display",
                              "indicator lights and gauges"};
    const char *statusNames[] = {"Label29", "Label30", "Label31", "Label32", "Label33", "Label4"};
    const QList<QLabel *> labels = w.findChildren<QLabel *>();
    for (int row = 1; row <= 6; ++row) {
        const int top = rowTops[row - 1];
        const auto caption = std::find_if(labels.begin(), labels.end(),
                                          [&](QLabel *l) { return l->text() == QLatin1String(captions[row - 1]); });
        QVERIFY(caption != labels.end());
        QCOMPARE((*caption)->pos(), QPoint(11, top));
        // A row's box is found through rowOfBox, so the box in row r is not necessarily ComboBox
        // r.
        QCOMPARE(child<QComboBox>(w, QStringLiteral("ComboBox%1").arg(ServerCore::rowOfBox(row)))->geometry().topLeft(),
                 QPoint(166, top));
        QCOMPARE(child<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(row))->pos(), QPoint(243, top));
        QCOMPARE(child<QLabel>(w, statusNames[row - 1])->y(), statusTops[row - 1]);
    }
}

// Saving should change only the three edited values and leave every other byte of the fixture in
// place.
void TestServerWindow::saveKeepsUnaddressedLines()
{
    writeFile(cfg(), kFixture);
    MainWindow w(dir_->path(), 0);
    // ComboBox2 is row 1's box, filled by real key clicks so the path a user would take is
    // exercised.
    auto *row1 = child<QComboBox>(w, "ComboBox2");
    row1->lineEdit()->clear();
    QTest::keyClicks(row1->lineEdit(), "/dev/ttyS4");
    child<QComboBox>(w, "ComboBox6")->setEditText("COM11");
    child<QLineEdit>(w, "Edit13")->setText("250");
    child<QPushButton>(w, "Button3")->click();
    QVERIFY(boxes_->boxes.isEmpty());
    QByteArray expected = kFixture;
    // The 500 is matched with its line breaks on both sides; a bare replace would also turn "1500"
    // into "1250".
    expected.replace("/dev/ttyACM0", "/dev/ttyS4").replace("/dev/ttyACM2", "COM11").replace("\r\n500\r\n", "\r\n250\r\n");
    QCOMPARE(readFile(cfg()), expected);
}

// An LF-only file loads the same values, and a save writes CRLF throughout, so the result equals
// kFixture byte for byte.
void TestServerWindow::lfOnlyFileSavedWithCrLf()
{
    QByteArray lf = kFixture;
    lf.replace("\r\n", "\n");
    writeFile(cfg(), lf);
    MainWindow w(dir_->path(), 0);
    QCOMPARE(child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("/dev/ttyACM1"));
    QCOMPARE(child<QLineEdit>(w, "Edit15")->text(), QStringLiteral("1500"));
    child<QPushButton>(w, "Button3")->click();
    QCOMPARE(readFile(cfg()), kFixture);
}

void TestServerWindow::saveAfterFailedLoad_data()
{
    QTest::addColumn<bool>("fileAppears");
    QTest::newRow("file there at save: refused") << true;
    QTest::newRow("no file at save: written whole") << false;
}

// With no settings file, construction raises exactly one error box, which is cleared before the
// save is tried.
void TestServerWindow::saveAfterFailedLoad()
{
    QFETCH(bool, fileAppears);
    MainWindow w(dir_->path(), 0);
    QCOMPARE(boxes_->errors().size(), 1);
    boxes_->clear();
    if (fileAppears)
        writeFile(cfg(), kFixture);
    child<QComboBox>(w, "ComboBox2")->setEditText("/dev/ttyACM0");
    child<QPushButton>(w, "Button3")->click();
    // If the file appears after a failed load, the save is refused with one box naming the native
    // path, and the file keeps its bytes.
    if (fileAppears) {
        QCOMPARE(boxes_->errors().size(), 1);
        QVERIFY2(boxes_->errors()[0].contains(QDir::toNativeSeparators(cfg())), qPrintable(boxes_->errors()[0]));
        QCOMPARE(readFile(cfg()), kFixture);
    } else {
        QVERIFY(boxes_->boxes.isEmpty());
        // With no file, the save writes a full file: blank lines it has no value for, row 1's port
        // at index 4, and the edits' default texts (Edit11 to Edit15) as the intervals.
        QCOMPARE(readFile(cfg()), QByteArray("\r\n\r\n\r\n\r\n/dev/ttyACM0\r\n\r\n\r\n\r\n\r\n\r\n"
                                             "Edit11\r\nEdit12\r\nEdit13\r\nEdit14\r\nEdit15"));
    }
}

// Construction alone shows nothing and does not listen; start shows the splash with a 4000 ms
// timer, and its first tick hands over to the main window.
void TestServerWindow::startOrderWithoutSettings()
{
    ServerWindows<MainWindow> windows(dir_->path(), quint16(0));
    ShowCounter shows;
    windows.main.installEventFilter(&shows);
    // The box came during the main window's creation, before any window shows.
    QCOMPARE(boxes_->errors(),
             QStringList{QStringLiteral("Datei %1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden.")
                             .arg(QDir::toNativeSeparators(cfg()))});
    QVERIFY(!windows.splash.isVisible());
    QVERIFY(!windows.main.isVisible());
    QVERIFY(!windows.main.core().isListening());
    QCOMPARE(child<QLabel>(windows.main, "Label23")->text(), QStringLiteral("not connect"));
    QCOMPARE(child<QComboBox>(windows.main, "ComboBox1")->currentText(), QString());
    QCOMPARE(child<QLineEdit>(windows.main, "Edit13")->text(), QStringLiteral("Edit13"));

    windows.start();
    QVERIFY(windows.splash.isVisible());
    QVERIFY(!windows.main.isVisible());
    QCOMPARE(windows.splash.timer().interval(), 4000);
    QVERIFY(windows.splash.timer().isActive());
    QCOMPARE(child<QLabel>(windows.splash, "Label1")->text(), QStringLiteral("VESKA Server wird initialisiert. Bitte warten..."));
    QCOMPARE(windows.splash.size(), QSize(444, 233));
    QVERIFY(windows.splash.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(windows.splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QLabel>(windows.splash, "Image1")->pixmap().size(), QSize(424, 129));

    windows.splash.Timer1Timer();
    QVERIFY(windows.main.isVisible());
    QVERIFY(!windows.splash.isVisible());
    // A second tick leaves the main window as it was; the show count stays at 1 while the timer
    // keeps running.
    windows.splash.Timer1Timer();
    QVERIFY(windows.main.isVisible());
    QCOMPARE(shows.shows, 1);
    QVERIFY(windows.splash.timer().isActive());

    // "connect" by hand, then a row switched on with a typed port name.
    child<QPushButton>(windows.main, "Button1")->click();
    QVERIFY(windows.main.core().isListening());
    QCOMPARE(child<QLabel>(windows.main, "Label23")->text(), QStringLiteral("Compound was prepared. Data can be received."));
    Pty board;
    QTest::keyClicks(child<QComboBox>(windows.main, "ComboBox1")->lineEdit(), board.slavePath());
    // Row 2 uses ComboBox1 for its port but CheckBox2 as its switch.
    child<QCheckBox>(windows.main, "CheckBox2")->click();
    QCOMPARE(child<QLabel>(windows.main, "Label30")->text(), QStringLiteral("connect"));
    QCOMPARE(board.readAtLeast(72).size(), 72);
    // The count is still the one box from loading, so connecting and opening the port raised none.
    QCOMPARE(boxes_->errors().size(), 1);
}

// The server listens as soon as start runs, so data strings are applied to the hidden main window
// during the splash.
void TestServerWindow::dataStringsDuringSplashAreShown()
{
    writeFile(cfg(), kFixture);
    ServerWindows<MainWindow> windows(dir_->path(), quint16(0));
    windows.start();
    QVERIFY(windows.main.core().isListening());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, windows.main.core().listeningPort());
    QVERIFY(client.waitForConnected(5000));
    client.write("BX;\"u1\";\"A1<b>x</b>\";\"for now disabled\";P;\"Am Markt\";ZX");
    // QTRY keeps processing events for up to 5000 ms until the label changes. The second field
    // goes to Label44 and the others fill Label34 to Label37 in order.
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(windows.main, "Label44")->text(), QStringLiteral("A1<b>x</b>"), 5000);
    // Markup in a field is shown literally, not rendered.
    QCOMPARE(child<QLabel>(windows.main, "Label44")->textFormat(), Qt::PlainText);
    QCOMPARE(child<QLabel>(windows.main, "Label34")->text(), QStringLiteral("u1"));
    QCOMPARE(child<QLabel>(windows.main, "Label35")->text(), QStringLiteral("for now disabled"));
    QCOMPARE(child<QLabel>(windows.main, "Label36")->text(), QStringLiteral("P"));
    QCOMPARE(child<QLabel>(windows.main, "Label37")->text(), QStringLiteral("Am Markt"));
    QVERIFY(!windows.main.isVisible());
}

// Rows 1 and 6 are switched on, each board receives its opening bytes, and a client connects
// before the window is closed.
void TestServerWindow::closingEndsEverythingWritingNothing()
{
    writeFile(cfg(), kFixture);
    ServerWindows<MainWindow> windows(dir_->path(), quint16(0));
    windows.start();
    windows.splash.Timer1Timer();
    Pty lights, both;
    child<QComboBox>(windows.main, "ComboBox2")->setEditText(lights.slavePath());
    child<QComboBox>(windows.main, "ComboBox6")->setEditText(both.slavePath());
    child<QCheckBox>(windows.main, "CheckBox1")->click();
    child<QCheckBox>(windows.main, "CheckBox6")->click();
    QCOMPARE(lights.readAtLeast(64).size(), 64);
    QCOMPARE(both.readAtLeast(72).size(), 72);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, windows.main.core().listeningPort());
    QVERIFY(client.waitForConnected(5000));

    // Button6 hides both windows, closes both ports, stops listening and drops the client. The
    // boards then receive nothing more, and no box appears.
    child<QPushButton>(windows.main, "Button6")->click();
    QVERIFY(!windows.main.isVisible());
    QVERIFY(!windows.splash.isVisible());
    QVERIFY(!windows.main.core().isPortOpen(1));
    QVERIFY(!windows.main.core().isPortOpen(6));
    QVERIFY(!windows.main.core().isListening());
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(lights.readAvailable(), QByteArray());
    QCOMPARE(both.readAvailable(), QByteArray());
    QVERIFY(boxes_->boxes.isEmpty());
}

void TestServerWindow::button4WritesLightsToRow1()
{
    writeFile(cfg(), kFixture);
    MainWindow w(dir_->path(), 0);
    child<QPushButton>(w, "Button4")->click();
    // Clicking before any port is open gives exactly one box, "Port Not Open.".
    QCOMPARE(boxes_->errors(), QStringList{"Port Not Open."});
    Pty lights;
    child<QComboBox>(w, "ComboBox2")->setEditText(lights.slavePath());
    child<QCheckBox>(w, "CheckBox1")->click();
    QCOMPARE(lights.readAtLeast(64).size(), 64);
    // The second field of a data string ("A1B1") reaches row 1's board, and Button4 sends the same
    // bytes again.
    w.core().readDataString("BX;\"u1\";\"A1B1\";i;p;\"d\";");
    QCOMPARE(lights.readAtLeast(4), QByteArray("A1B1"));
    child<QPushButton>(w, "Button4")->click();
    QCOMPARE(lights.readAtLeast(4), QByteArray("A1B1"));
}

// Values of 40000 characters must survive a save, a reload and a second save without being cut.
void TestServerWindow::longFieldTextsSavedWhole()
{
    writeFile(cfg(), kFixture);
    const QByteArray longName(40000, 'p');
    const QByteArray longInterval(40000, '9');
    {
        MainWindow w(dir_->path(), 0);
        child<QComboBox>(w, "ComboBox2")->setEditText(QString::fromLatin1(longName));
        child<QLineEdit>(w, "Edit13")->setText(QString::fromLatin1(longInterval));
        child<QPushButton>(w, "Button3")->click();
    }
    const LineFile saved = LineFile::fromBytes(bytesView(readFile(cfg())));
    // Index 4 holds row 1's port name and index 12 holds Edit13's interval, which is where
    // kFixture places 500.
    QCOMPARE(toByteArray(saved.line(4)), longName);
    QCOMPARE(toByteArray(saved.line(12)), longInterval);

    // The next start shows them whole, and a save keeps them.
    MainWindow again(dir_->path(), 0);
    QCOMPARE(child<QComboBox>(again, "ComboBox2")->currentText().size(), 40000);
    QCOMPARE(child<QLineEdit>(again, "Edit13")->text().size(), 40000);
    child<QPushButton>(again, "Button3")->click();
    // The second save must give an equal LineFile, so loading and saving long values changes
    // nothing.
    QCOMPARE(LineFile::fromBytes(bytesView(readFile(cfg()))), saved);
    QVERIFY(boxes_->boxes.isEmpty());
}

QTEST_MAIN(TestServerWindow)
#include "tst_server_window.moc"
