/*
 * Builds the plugin's main window and keeps it in step with the shared plugin state in both
 * directions. Edits and check boxes are bound to state fields through accessor functions. A user
 * edit writes its field under the state lock and bumps the revision, and a 100 ms timer copies
 * every bound field back into the widgets whenever the revision has moved. Buttons, the close
 * event and the destructor pass their work to the plugin operations through guarded. The tab order
 * is built by looking widgets up under the object names they were given during construction.
 */
#include "plugin/plugin_window.h"

#include "common/cp1252.h"
#include "common/error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace veska::plugin {

namespace {

// Each tick first compares one atomic revision, so an unchanged state costs no lock and no widget
// work.
constexpr int kRefreshMs = 100;
const QColor kNavy(0, 0, 128);

// Light designations of these channels come from the settings file only.
bool isFixedChannel(int k)
{
    // buildLightsPage disables the designation edits of these four channels, so their text changes
    // only through the settings load.
    return k == 27 || k == 28 || k == 29 || k == 31;
}

QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Century Gothic")});
    // The style hint lets Qt fall back to another sans-serif font where this family is not
    // installed.
    font.setStyleHint(QFont::SansSerif);
    // A pixel size keeps the text in step with the fixed pixel geometries used throughout the
    // window.
    font.setPixelSize(11);
    return font;
}

QLabel *label(QWidget *parent, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QLabel *caption(QWidget *parent, const QString &text, QRect geometry, int pixelSize = 11)
{
    QLabel *l = label(parent, text, geometry);
    // Starts from the label's own font, which comes from the window font, so only the weight and
    // size change.
    QFont font = l->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    l->setPalette(palette);
    return l;
}

QFrame *group(QWidget *parent, const QString &name, QRect geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(geometry);
    return frame;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

QString edit(int n)
{
    // Builds object names such as "Edit57" from a number; buildTabOrder later finds widgets again
    // by these same names.
    return QStringLiteral("Edit%1").arg(n);
}
QString memo(int n)
{
    return QStringLiteral("Memo%1").arg(n);
}

} // namespace

// The flags give a title bar with a system menu and a close button but no minimise or maximise
// buttons, and a frame that cannot be resized on Windows.
PluginWindow::PluginWindow(PluginState &state, PluginOperations &operations, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      state_(state), operations_(operations)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VESKA - Die Verbindelwerk f\u00fcr OMSI"));
    // Closing this window hides it; the host goes on, whatever windows it has.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    // The window starts at kStartHeight; CheckBox3Click later switches it between the normal and
    // experimental heights.
    setFixedSize(kWidth, kStartHeight);

    // Experimental mode is switched off in the state each time a window is created, to match the
    // unchecked box built below.
    writeState([](PluginState &s) { s.experimentalMode = false; });

    // The order matters: the tab order looks up widgets created by the two build steps, and the
    // first refresh needs every binding to be registered already.
    buildNormalArea();
    buildNotebook();
    buildTabOrder();
    // Fills the widgets at once, so the window does not show its build-time texts until the first
    // tick.
    refreshFromState();

    // The timer is a child of the window and is destroyed with it.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &PluginWindow::refreshFromState);
    refreshTimer_->start();
}

PluginWindow::~PluginWindow()
{
    // Stopped first so that no tick reaches refreshFromState while the window is being torn down.
    refreshTimer_->stop();
    // Sends the teardown while the window's members still exist; destroyed_ keeps it to a single
    // send.
    FormDestroy();
}

void PluginWindow::writeState(const std::function<void(PluginState &)> &change)
{
    QMutexLocker locker(&state_.lock);
    // The change and the revision bump happen under one lock hold, so every change moves the
    // revision and the next tick picks it up.
    change(state_);
    state_.touch();
}

QLineEdit *PluginWindow::boundEdit(QWidget *parent, const QString &name, QRect geometry,
                                   std::function<QByteArray &(PluginState &)> item)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    // textEdited fires only for the user's typing, not for setText, so a refresh that writes into
    // the edit never writes the state back.
    connect(e, &QLineEdit::textEdited, this, [this, item](const QString &text) {
        // Converted to Windows-1252 because the state keeps every text in that encoding.
        const QByteArray bytes = toCp1252(text);
        writeState([&](PluginState &s) { item(s) = bytes; });
    });
    // texts_ keeps each edit with its accessor in creation order; refreshFromState reads the state
    // through the same accessors in that same order.
    texts_.push_back({e, std::move(item)});
    return e;
}

