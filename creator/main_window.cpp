/*
 * Builds the main window with its lamp list and lamp slots and runs the main window's handlers. A
 * lamp dragged from the list into a free slot copies the list's selected name into that slot. A
 * language switch rebuilds the captions from the text table, resets the slots and refills the list
 * from the reloaded database. Menu items open the dialogs passed to setDialogs, so setDialogs must
 * run before any menu item is used. File texts are Windows-1252 and are converted at each widget.
 */
#include "creator/main_window.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "qtshared/line_fields.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "creator/activation_dialog.h"
#include "creator/interface_text.h"
#include "creator/lamp_editor_window.h"
#include "creator/load_dialog.h"
#include "creator/name_dialog.h"
#include "creator/secondary_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace veska::creator {
namespace {

// Taken off the client height, so that the status bar fits inside kClientHeight.
constexpr int kStatusHeight = 25;

QString freeText(Language language)
{
    return language == Language::German ? QStringLiteral("Frei") : QStringLiteral("free");
}

void makeWhite(QWidget *w)
{
    // Auto fill makes the palette's Window colour paint the background; Base colours a line edit's
    // text field.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    w->setPalette(pal);
}

// A drop on a slot copies the lamp: a move (Shift) would make the lamp list
// remove the dragged entry.
void acceptAsCopy(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

} // namespace

void centreOver(QWidget *window, const QWidget *over)
{
    // The frame geometry includes the title bar, so the window centres over the other window as a
    // whole; with none it centres on the screen's available area, and an empty area leaves the
    // position unchanged.
    QRect area;
    if (over)
        area = over->frameGeometry();
    else if (QScreen *screen = window->screen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // Example: an area centred at (640, 400) and a window 600 by 500 give the top left corner
    // (340, 150).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

LampSlot::LampSlot(QWidget *parent) : QLineEdit(parent)
{
    // Read-only: a slot changes only through a drop or through the program.
    setReadOnly(true);
    setAcceptDrops(true);
    // A lamp name is a line of the lamp database and goes into the settings file.
    holdWholeLines(this);
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void LampSlot::dragEnterEvent(QDragEnterEvent *event)
{
    // Disabled slots, which are the fixed ones, refuse drags, so no drop is offered there.
    if (isEnabled())
        acceptAsCopy(event);
    else
        event->ignore();
}

void LampSlot::dragMoveEvent(QDragMoveEvent *event)
{
    if (isEnabled())
        acceptAsCopy(event);
    else
        event->ignore();
}

void LampSlot::dropEvent(QDropEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    acceptAsCopy(event);
    // The slot does not read the dragged data; the main window takes the list's selected entry
    // instead.
    emit dropped();
}

MainWindow::MainWindow(const QString &programFolder)
{
    // The folders come first, since FormCreate reads the text table and the database from the data
    // folder.
    folders_ = Folders::fromProgramFolder(programFolder);
    buildWindow();
    guarded([this] { FormCreate(); });
}

void MainWindow::buildWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    // No minimise or maximise hint is given, so the title bar offers only the system menu and the
    // close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    setFont(windowFont());
    auto *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto action = [this](QMenu *menu, const QString &name, const QString &text, void (MainWindow::*slot)()) {
        auto *a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    fileMenu_ = bar->addMenu(QStringLiteral("Datei"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    loadItem_ = action(fileMenu_, QStringLiteral("Profilladen1"), QStringLiteral("Profil laden"),
                       &MainWindow::Profilladen1Click);
    fileMenu_->addSeparator();
    saveItem_ = action(fileMenu_, QStringLiteral("Profilspeichern1"), QStringLiteral("OPL Datei erstellen"),
                       &MainWindow::Profilspeichern1Click);
    fileMenu_->addSeparator();
    activateItem_ = action(fileMenu_, QStringLiteral("Profilaktivieren1"), QStringLiteral("Profil aktivieren"),
                           &MainWindow::Profilaktivieren1Click);
    // Profile activation stays disabled until the load dialog enables it after a load.
    activateItem_->setEnabled(false);
    fileMenu_->addSeparator();
    quitItem_ = action(fileMenu_, QStringLiteral("Beenden1"), QStringLiteral("Beenden"), &MainWindow::Beenden1Click);

    lampMenu_ = bar->addMenu(QStringLiteral("Leuchtmelder Datenbank"));
    lampMenu_->setObjectName(QStringLiteral("LeuchtmelderDatenbank1"));
    editItem_ = action(lampMenu_, QStringLiteral("Bearbeiten1"), QStringLiteral("Bearbeiten"),
                       &MainWindow::Bearbeiten1Click);

    languageMenu_ = bar->addMenu(QStringLiteral("Sprache"));
    languageMenu_->setObjectName(QStringLiteral("Sprache1"));
    germanItem_ = action(languageMenu_, QStringLiteral("Deutsch1"), QStringLiteral("Deutsch"),
                         &MainWindow::Deutsch1Click);
    englishItem_ = action(languageMenu_, QStringLiteral("Englisch1"), QStringLiteral("Englisch"),
                          &MainWindow::Englisch1Click);
    germanItem_->setCheckable(true);
    englishItem_->setCheckable(true);
    // Only German is checked at the start; languageSwitch keeps both checks in step afterwards.
    germanItem_->setChecked(true);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(client);

    auto *headerBox = new QWidget(client);
    headerBox->setGeometry(16, 6, 581, 43);
    makeWhite(headerBox);
    auto *header = new QLabel(QStringLiteral("ZMV - Tesselo for VESKA"), headerBox);
    header->setGeometry(0, 0, 581, 43);
    header->setAlignment(Qt::AlignCenter);
    QFont headerFont(QStringLiteral("Century Gothic"));
    headerFont.setPixelSize(20);
    header->setFont(headerFont);

    lampListHeading_ = new QLabel(QStringLiteral("mögliche Leuchtmelder"), client);
    lampListHeading_->setObjectName(QStringLiteral("Label1"));
    lampListHeading_->setGeometry(18, 60, 209, 14);
    slotsHeading_ = new QLabel(QStringLiteral("verwendete Leuchtmelder"), client);
    slotsHeading_->setObjectName(QStringLiteral("Label2"));
    slotsHeading_->setGeometry(237, 60, 360, 14);

    auto *listBox = new QGroupBox(client);
    listBox->setObjectName(QStringLiteral("GroupBox1"));
    listBox->setGeometry(16, 75, 209, 358);
    makeWhite(listBox);
    lampList_ = new QListWidget(listBox);
    lampList_->setObjectName(QStringLiteral("ListBox2"));
    lampList_->setGeometry(4, 6, 201, 348);
    lampList_->setFrameShape(QFrame::NoFrame);
    lampList_->setSelectionMode(QAbstractItemView::SingleSelection);
    lampList_->setDragEnabled(true);
    // Drag only: the list gives names out but takes no drops, so dragged names never come back
    // into it.
    lampList_->setDragDropMode(QAbstractItemView::DragOnly);

    QFont portFont = font();
    portFont.setPixelSize(9);
    for (int k = 1; k <= kLampSlots; ++k) {
        // Slots 1 to 16 fill the left column and the others the right, each row 22 pixels lower;
        // e.g. k 20 is row 3 of the right column at y 142, labelled "(41)".
        const bool left = k <= 16;
        const int row = (k - 1) % 16;
        const int y = 76 + 22 * row;
        auto *port = new QLabel(QStringLiteral("(%1)").arg(21 + k), client);
        port->setObjectName(QStringLiteral("Port%1").arg(k));
        port->setFont(portFont);
        port->setGeometry(left ? 235 : 419, y + 5, 21, 14);
        auto *slot = new LampSlot(client);
        slot->setObjectName(QStringLiteral("Edit%1").arg(k));
        slot->setGeometry(left ? 256 : 440, y, 157, 26);
        makeWhite(slot);
        // Fixed slots show "Fix" and are disabled, so they take no drops; the others start as
        // "Frei".
        const bool fixed = isFixedSlot(k);
        slot->setText(fixed ? QStringLiteral("Fix") : QStringLiteral("Frei"));
        slot->setEnabled(!fixed);
        // Capturing the slot pointer tells dropOnSlot which slot took the drop.
        connect(slot, &LampSlot::dropped, this, [this, slot] { dropOnSlot(slot); });
        slots_[k - 1] = slot;
    }

    // Below the visible area: never seen, still reached with Tab.
    auto hidden = [client](const QString &name, int x) {
        auto *b = new QPushButton(name, client);
        b->setObjectName(name);
        b->setGeometry(x, kClientHeight + 40, 75, 25);
        b->setAutoDefault(true);
        return b;
    };
    connect(hidden(QStringLiteral("Button1"), 16), &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(hidden(QStringLiteral("Button2"), 100), &QPushButton::clicked, this, &MainWindow::Button2Click);

    auto *status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFixedHeight(kStatusHeight);
    status->setSizeGripEnabled(false);
    status->setAutoFillBackground(true);
    status_ = new QLabel(status);
    status_->setObjectName(QStringLiteral("StatusText"));
    status->addWidget(status_, 1);

    // The height adds the menu bar's size hint to the client height, which already includes the
    // status bar.
    setFixedSize(kClientWidth, kClientHeight + bar->sizeHint().height());
    // Centred on the screen, since there is no other window to centre over.
    centreOver(this, nullptr);
}

void MainWindow::setDialogs(NameDialog *name, LampEditorWindow *editor, ActivationDialog *activation,
                            LoadDialog *load)
{
    nameDialog_ = name;
    editor_ = editor;
    activationDialog_ = activation;
    loadDialog_ = load;
}

void MainWindow::FormCreate()
{
    // The text table is read before the database; if the read fails, the remaining steps are
    // skipped and the lamp list stays empty.
    textTable_.load(toPath(folders_.data + QStringLiteral("Tesselo.cfg")));
    reloadLampDatabase();
    // At the start the list takes up to kStartCap names; a language switch takes only up to
    // kSwitchCap.
    fillLampList(LampDatabase::kStartCap);
}

void MainWindow::fillLampList(int cap)
{
    // Cleared before refilling, so that a shorter list leaves no old names behind.
    lampList_->clear();
    for (const QByteArray &name : lampDatabase_.listNames(language_, cap))
        lampList_->addItem(fromCp1252(name));
}

void MainWindow::reloadLampDatabase()
{
    lampDatabase_.load(folders_.data + QStringLiteral("OPL Content.db"));
}

QString MainWindow::tableString(TextLines lines) const
{
    return fromCp1252(tableText(textTable_, language_, lines));
}

SlotTexts MainWindow::slotTexts() const
{
    SlotTexts texts;
    // Widget index k maps to index k of SlotTexts, so index 0 holds the text of "Edit1".
    for (int k = 0; k < kLampSlots; ++k)
        texts[k] = toCp1252Bytes(slots_[k]->text());
    return texts;
}

void MainWindow::setSlotTexts(const SlotTexts &texts)
{
    for (int k = 0; k < kLampSlots; ++k)
        slots_[k]->setText(fromCp1252(texts[k]));
}

QString MainWindow::statusText() const { return status_->text(); }
void MainWindow::setStatusText(const QString &text) { status_->setText(text); }
void MainWindow::enableActivateItem() { activateItem_->setEnabled(true); }

void MainWindow::dropOnSlot(LampSlot *slot)
{
    // The drop comes from inside a drag: the error box must not block it.
    try {
        const QList<QListWidgetItem *> selected = lampList_->selectedItems();
        // With nothing selected in the list, the drop reports the list-index error for -1 and the
        // slot keeps its text.
        if (selected.isEmpty())
            throw Error(listIndexText(-1));
        slot->setText(selected.first()->text());
    } catch (const Error &e) {
        showError(QString::fromStdString(e.message()), BoxMode::NonBlocking);
    }
}

void MainWindow::setCaptionsFromTable()
{
    const bool german = language_ == Language::German;
    // The lamp menu, its item and the activate item get fixed texts; all other captions come from
    // the text table.
    lampMenu_->setTitle(german ? QStringLiteral("Leuchtmelder Datenbank") : QStringLiteral("Indicatorlights database"));
    editItem_->setText(german ? QStringLiteral("Bearbeiten") : QStringLiteral("Edit"));
    activateItem_->setText(german ? QStringLiteral("Profil aktivieren") : QStringLiteral("Profile activate"));
    fileMenu_->setTitle(tableString(text::File1));
    loadItem_->setText(tableString(text::Profilladen1));
    saveItem_->setText(tableString(text::Profilspeichern1));
    quitItem_->setText(tableString(text::Beenden1));
    languageMenu_->setTitle(tableString(text::Sprache1));
    germanItem_->setText(tableString(text::Deutsch1));
    englishItem_->setText(tableString(text::Englisch1));
    lampListHeading_->setText(tableString(text::LampListHeading));
    slotsHeading_->setText(tableString(text::SlotsHeading));
}

void MainWindow::languageSwitch(Language target)
{
    // Only a real change resets the slots to the free text: choosing the current language keeps
    // the lamps but still reloads the table, the database and the list.
    if (language_ != target) {
        language_ = target;
        setCaptionsFromTable();
        for (LampSlot *slot : slots_)
            slot->setText(freeText(target));
    }
    // A checkable item flips itself when chosen; the language decides.
    germanItem_->setChecked(language_ == Language::German);
    englishItem_->setChecked(language_ == Language::English);
    // The table and the database are read again on every switch, so changes made to the files in
    // the meantime reach the list.
    textTable_.load(toPath(folders_.data + QStringLiteral("Tesselo.cfg")));
    reloadLampDatabase();
    fillLampList(LampDatabase::kSwitchCap);
}

void MainWindow::Deutsch1Click()
{
    guarded([this] { languageSwitch(Language::German); });
}

void MainWindow::Englisch1Click()
{
    guarded([this] { languageSwitch(Language::English); });
}

void MainWindow::Profilspeichern1Click()
{
    guarded([this] {
        // The profile buffer is filled from the slots before the name dialog opens; if filling
        // throws, the dialog stays closed.
        profileBuffer_.fillTemplate(slotTexts(), lampDatabase_, language_);
        nameDialog_->openFor();
    });
}

void MainWindow::Profilladen1Click()
{
    guarded([this] { loadDialog_->openFor(); });
}

void MainWindow::Profilaktivieren1Click()
{
    guarded([this] { activationDialog_->openFor(); });
}

void MainWindow::Bearbeiten1Click()
{
    guarded([this] { editor_->openFor(); });
}

// close passes through closeEvent below, where a close is let through while the window is enabled.
void MainWindow::Beenden1Click() { close(); }

void MainWindow::Button1Click()
{
    // Only in German does the unseen button fill the buffer in the older layout; in English it
    // does nothing.
    if (language_ == Language::German)
        profileBuffer_.fillOlderLayout(slotTexts(), lampDatabase_);
}

void MainWindow::Button2Click() {}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // While a dialog is open the main window takes no input, its close box
    // included.
    if (!isEnabled() && event->spontaneous()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // closing is emitted for every close that gets past the check above.
    emit closing();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs corner to corner, from the top left to the bottom right.
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
    background.setColorAt(1, QColor(0x6a, 0x9c, 0xc4));
    painter.fillRect(rect(), background);
}

} // namespace veska::creator
