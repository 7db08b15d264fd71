/*
 * Builds the profile loading dialog and carries a chosen profile file into the main window's lamp
 * slots. openFor refills the list from the data folder's .opl files on each opening and preselects
 * the first entry. The selection sets selectedPath_, which Button1Click then loads, copying the
 * file to the plugins folder first and writing the designations afterwards when the box is ticked.
 * The two folders and the read file are kept in fields between these calls.
 */
#include "creator/load_dialog.h"

#include "common/error.h"
#include "common/platform_errors.h"
#include "qtshared/message_box.h"
#include "creator/interface_text.h"
#include "creator/main_window.h"
#include "creator/profile_activation.h"
#include "creator/profile_loading.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace veska::creator {

LoadDialog::LoadDialog(MainWindow &main) : SecondaryWindow(main, QStringLiteral("Form4"), 483, 304)
{
    setWindowTitle(QStringLiteral("Profil laden und aktivieren"));
    title_ = heading(QStringLiteral("Label37"), frame(QStringLiteral("GroupBox34"), 19, 15, 445, 43),
                     QStringLiteral("Opl Datei laden"));

    QGroupBox *listBox = frame(QStringLiteral("GroupBox1"), 18, 55, 302, 233);
    profiles_ = new QListWidget(listBox);
    profiles_->setObjectName(QStringLiteral("ListBox1"));
    profiles_->setGeometry(4, 9, 293, 220);
    profiles_->setFrameShape(QFrame::NoFrame);
    profiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont listFont(QStringLiteral("Century Gothic"));
    listFont.setPixelSize(11);
    profiles_->setFont(listFont);

    QGroupBox *buttonBox = frame(QStringLiteral("GroupBox2"), 322, 55, 142, 68);
    load_ = new QPushButton(QStringLiteral("Laden"), buttonBox);
    load_->setObjectName(QStringLiteral("Button1"));
    load_->setGeometry(8, 11, 125, 25);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), buttonBox);
    cancel_->setObjectName(QStringLiteral("Button2"));
    cancel_->setGeometry(8, 35, 125, 25);

    QGroupBox *warningBox = frame(QStringLiteral("GroupBox3"), 322, 123, 142, 165);
    question_ = new QLabel(QStringLiteral("Ausgewählte OPL Datei laden und für die Nutzung in OMSI aktivieren?"),
                           warningBox);
    question_->setObjectName(QStringLiteral("Label1"));
    question_->setGeometry(8, 14, 128, 42);
    question_->setWordWrap(true);
    question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warningHead_ = new QLabel(QStringLiteral("Vorsicht! "), warningBox);
    warningHead_->setObjectName(QStringLiteral("Label2"));
    warningHead_->setGeometry(7, 64, 125, 18);
    warningHead_->setAlignment(Qt::AlignCenter);
    warningHead_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    warning_ = new QLabel(QStringLiteral("Sollte eine OPL bereits im Verzeichnis Plugins liegen, wird diese "
                                         "überschrieben!"),
                          warningBox);
    warning_->setObjectName(QStringLiteral("Label3"));
    warning_->setGeometry(7, 87, 132, 46);
    warning_->setWordWrap(true);
    warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    activate_ = new QCheckBox(QStringLiteral("Aktion aktivieren?"), warningBox);
    activate_->setObjectName(QStringLiteral("CheckBox1"));
    activate_->setGeometry(7, 136, 127, 25);
    activate_->setLayoutDirection(Qt::RightToLeft);   // text left of the box

    // Beyond the client area: never seen, still in the Tab order.
    auto *offWindow = new QPushButton(QStringLiteral("Button3"), this);
    offWindow->setObjectName(QStringLiteral("Button3"));
    offWindow->setGeometry(200, 312, 177, 49);

    for (QPushButton *b : {load_, cancel_, offWindow})
        b->setAutoDefault(true);
    // Tab runs from the list through "Laden", "Abbrechen" and the check box to the unseen button,
    // whose press refills the slots without any message.
    setTabOrder(profiles_, load_);
    setTabOrder(load_, cancel_);
    setTabOrder(cancel_, activate_);
    setTabOrder(activate_, offWindow);

    // Only the user's changes of the selection count, not the program's.
    connect(profiles_, &QListWidget::itemSelectionChanged, this, [this] {
        if (profiles_->signalsBlocked())
            return;
        ListBox1Click();
    });
    connect(load_, &QPushButton::clicked, this, &LoadDialog::Button1Click);
    connect(cancel_, &QPushButton::clicked, this, &LoadDialog::Button2Click);
    connect(offWindow, &QPushButton::clicked, this, &LoadDialog::Button3Click);
    FormCreate();
}

