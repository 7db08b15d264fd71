/*
 * Builds the Qt test sender window from widgets at fixed positions and wires its buttons, lamp
 * boxes and two timers to the slots declared in the header. The constructor calls FormCreate last,
 * which loads settings.cfg into settings_ and into the limit fields. Each slot that can fail runs
 * its work through guarded. Lamp toggles update lampValues_, and the sweep timer steps sweep_ and
 * writes its texts into the act. fields. Every send builds the data string from those fields and
 * lampValues_ and hands it to link_.
 */
#include "testsender/main_window.h"

#include "common/value_text.h"
#include "qtshared/line_fields.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "qtshared/system_locale.h"
#include "testsender/sender_settings.h"
#include "testsender/test_data_string.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>

namespace veska {
namespace {

// Fixed client size. The send button at y 466 lies below the 364-pixel client height, so it can be
// reached only from the keyboard.
constexpr int kClientWidth = 765;
constexpr int kClientHeight = 364;
// Row letters in window order: index r of every gauge array belongs to letter kRowLetters[r], with
// t at 0 and z at 6.
constexpr char kRowLetters[] = "tuvwxyz";
constexpr const char *kPortLabels[kGaugeChannels] = {"free", "(3)", "(6)", "(10)", "(11)", "(9)", "(5)"};
constexpr const char *kMinimumDefaults[kGaugeChannels] = {"0", "2", "5", "4", "1", "40", "6"};
constexpr const char *kMaximumDefaults[kGaugeChannels] = {"10", "8", "20", "10", "10", "50", "17"};

// Builds object names from a kind and a number, for example ("Edit", 44) gives "Edit44".
QString controlName(const char *kind, int number)
{
    return QLatin1String(kind) + QString::number(number);
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

QFrame *frame(QWidget *parent, int x, int y, int w, int h)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(x, y, w, h);
    return f;
}

// Draws a one-pixel horizontal line inset 8 px on both sides. It reads the parent's width, so that
// width must already be set, as it is for the fixed-size frames.
void separator(QWidget *parent, int y)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(8, y, parent->width() - 16, 1);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, h);
    // With autoDefault set, a focused button also reacts to Enter, not only to Space.
    b->setAutoDefault(true);   // Enter presses the focused button
    return b;
}

// Every field is 19 px high. Its name is "Edit" plus its number, so the act. fields become Edit33
// to Edit39, the minima Edit44 to Edit50 and the maxima Edit51 to Edit57.
QLineEdit *field(QWidget *parent, int number, const QString &text, int x, int y, int w)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(controlName("Edit", number));
    e->setGeometry(x, y, w, 19);
    return e;
}

} // namespace

// The timers are constructed with 1000 and 100 and the window as owner. Whether they run is
// decided later through setEnabled in the slots.
TestSenderWindow::TestSenderWindow(const QString &programFolder, quint16 port, QWidget *parent)
    : QWidget(parent), programFolder_(programFolder), port_(port), link_(this), sweepTimer_(1000, this), sendTimer_(100, this)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // All 32 lamp value texts start as "0", which matches the unchecked boxes.
    lampValues_.fill("0");
    sweepTimer_.setObjectName(QStringLiteral("Timer1"));
    sendTimer_.setObjectName(QStringLiteral("Timer2"));
    connect(&sweepTimer_, &WindowTimer::timeout, this, &TestSenderWindow::Timer1Timer);
    connect(&sendTimer_, &WindowTimer::timeout, this, &TestSenderWindow::Timer2Timer);

    // Below the client area, first in the Tab order: pressed from the keyboard only.
    sendButton_ = button(this, "Button3", QStringLiteral("Send Datastring"), 15, 466, 733, 31);
    connect(sendButton_, &QPushButton::clicked, this, &TestSenderWindow::Button3Click);

    auto *title = label(this, QStringLiteral("QRW - VESKA Test Tool"), 16, 14, 734, 43, Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);

    buildLampGroup();
    buildGaugeGroup();
    buildConnectionGroup();

    // Centers the fixed-size window on the primary screen's available area. If there is no primary
    // screen, the window stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Must come after the three build calls, because FormCreate writes into the limit and act.
    // fields they create.
    FormCreate();
}