QCheckBox *PluginWindow::boundSwitch(QWidget *parent, const QString &name,
                                     const QString &text, QRect geometry,
                                     std::function<bool &(PluginState &)> item)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // clicked: the user's changes only; a refresh sets the box without it.
    connect(box, &QCheckBox::clicked, this,
            [this, item](bool on) { writeState([&](PluginState &s) { item(s) = on; }); });
    switches_.push_back({box, std::move(item)});
    return box;
}

void PluginWindow::buildNormalArea()
{
    QLabel *title = caption(this, QStringLiteral("VESKA Client"), {16, 6, 809, 43}, 16);
    // The title alone gets an object name and the 16 px caption size; the other captions stay
    // unnamed at 11 px.
    title->setObjectName(QStringLiteral("Label1"));

    caption(this, QStringLiteral("connection options"), {18, 60, 170, 16});
    caption(this, QStringLiteral("IBIS  \"Hofdatei\" - only if not used originals"),
            {194, 60, 355, 16});
    caption(this, QStringLiteral("some settings"), {553, 60, 270, 16});

    QFrame *connection = group(this, QStringLiteral("GroupBox1"), {16, 78, 174, 139});
    label(connection, QStringLiteral("IP Adresse Server:"), {8, 8, 158, 16});
    serverAddress_ = boundEdit(connection, QStringLiteral("Memo2"), {8, 28, 158, 21},
                               [](PluginState &s) -> QByteArray & { return s.serverAddress; });
    // The address edit has no frame and centred text; CheckBox3Click enables it only in
    // experimental mode.
    serverAddress_->setFrame(false);
    serverAddress_->setAlignment(Qt::AlignCenter);
    connectButton_ = button(connection, QStringLiteral("Button2"), QStringLiteral("connect"),
                            {27, 58, 120, 25});
    auto *separator = new QFrame(connection);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(8, 90, 158, 4);
    disconnectButton_ = button(connection, QStringLiteral("Button9"),
                               QStringLiteral("disconnect"), {27, 102, 120, 25});
    connect(connectButton_, &QPushButton::clicked, this, &PluginWindow::Button2Click);
    connect(disconnectButton_, &QPushButton::clicked, this, &PluginWindow::Button9Click);

    QFrame *hofSets = group(this, QStringLiteral("GroupBox2"), {192, 78, 357, 139});
    hofSetList_ = new QListWidget(hofSets);
    hofSetList_->setObjectName(QStringLiteral("ListBox1"));
    hofSetList_->setGeometry(5, 6, 347, 126);
    // The hof set list only shows the selection held in the state and takes no input.
    hofSetList_->setEnabled(false);

    QFrame *settings = group(this, QStringLiteral("GroupBox3"), {551, 78, 273, 139});
    // Rows are 26 px apart: row(0) sits at y 8 and row(4) at y 112.
    auto row = [](int i) { return QRect(10, 8 + 26 * i, 255, 20); };
    hofFileSwitch_ = boundSwitch(settings, QStringLiteral("CheckBox4"),
                                 QStringLiteral("use original \"Hofdatei\""), row(0),
                                 [](PluginState &s) -> bool & { return s.hofFileSwitch; });
    delaySwitch_ = boundSwitch(settings, QStringLiteral("CheckBox1"),
                               QStringLiteral("delay in IBIS display"), row(1),
                               [](PluginState &s) -> bool & { return s.delaySwitch; });
    printerSwitch_ = boundSwitch(settings, QStringLiteral("CheckBox2"),
                                 QStringLiteral("printer as IBIS?"), row(2),
                                 [](PluginState &s) -> bool & { return s.printerSwitch; });
    // These three are shown from the state but cannot be changed in the window.
    hofFileSwitch_->setEnabled(false);
    delaySwitch_->setEnabled(false);
    printerSwitch_->setEnabled(false);
    autoConnectSwitch_ = boundSwitch(settings, QStringLiteral("CheckBox39"),
                                     QStringLiteral("auto connect at OMSI start"), row(3),
                                     [](PluginState &s) -> bool & { return s.autoConnect; });
    // Not bound: the window is the only writer of experimental mode.
    experimentalSwitch_ = new QCheckBox(QStringLiteral("Switch experimental mode?"), settings);
    experimentalSwitch_->setObjectName(QStringLiteral("CheckBox3"));
    experimentalSwitch_->setGeometry(row(4));
    // toggled, unlike the clicked signal the bound boxes use, also fires when code calls
    // setChecked, so Button1Click's setChecked calls run CheckBox3Click as well.
    connect(experimentalSwitch_, &QCheckBox::toggled, this, &PluginWindow::CheckBox3Click);

    // Below every height the window takes: reached with Tab only.
    nButton_ = button(this, QStringLiteral("Button1"), QStringLiteral("N"), {112, 733, 57, 25});
    connect(nButton_, &QPushButton::clicked, this, &PluginWindow::Button1Click);
}

