/*
 * Builds the server's fixed-size main window in code and passes every user action to the
 * ServerCore it owns. The constructor lays out the status, connection-option, interval and
 * control-monitor groups. It wires each port box, interval edit, check box and button to a core
 * call, and connects the core's change signals to the show methods that copy core state back into
 * the labels. User actions run inside guarded, and the constructor ends with FormCreate, which
 * loads the settings and starts listening. Closing the window shuts the core down and closes the
 * splash window when one is set.
 */
#include "server/main_window.h"

#include "qtshared/line_fields.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSerialPortInfo>

namespace veska {
namespace {

// This is the fixed client size. The constructor also uses it to centre the window and to place
// the keyboard-only buttons just past the right edge, at x = 633 + 16 = 649.
constexpr int kClientWidth = 633;
constexpr int kClientHeight = 429;

// Century Gothic at 8 points; the sans-serif fallback keeps the size.
QFont captionFont(int pixelSize = 11, bool bold = false)
{
    QFont f(QStringLiteral("Century Gothic"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Makes a grey plain-text caption sized to its text. The object name is set only when one is
// given, so only labels that carry values get a name.
QLabel *label(QWidget *parent, const QString &text, int x, int y, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(captionFont());
    l->setStyleSheet(QStringLiteral("color: grey;"));
    l->adjustSize();
    l->move(x, y);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Makes a section heading: the label helper's caption, made bold and navy. adjustSize runs again
// because the bold font changes the width.
QLabel *sectionCaption(QWidget *parent, const QString &text, int x, int y)
{
    QLabel *l = label(parent, text, x, y);
    l->setFont(captionFont(11, true));
    l->setStyleSheet(QStringLiteral("color: navy;"));
    l->adjustSize();
    return l;
}

QGroupBox *group(QWidget *parent, int x, int y, int w, int h, const QString &name)
{
    auto *g = new QGroupBox(parent);
    g->setObjectName(name);
    g->setGeometry(x, y, w, h);
    return g;
}

// Buttons default to 101 × 25 and take focus from Tab as well as from clicks, which the off-screen
// buttons rely on.
QPushButton *button(QWidget *parent, const QString &text, const QString &name, int x, int y, int w = 101, int h = 25)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFont(captionFont());
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Describes one device channel row: its caption, the number in its ComboBox name, its status
// label's name, and the y of the row's controls and of its status label.
struct RowLayout
{
    const char *caption;
    int box;       // ComboBoxN
    const char *status;
    int top;
    int statusTop;
};

// Indexed by row − 1. Rows 1 and 2 use ComboBox2 and ComboBox1, so there the box number differs
// from the row number, while CheckBoxN always matches the row.
constexpr RowLayout kRows[6] = {
    {"only indicator lights", 2, "Label29", 16, 16},
    {"only Gauges", 1, "Label30", 38, 37},
    {"IBIS", 3, "Label31", 59, 58},
    {"Printer", 4, "Label32", 80, 79},
    {"interior display", 5, "Label33", 100, 100},
    {"indicator lights and gauges", 6, "Label4", 121, 121},
};

struct MonitorRow
{
    const char *caption;
    int field;
    const char *label;
};

// Listed in display order, not field order: the indicator lights (field 2) come first. The
// constructor therefore stores each value label in monitor_ under its field number.
constexpr MonitorRow kMonitorRows[5] = {
    {"indicator lights:", 2, "Label44"},
    {"gauges:", 1, "Label34"},
    {"IBIS:", 3, "Label35"},
    {"Printer:", 4, "Label36"},
    {"interior display:", 5, "Label37"},
};

} // namespace

// On Windows the list is the fixed names COM1 to COM20, whether present or not. Elsewhere it is
// the system paths of the ports found at the time of the call. The boxes stay editable, so any
// other name can still be typed.
QStringList MainWindow::portNameChoices()
{
    QStringList names;
#ifdef Q_OS_WIN
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("COM%1").arg(i);
#else
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
#endif
    return names;
}

MainWindow::MainWindow(const QString &programFolder, quint16 port, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      core_(programFolder, port)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(captionFont());

    QGroupBox *header = group(this, 16, 14, 601, 43, QStringLiteral("GroupBox1"));
    QLabel *title = label(header, QStringLiteral("VESKA Server"), 4, 13, QStringLiteral("Label7"));
    title->setFont(captionFont(16));
    title->adjustSize();

    sectionCaption(this, QStringLiteral("Server - Status"), 18, 63);
    QGroupBox *statusGroup = group(this, 16, 78, 129, 147, QStringLiteral("GroupBox2"));
    QPushButton *connectButton = button(statusGroup, QStringLiteral("connect"), QStringLiteral("Button1"), 12, 18);
    QPushButton *disconnectButton = button(statusGroup, QStringLiteral("disconnect"), QStringLiteral("Button2"), 12, 42);
    auto *divider = new QFrame(statusGroup);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(4, 76, 121, 2);
    status_ = label(statusGroup, QString(), 12, 90, QStringLiteral("Label23"));
    status_->setGeometry(12, 90, 101, 55);
    status_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    status_->setWordWrap(true);

    sectionCaption(this, QStringLiteral("connection options"), 148, 63);
    QGroupBox *rows = group(this, 147, 78, 305, 147, QStringLiteral("GroupBox3"));
    sectionCaption(this, QStringLiteral("Intervall"), 455, 63);
    QGroupBox *intervals = group(this, 454, 78, 76, 147, QStringLiteral("GroupBox4"));
    QGroupBox *statuses = group(this, 532, 78, 85, 147, QStringLiteral("GroupBox5"));
    const QStringList choices = portNameChoices();
    // Each row gets a box, a check box and a status label. Rows 3 to 5 also get an interval edit
    // named Edit13 to Edit15 (10 + row), stored at index row − 3, and their box, check box and
    // edit are all disabled.
    for (int row = 1; row <= 6; ++row) {
        const RowLayout &r = kRows[row - 1];
        label(rows, QString::fromLatin1(r.caption), 11, r.top);
        auto *box = new QComboBox(rows);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(r.box));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        // The items are offered, but the box starts empty; the name comes later from showSettings.
        box->setEditText(QString());
        holdWholeLines(box->lineEdit());
        box->setGeometry(166, r.top, 73, 21);
        portBox_[row - 1] = box;
        auto *check = new QCheckBox(QStringLiteral("on/off"), rows);
        check->setObjectName(QStringLiteral("CheckBox%1").arg(row));
        check->setGeometry(243, r.top, 58, 17);
        onOff_[row - 1] = check;
        QLabel *st = label(statuses, QString(), 8, r.statusTop, QString::fromLatin1(r.status));
        st->setFixedWidth(72);
        rowStatus_[row - 1] = st;
        if (row >= 3 && row <= 5) {
            auto *edit = new QLineEdit(intervals);
            edit->setObjectName(QStringLiteral("Edit%1").arg(10 + row));
            edit->setFrame(false);
            holdWholeLines(edit);
            edit->setGeometry(16, r.top + 2, 45, 17);
            edit->setEnabled(false);
            interval_[row - 3] = edit;
            box->setEnabled(false);
            check->setEnabled(false);
        }
        // Every edit of a port box, whether typed or chosen, goes straight into the core under the
        // row number.
        connect(box, &QComboBox::editTextChanged, this, [this, row](const QString &text) { core_.setPortName(row, text); });
    }
    connect(onOff_[0], &QCheckBox::toggled, this, &MainWindow::CheckBox1Click);
    connect(onOff_[1], &QCheckBox::toggled, this, &MainWindow::CheckBox2Click);
    connect(onOff_[2], &QCheckBox::toggled, this, &MainWindow::CheckBox3Click);
    connect(onOff_[3], &QCheckBox::toggled, this, &MainWindow::CheckBox4Click);
    connect(onOff_[4], &QCheckBox::toggled, this, &MainWindow::CheckBox5Click);
    connect(onOff_[5], &QCheckBox::toggled, this, &MainWindow::CheckBox6Click);
    // Edit index i maps to field 13 + i, the same numbering as the names Edit13 to Edit15. The
    // text is converted to Windows-1252 bytes before it reaches the core.
    for (int i = 0; i < 3; ++i)
        connect(interval_[i], &QLineEdit::textChanged, this,
                [this, i](const QString &text) { core_.setIntervalText(13 + i, toCp1252Bytes(text)); });

    sectionCaption(this, QStringLiteral("control monitor"), 18, 231);
    QGroupBox *monitor = group(this, 16, 245, 601, 140, QStringLiteral("GroupBox6"));
    for (int i = 0; i < 5; ++i) {
        const MonitorRow &m = kMonitorRows[i];
        // The monitor rows are 24 pixels apart starting at 15, so the fifth row sits at 15 + 24 ×
        // 4 = 111.
        const int top = 15 + 24 * i;
        label(monitor, QString::fromLatin1(m.caption), 10, top);
        QLabel *value = label(monitor, QString(), 96, top, QString::fromLatin1(m.label));
        value->setGeometry(96, top, 497, 18);
        monitor_[m.field] = value;
    }

    QPushButton *save = button(this, QStringLiteral("save"), QStringLiteral("Button3"), 512, 394, 105, 25);
    // Reached only by the keyboard: beyond the client area, in the tab order.
    QPushButton *send = button(this, QStringLiteral("Button4"), QStringLiteral("Button4"), kClientWidth + 16, 16, 75, 25);
    QPushButton *quit = button(this, QStringLiteral("Button6"), QStringLiteral("Button6"), kClientWidth + 16, 48, 75, 25);
    QPushButton *display = button(this, QStringLiteral("Button7"), QStringLiteral("Button7"), kClientWidth + 16, 80, 75, 25);

    connect(connectButton, &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(disconnectButton, &QPushButton::clicked, this, &MainWindow::Button2Click);
    connect(save, &QPushButton::clicked, this, &MainWindow::Button3Click);
    connect(send, &QPushButton::clicked, this, &MainWindow::Button4Click);
    connect(quit, &QPushButton::clicked, this, &MainWindow::Button6Click);
    connect(display, &QPushButton::clicked, this, &MainWindow::Button7Click);

    // The core's change signals are connected before the first show calls so that later changes
    // reach the labels. The show calls then fill the labels with the core's starting state.
    connect(&core_, &ServerCore::statusChanged, this, &MainWindow::showStatus);
    connect(&core_, &ServerCore::monitorChanged, this, &MainWindow::showMonitor);
    connect(&core_, &ServerCore::rowChanged, this, &MainWindow::showRow);
    showStatus();
    showMonitor();
    for (int row = 1; row <= 6; ++row)
        showRow(row);
    showSettings();

    // Centres the window on the primary screen's free area by placing its top-left corner half the
    // client size up and left of that area's centre. Without a primary screen the window keeps its
    // default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));

    // Runs last, after every widget and connection exists, so the changes it causes reach widgets
    // that are already connected.
    FormCreate();
}

MainWindow::~MainWindow() = default;

// Called once, from the end of the constructor. The mask trims 2 pixels from each side, so a 73 ×
// 21 box shows as a 69 × 17 region starting at (2, 2).
void MainWindow::FormCreate()
{
    // The boxes show without their outer frame.
    for (QComboBox *box : portBox_)
        box->setMask(QRegion(2, 2, box->width() - 4, box->height() - 4));
    // Loading, showing and listening share one lambda. If loading throws, neither showSettings nor
    // startListening runs, and the boxes keep the text they had.
    guarded([this] {
        core_.loadSettings();
        showSettings();
        core_.startListening();
    });
}

// Copies the core's port names and the three interval texts into the widgets. Setting a text that
// differs raises the change signals wired in the constructor, which write the same text back into
// the core.
void MainWindow::showSettings()
{
    for (int row = 1; row <= 6; ++row)
        portBox_[row - 1]->setEditText(core_.portName(row));
    for (int i = 0; i < 3; ++i)
        interval_[i]->setText(fromCp1252(core_.intervalText(13 + i)));
}

void MainWindow::showStatus() { status_->setText(core_.statusText()); }

// monitor_ is indexed by field number, 1 to 5, as filled from kMonitorRows; the core's
// Windows-1252 texts are converted for display.
void MainWindow::showMonitor()
{
    for (int field = 1; field <= 5; ++field)
        monitor_[field]->setText(fromCp1252(core_.monitor(field)));
}

void MainWindow::showRow(int row) { rowStatus_[row - 1]->setText(core_.rowStatus(row)); }

void MainWindow::Button1Click() { guarded([this] { core_.startListening(); }); }
void MainWindow::Button2Click() { guarded([this] { core_.stopListening(); }); }
void MainWindow::Button3Click() { guarded([this] { core_.saveSettings(); }); }
void MainWindow::Button4Click() { guarded([this] { core_.writeLightsToRow1(); }); }
// close() leads to closeEvent and so to FormClose; unlike the other buttons it is not run through
// guarded.
void MainWindow::Button6Click() { close(); }
void MainWindow::Button7Click() { guarded([this] { core_.startInteriorDisplay(); }); }

// Reads the box's state when the toggled signal arrives and hands it to the core together with the
// row.
void MainWindow::checkBoxClick(int row)
{
    const bool on = onOff_[row - 1]->isChecked();
    guarded([this, row, on] { core_.switchRow(row, on); });
}

void MainWindow::CheckBox1Click() { checkBoxClick(1); }
void MainWindow::CheckBox2Click() { checkBoxClick(2); }
void MainWindow::CheckBox3Click() { checkBoxClick(3); }
void MainWindow::CheckBox4Click() { checkBoxClick(4); }
void MainWindow::CheckBox5Click() { checkBoxClick(5); }
void MainWindow::CheckBox6Click() { checkBoxClick(6); }

// The core shuts down first; the splash window is closed only when splash_ is set.
void MainWindow::FormClose()
{
    core_.shutdown();
    if (splash_)
        splash_->close();
}

// Every close is accepted after FormClose, so the window never refuses to close.
void MainWindow::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

} // namespace veska