void TestSenderWindow::buildLampGroup()
{
    label(this, QStringLiteral("Indicator Lights"), 16, 76, 323, 17);
    QFrame *group = frame(this, 16, 94, 323, 251);
    // Lays the boxes out in four columns of eight. For example, k = 9 lands in column 1 and row 1
    // at (88, 37) and carries the caption "(31)".
    for (int k = 0; k < kLightChannels; ++k) {
        auto *box = new QCheckBox(QStringLiteral("(%1)    %2").arg(22 + k).arg(QLatin1Char(lightLetter(k))), group);
        box->setObjectName(controlName("CheckBox", k + 1));
        box->setLayoutDirection(Qt::RightToLeft);   // caption left of the box
        box->setGeometry(8 + 80 * (k / 8), 17 + 20 * (k % 8), 70, 17);
        // Looks up the slot by its name. Box k = 0 goes to CheckBox1Click, which calls
        // CheckBoxClick(1), so the slot numbers are one-based.
        const int slot = metaObject()->indexOfSlot(qPrintable(QStringLiteral("CheckBox%1Click()").arg(k + 1)));
        connect(box, QMetaMethod::fromSignal(&QCheckBox::toggled), this, metaObject()->method(slot));
        lampBoxes_[k] = box;
    }
    // The separator and the button below it sit under row 8's box, whose bottom is at y 174.
    separator(group, 182);
    QLabel *note = label(group, QStringLiteral("Order from left to right (Port, Value Trigger, Hook = on)"), 8, 188, 307,
                         17, Qt::AlignCenter);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    allNoneButton_ = button(group, "Button4", QStringLiteral("all /none"), 8, 214, 307, 25);
    connect(allNoneButton_, &QPushButton::clicked, this, &TestSenderWindow::Button4Click);
}

void TestSenderWindow::buildGaugeGroup()
{
    label(this, QStringLiteral("Gauges"), 344, 76, 233, 17);
    QFrame *group = frame(this, 344, 94, 233, 251);
    const int colLetter = 6, colPort = 54, colAct = 90, colMin = 136, colMax = 182, colWidth = 42;
    const auto head = [group](const QString &top, const QString &bottom, int x) {
        label(group, top, x, 6, 48, 15);
        if (!bottom.isEmpty())
            label(group, bottom, x, 20, 48, 15);
    };
    head(QStringLiteral("Trigger"), QStringLiteral("Value"), colLetter);
    head(QStringLiteral("Port"), QString(), colPort);
    head(QStringLiteral("act."), QStringLiteral("Value"), colAct);
    head(QStringLiteral("min."), QStringLiteral("Value"), colMin);
    head(QStringLiteral("max."), QStringLiteral("Value"), colMax);
    // Row r sits at y = 40 + 19r, so row z (r = 6) spans 154 to 173, just above the separator at
    // 182.
    for (int r = 0; r < kGaugeChannels; ++r) {
        const int y = 40 + 19 * r;
        label(group, QString(QLatin1Char(kRowLetters[r])), colLetter + 12, y, 20, 19);
        label(group, QLatin1String(kPortLabels[r]), colPort, y, 36, 19);
        currentFields_[r] = field(group, 33 + r, QStringLiteral("0"), colAct, y, colWidth);
        minimumFields_[r] = field(group, 44 + r, QLatin1String(kMinimumDefaults[r]), colMin, y, colWidth);
        maximumFields_[r] = field(group, 51 + r, QLatin1String(kMaximumDefaults[r]), colMax, y, colWidth);
        // The limits are lines of settings.cfg; a current value starts as its minimum's text.
        for (QLineEdit *e : {currentFields_[r], minimumFields_[r], maximumFields_[r]})
            holdWholeLines(e);
    }
    separator(group, 182);
    label(group, QStringLiteral("Intervall (ms):"), colLetter, 190, 100, 19);
    // The interval in milliseconds that Button5Click reads when the sweep starts.
    intervalField_ = field(group, 58, QStringLiteral("100"), colMin, 190, 88);
    startStopButton_ = button(group, "Button5", QStringLiteral("Start / Stop"), 8, 214, 217, 25);
    connect(startStopButton_, &QPushButton::clicked, this, &TestSenderWindow::Button5Click);
}

void TestSenderWindow::buildConnectionGroup()
{
    QFrame *group = frame(this, 582, 94, 167, 251);
    QLabel *heading = label(group, QStringLiteral("IP Adress -> VESKA Server"), 4, 8, 159, 17, Qt::AlignCenter);
    QFont small = heading->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    heading->setFont(small);
    addressField_ = field(group, 40, QStringLiteral("127.0.0.1"), 8, 28, 151);
    auto *connectButton = button(group, "Button1", QStringLiteral("Connect"), 8, 60, 151, 25);
    auto *disconnectButton = button(group, "Button2", QStringLiteral("Disconnect"), 8, 92, 151, 25);
    auto *saveButton = button(group, "Button6", QStringLiteral("Save settings"), 8, 124, 151, 25);
    connect(connectButton, &QPushButton::clicked, this, &TestSenderWindow::Button1Click);
    connect(disconnectButton, &QPushButton::clicked, this, &TestSenderWindow::Button2Click);
    connect(saveButton, &QPushButton::clicked, this, &TestSenderWindow::Button6Click);
    separator(group, 182);
    label(group, QStringLiteral("Local"), 8, 192, 151, 17, Qt::AlignCenter);
    label(group, QStringLiteral("127.0.0.1"), 8, 210, 151, 17, Qt::AlignCenter);
}