void PluginWindow::buildNotebook()
{
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    notebook_->setGeometry(16, 239, 807, 296);
    notebook_->setTabPosition(QTabWidget::North);
    // The tabs take no focus: Tab goes from "save" straight into the page.
    notebook_->setFocusPolicy(Qt::NoFocus);
    notebook_->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The three pages are built before the save button, and the first page is the one shown at
    // start.
    notebook_->addTab(buildLightsPage(), QStringLiteral("indicator lights"));
    notebook_->addTab(buildGaugesPage(), QStringLiteral("gauges"));
    notebook_->addTab(buildMonitorPage(), QStringLiteral("control monitor"));
    notebook_->setCurrentIndex(0);

    saveButton_ = button(this, QStringLiteral("Button3"), QStringLiteral("save"),
                         {728, 546, 93, 25});
    connect(saveButton_, &QPushButton::clicked, this, &PluginWindow::Button3Click);
}

QWidget *PluginWindow::buildLightsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPage1"));
    QFrame *frame = group(page, QStringLiteral("Panel1"), {0, 0, 797, 242});
    // Four columns of eight rows cover channels 0..31; channel k sits in column k / 8, row k % 8,
    // so channel 27 is in column 3, row 3.
    for (int c = 0; c < 4; ++c) {
        QFrame *column = group(frame, QStringLiteral("GroupBox%1").arg(4 + c),
                               {8 + 195 * c, 4, 193, 230});
        label(column, QStringLiteral("port()"), {4, 4, 36, 16});
        label(column, QStringLiteral("designation"), {42, 4, 80, 16});
        label(column, QStringLiteral("Status (0,1)"), {126, 4, 66, 16});
        for (int r = 0; r < 8; ++r) {
            const int k = 8 * c + r;
            const int y = 26 + 24 * r;
            // The port shown is 22 + k, so channel 0 shows (22) and channel 31 shows (53).
            label(column, QStringLiteral("(%1)").arg(22 + k), {4, y + 2, 36, 16});
            // Designation edits are named Edit5..Edit36, value edits Edit57..Edit88 and switches
            // CheckBox5..CheckBox36; buildTabOrder finds them by these names.
            QLineEdit *designation = boundEdit(
                column, edit(5 + k), {42, y, 100, 20},
                [k](PluginState &s) -> QByteArray & { return s.lights[k].designation; });
            designation->setEnabled(!isFixedChannel(k));
            QLineEdit *value = boundEdit(
                column, edit(57 + k), {148, y, 12, 20},
                [k](PluginState &s) -> QByteArray & { return s.lights[k].value; });
            value->setTextMargins(0, 0, 0, 0);
            value->setAlignment(Qt::AlignCenter);
            boundSwitch(column, QStringLiteral("CheckBox%1").arg(5 + k), QStringLiteral(" "),
                        {168, y, 22, 20},
                        [k](PluginState &s) -> bool & { return s.lights[k].enabled; });
        }
    }
    auto *hook = new QCheckBox(QStringLiteral("Hook = indicator lights active"), page);
    hook->setObjectName(QStringLiteral("CheckBox37"));
    hook->setGeometry(580, 246, 215, 18);
    // Always checked and disabled: it shows a fixed state and is bound to nothing.
    hook->setChecked(true);
    hook->setEnabled(false);
    return page;
}