void LoadDialog::openFor()
{
    open(false);
    // The blocker lasts to the end of openFor, so clearing, filling and setting the current row
    // never reach ListBox1Click; the first entry's path is therefore set by hand at the end.
    const QSignalBlocker quiet(profiles_);
    profiles_->clear();
    const bool german = main_.language() == Language::German;
    title_->setText(german ? QStringLiteral("Opl Datei laden") : QStringLiteral("Load Opl File"));
    question_->setText(main_.tableString(text::LoadQuestion));
    warningHead_->setText(main_.tableString(text::LoadWarningHead));
    warning_->setText(main_.tableString(text::LoadWarning));
    activate_->setText(main_.tableString(text::LoadCheckBox));
    load_->setText(german ? QStringLiteral("Laden") : QStringLiteral("Load"));
    cancel_->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));

    // The folders are derived anew from the program folder on each opening instead of being taken
    // over from the main window.
    const Folders folders = Folders::fromProgramFolder(main_.folders().program);
    profiles_->addItems(ListFolderEntries(folders.data, QStringLiteral("*.opl"), true, true, false));
    pluginsFolder_ = folders.plugins;
    dataFolder_ = folders.data;
    // An empty folder throws the list-index error for -1; the texts and folders set above stay as
    // they are.
    if (profiles_->count() == 0)
        throw Error(listIndexText(-1));
    profiles_->setCurrentRow(0);
    // Entries are file names, so the path is the data folder plus the entry text, e.g.
    // ".../Tesselo Files/" + "a.opl".
    selectedPath_ = dataFolder_ + profiles_->item(0)->text();
}

void LoadDialog::ListBox1Click()
{
    QListWidgetItem *entry = profiles_->selectedItems().value(0);
    if (!entry) {
        // Ctrl+click takes the selection away; one entry stays selected, so
        // that "Laden" names the file it reads as the current profile.
        entry = profiles_->currentItem();
        // With no current item either, there is nothing to choose and the previous path stays.
        if (!entry)
            return;
        // Blocked so that selecting the entry again does not call this method a second time.
        const QSignalBlocker quiet(profiles_);
        entry->setSelected(true);
    }
    selectedPath_ = dataFolder_ + entry->text();
}

void LoadDialog::fillSlotsFrom(const QString &path)
{
    // The profile is read against the main window's database and language; the read file stays in
    // loadBuffer_, and only the lamp texts go to the slots.
    SlotFill fill = lampSlotFill(path, main_.lampDatabase(), main_.language());
    loadBuffer_ = std::move(fill.file);
    main_.setSlotTexts(fill.lamps);
}

void LoadDialog::Button1Click()
{
    guarded([this] {
        // The activate item is enabled before any step that can fail, so it stays enabled even
        // when loading throws.
        main_.enableActivateItem();
        const bool activating = activate_->isChecked();
        if (activating)
            pluginListCopy(selectedPath_, pluginsFolder_);
        fillSlotsFrom(selectedPath_);
        showMessage(loadMessage(main_.language()));
        const QList<QListWidgetItem *> selected = profiles_->selectedItems();
        // The status shows the selected entry's name, or empty text when nothing is selected.
        main_.setStatusText(selected.isEmpty() ? QString() : selected.first()->text());
        if (activating) {
            // The designations are written from the slots as filled above, so they follow the
            // loaded profile.
            designationWrite(pluginsFolder_, main_.slotTexts());
            showMessage(designationMessage(main_.language()));
        }
        // A failing step before this line skips leave.
        leave();
    });
}

void LoadDialog::Button2Click() { leave(); }

void LoadDialog::Button3Click()
{
    // Only fills the slots: there is no activation and no message, and the status is left
    // unchanged.
    guarded([this] { fillSlotsFrom(selectedPath_); });
}

} // namespace veska::creator