// Converts the seven field texts to CP1252 bytes in row order t to z. This is the form that
// GaugeSweep, putGaugeLimits and composeTestDataString take.
GaugeSweep::Texts TestSenderWindow::texts(const std::array<QLineEdit *, kGaugeChannels> &fields) const
{
    GaugeSweep::Texts out;
    for (int r = 0; r < kGaugeChannels; ++r)
        out[r] = toCp1252Bytes(fields[r]->text());
    return out;
}

// Reads the act. fields as they are shown now, so a value typed by hand goes out as typed.
QByteArray TestSenderWindow::testDataString(bool withEndTag) const
{
    return composeTestDataString(texts(currentFields_), lampValues_, withEndTag);
}

void TestSenderWindow::send(bool withEndTag)
{
    link_.send(testDataString(withEndTag));
}

// Loads the limits, then copies each minimum into its act. field, so a later sweep start and the
// shown values agree.
void TestSenderWindow::FormCreate()
{
    guarded([&] {
        const QString path = senderSettingsPath(programFolder_);
        // What stays when the file cannot be read: one line that the first save replaces.
        settings_ = LineFile();
        settings_.append("");
        LineFile loaded;
        loaded.load(toPath(path));
        settings_ = loaded;
        for (int r = 0; r < kGaugeChannels; ++r) {
            minimumFields_[r]->setText(fromCp1252(settings_.line(r)));
            maximumFields_[r]->setText(fromCp1252(settings_.line(kGaugeChannels + r)));
        }
        for (int r = 0; r < kGaugeChannels; ++r)
            currentFields_[r]->setText(minimumFields_[r]->text());
    });
}

// box is one-based: box 1 writes lampValues_[0]. A checked box gives "1" and an unchecked one
// gives "0".
void TestSenderWindow::CheckBoxClick(int box)
{
    lampValues_[box - 1] = lampBoxes_[box - 1]->isChecked() ? "1" : "0";
}

// Opens the link to the typed address on port_, then enables the 100 ms sender. If open throws,
// the sender timer stays as it was.
void TestSenderWindow::Button1Click()
{
    guarded([&] {
        link_.open(addressField_->text(), port_);
        sendTimer_.setEnabled(true);
    });
}

void TestSenderWindow::Button2Click()
{
    sweepTimer_.setEnabled(false);
}

// Sends the data string without the end tag twice in a row.
void TestSenderWindow::Button3Click()
{
    guarded([&] {
        send(false);
        send(false);
    });
}

// allNoneFlag_ alternates between the two states. From "0" the click checks every box and sets the
// flag to "1", and the next click unchecks them all. Each box whose state changes emits toggled,
// so lampValues_ follow through CheckBoxClick.
void TestSenderWindow::Button4Click()
{
    const bool tick = allNoneFlag_ == "0";
    for (QCheckBox *box : lampBoxes_)
        box->setChecked(tick);
    allNoneFlag_ = tick ? "1" : "0";
}

// Toggles the sweep. A running sweep stops. A stopped one is enabled, takes its interval from the
// field, and restarts from the current minima and maxima.
void TestSenderWindow::Button5Click()
{
    guarded([&] {
        if (sweepTimer_.isEnabled()) {
            sweepTimer_.setEnabled(false);
            // Every row rises again on the next start, whatever its direction was when stopped.
            sweep_.resetDirections();
            return;
        }
        sweepTimer_.setEnabled(true);
        sweepTimer_.setInterval(toWholeNumber(toCp1252(intervalField_->text())));
        // If a limit text is no whole number, start throws with part of its limits taken while the
        // timer is already enabled.
        sweep_.start(texts(minimumFields_), texts(maximumFields_));
    });
}

void TestSenderWindow::Button6Click()
{
    guarded([&] {
        putGaugeLimits(settings_, texts(minimumFields_), texts(maximumFields_));
        settings_.save(toPath(senderSettingsPath(programFolder_)));
    });
}

// Each sweep tick steps every row by one, shows the new texts using the system's decimal
// separator, and sends them with the "ZX" end tag.
void TestSenderWindow::Timer1Timer()
{
    guarded([&] {
        const GaugeSweep::Texts values = sweep_.tick(systemDecimalSeparator());
        for (int r = 0; r < kGaugeChannels; ++r)
            currentFields_[r]->setText(fromCp1252(values[r]));
        send(true);
    });
}

// Each sender tick sends the current fields without an end tag.
void TestSenderWindow::Timer2Timer()
{
    guarded([&] { send(false); });
}

} // namespace veska