QWidget *PluginWindow::buildGaugesPage()
{
    static const char *const names[kGaugeSlots] = {
        "Druckanzeige 1", "Druckanzeige 2", "Motortemperatur", "\u00d6ldruck",
        "Tank",           "Geschwindigkeit", "K\u00fchlwasser", "Drehzahl"};

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPage2"));
    QFrame *frame = group(page, QStringLiteral("Panel2"), {8, 8, 385, 241});
    // The second panel is an empty frame that holds no widgets.
    group(page, QStringLiteral("Panel3"), {401, 8, 388, 241});

    label(frame, QStringLiteral("Port ()"), {6, 22, 36, 16});
    label(frame, QStringLiteral("Bezeichnung"), {42, 22, 104, 16});
    QLabel *servo = label(frame, QStringLiteral("Servostellwerte"), {150, 4, 136, 16});
    servo->setAlignment(Qt::AlignHCenter);
    label(frame, QStringLiteral("aktuell"), {150, 22, 48, 16});
    label(frame, QStringLiteral("minimal"), {200, 22, 44, 16});
    label(frame, QStringLiteral("maximal"), {245, 22, 52, 16});
    QLabel *fullScale = label(frame, QStringLiteral("maximaler Anzeigewert"), {298, 4, 84, 34});
    fullScale->setWordWrap(true);
    fullScale->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    for (int s = 1; s <= kGaugeSlots; ++s) {
        const int i = s - 1;
        // Gauge rows are 19 px apart, starting at y 42 for slot 1 and reaching y 175 for slot 8.
        const int y = 42 + 19 * i;
        // The arg call pads the slot number to two digits, so slot 1 shows (01) and slot 8 shows
        // (08).
        label(frame, QStringLiteral("(%1)").arg(s, 2, 10, QLatin1Char('0')), {6, y + 1, 34, 16});
        label(frame, QString::fromUtf8(names[i]), {42, y + 1, 104, 16});
        // For slot s the names are Edit(48+s), Memo(34+3s), Memo(35+3s) and Memo(59+s); slot 1
        // gives Edit49, Memo37, Memo38 and Memo60, and slot 8 gives Edit56, Memo58, Memo59 and
        // Memo67, so the names of different slots never collide.
        boundEdit(frame, edit(48 + s), {150, y, 46, 18},
                  [i](PluginState &st) -> QByteArray & { return st.gauges[i].current; });
        boundEdit(frame, memo(34 + 3 * s), {200, y, 40, 18},
                  [i](PluginState &st) -> QByteArray & { return st.gauges[i].servoMin; });
        boundEdit(frame, memo(35 + 3 * s), {244, y, 40, 18},
                  [i](PluginState &st) -> QByteArray & { return st.gauges[i].servoMax; });
        boundEdit(frame, memo(59 + s), {304, y, 60, 18},
                  [i](PluginState &st) -> QByteArray & { return st.gauges[i].fullScale; });
    }
    boundSwitch(frame, QStringLiteral("CheckBox38"),
                QStringLiteral("Values with factor convert (min / max)?"), {6, 206, 370, 20},
                [](PluginState &st) -> bool & { return st.factorSwitch; });
    return page;
}

QWidget *PluginWindow::buildMonitorPage()
{
    static const char *const captions[4] = {"Leuchtmelder", "Servostellwerte", "IBIS", "Drucker"};

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPage3"));
    for (int i = 0; i < 4; ++i) {
        const int y = 16 + 32 * i;
        label(page, QString::fromLatin1(captions[i]), {10, y + 2, 110, 16});
        auto *field = new QLineEdit(page);
        field->setObjectName(edit(1 + i));
        field->setGeometry(125, y, 660, 21);
        // Monitor fields are display only; monitor_ keeps them in the order lights, gauges, IBIS,
        // printer.
        field->setEnabled(false);
        monitor_[i] = field;
    }
    // These two fields are set only once, here; refreshFromState updates just the light and gauge
    // fields.
    QMutexLocker locker(&state_.lock);
    // The IBIS and printer field texts never change.
    monitor_[2]->setText(fromCp1252(state_.ibisFieldText));
    monitor_[3]->setText(fromCp1252(state_.printerFieldText));
    return page;
}

void PluginWindow::buildTabOrder()
{
    // Tab starts at save, runs through every light row (designation, value, switch), then every
    // gauge row and the factor box, and ends with the controls of the top area.
    QList<QWidget *> order{saveButton_};
    for (int k = 0; k < kLightChannels; ++k) {
        // The lookups rely on the object names set during the build; a renamed widget drops out of
        // this order.
        order << findChild<QWidget *>(edit(5 + k)) << findChild<QWidget *>(edit(57 + k))
              << findChild<QWidget *>(QStringLiteral("CheckBox%1").arg(5 + k));
    }
    for (int s = 1; s <= kGaugeSlots; ++s) {
        order << findChild<QWidget *>(edit(48 + s)) << findChild<QWidget *>(memo(34 + 3 * s))
              << findChild<QWidget *>(memo(35 + 3 * s)) << findChild<QWidget *>(memo(59 + s));
    }
    order << findChild<QWidget *>(QStringLiteral("CheckBox38"));
    order << nButton_ << serverAddress_ << connectButton_ << disconnectButton_
          << experimentalSwitch_ << autoConnectSwitch_;
    // Each call links one widget to the next, so n widgets need n − 1 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PluginWindow::refreshFromState()
{
    const quint64 revision = state_.revision.load(std::memory_order_relaxed);
    // Nothing has changed since the last complete refresh.
    if (revision == shownRevision_)
        return;

    // Values are copied under the lock and the widgets are updated after it is released. This
    // keeps the lock hold short and keeps widget calls, whose signals could reach writeState,
    // outside it.
    QList<QByteArray> texts;
    texts.reserve(qsizetype(texts_.size()));
    QList<bool> switches;
    switches.reserve(qsizetype(switches_.size()));
    QList<QString> hofSets;
    int selectedHofSet;
    QByteArray lastLight, lastGauge;
    {
        QMutexLocker locker(&state_.lock);
        for (const TextBinding &b : texts_)
            texts << b.item(state_);
        for (const SwitchBinding &b : switches_)
            switches << b.item(state_);
        hofSets = state_.hofSets;
        selectedHofSet = state_.selectedHofSet;
        lastLight = state_.lastLightField;
        lastGauge = state_.lastGaugeField;
    }

    bool skipped = false;
    // texts and texts_ share indices because both were filled from the same bindings in the same
    // order.
    for (size_t i = 0; i < texts_.size(); ++i) {
        QLineEdit *e = texts_[i].edit;
        const QString text = fromCp1252(texts[qsizetype(i)]);
        if (e->text() == text)
            continue;
        // Never overwrite what the user is typing; show it once they leave.
        if (e->hasFocus() && e->isModified()) {
            // Marking the refresh as skipped keeps it from counting as complete.
            skipped = true;
            continue;
        }
        e->setText(text);
        e->setCursorPosition(0);   // long texts show their beginning
    }
    for (size_t i = 0; i < switches_.size(); ++i) {
        // setChecked does not emit clicked, so the bound switches do not write these values back
        // to the state.
        if (switches_[i].box->isChecked() != switches[qsizetype(i)])
            switches_[i].box->setChecked(switches[qsizetype(i)]);
    }
    // The light and gauge monitor fields show the fields of the last run, window close or
    // teardown, and are set only when they differ.
    const QString light = fromCp1252(lastLight);
    if (monitor_[0]->text() != light)
        monitor_[0]->setText(light);
    const QString gauge = fromCp1252(lastGauge);
    if (monitor_[1]->text() != gauge)
        monitor_[1]->setText(gauge);

    // The list is rebuilt only when the set names differ. No selection ever takes the value -2, so
    // the current row is set again afterwards even when its index is unchanged.
    if (hofSets != shownHofSets_) {
        hofSetList_->clear();
        hofSetList_->addItems(hofSets);
        shownHofSets_ = hofSets;
        shownHofSet_ = -2;
    }
    if (selectedHofSet != shownHofSet_) {
        // A row of -1 leaves the list with no current row.
        hofSetList_->setCurrentRow(selectedHofSet);
        shownHofSet_ = selectedHofSet;
    }

    // With an edit skipped, the revision is not recorded, so every tick retries until the edit
    // loses focus or is no longer modified.
    if (!skipped)
        shownRevision_ = revision;
}

void PluginWindow::setWindowHeight(int height)
{
    // The width stays fixed; only the height changes between layouts.
    setFixedSize(kWidth, height);
}

void PluginWindow::Button2Click()
{
    guarded([this] { operations_.connectToServer(); });
}

void PluginWindow::Button9Click()
{
    guarded([this] { operations_.disconnectFromServer(); });
}

void PluginWindow::Button3Click()
{
    guarded([this] { operations_.saveSettings(); });
}

void PluginWindow::CheckBox3Click()
{
    // Reads the box itself. Checked gives the experimental height and an enabled address edit;
    // unchecked gives the normal height and a disabled one.
    const bool on = experimentalSwitch_->isChecked();
    writeState([on](PluginState &s) { s.experimentalMode = on; });
    if (!on) {
        setWindowHeight(kNormalHeight);
        serverAddress_->setEnabled(false);
    }
    if (experimentalSwitch_->isChecked()) {
        setWindowHeight(kExperimentalHeight);
        serverAddress_->setEnabled(true);
    }
}

void PluginWindow::Button1Click()
{
    if (!experimentalSwitch_->isChecked()) {
        experimentalSwitch_->setChecked(true);
        setWindowHeight(582);
    }
    if (experimentalSwitch_->isChecked()) {
        experimentalSwitch_->setChecked(false);
        setWindowHeight(284);
    }
}

void PluginWindow::FormClose()
{
    // The all-off string with the stop name is sent before the window hides.
    guarded([this] { operations_.sendWindowClose(); });
    hide();
}

void PluginWindow::FormDestroy()
{
    // However often this runs, the teardown is sent only once.
    if (destroyed_)
        return;
    destroyed_ = true;
    guarded([this] { operations_.sendTeardown(); });
}

void PluginWindow::closeEvent(QCloseEvent *event)
{
    // FormClose hides the window before the close is accepted; with WA_QuitOnClose off, the close
    // does not count towards quitting the host's application.
    FormClose();
    event->accept();
}

void PluginWindow::showEvent(QShowEvent *event)
{
    // The window is centred only on its first show; later shows keep whatever position it has.
    if (!centred_) {
        centred_ = true;
        if (QScreen *s = screen()) {
            QRect frame = frameGeometry();
            // Moves the window so that its frame's centre lies at the centre of the screen's
            // available area.
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

} // namespace veska::plugin
