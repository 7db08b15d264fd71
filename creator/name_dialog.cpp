/*
 * Builds the name dialog and saves the profile buffer under the name typed into it. The
 * constructor lays out German default texts, and openFor replaces them from the main window's
 * interface text table each time the dialog is shown. Save writes the buffer into the data folder
 * through profilePath, then leaves the dialog and names the file in the status bar. Cancel only
 * leaves the dialog and reports the abort.
 */
#include "creator/name_dialog.h"

#include "qtshared/message_box.h"
#include "creator/interface_text.h"
#include "creator/main_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veska::creator {

NameDialog::NameDialog(MainWindow &main) : SecondaryWindow(main, QStringLiteral("Form2"), 336, 210)
{
    // The title bar stays blank; the heading label carries the dialog's name instead.
    setWindowTitle(QString());
    title_ = heading(QStringLiteral("Label37"), frame(QStringLiteral("GroupBox34"), 19, 15, 294, 43),
                     QStringLiteral("OPL Datei erstellen"));

    instruction_ = new QLabel(QStringLiteral("Bitte geben Sie einen Namen für die zu erstellende Opl Datei ein. "
                                             "Bestätigen Sie Ihre Eingabe danach mit Speichern."),
                              this);
    instruction_->setObjectName(QStringLiteral("Label2"));
    instruction_->setGeometry(24, 69, 287, 50);
    instruction_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    instruction_->setWordWrap(true);

    save_ = new QPushButton(QStringLiteral("Speichern"), this);
    save_->setObjectName(QStringLiteral("Button1"));
    save_->setGeometry(70, 168, 100, 25);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("Button2"));
    cancel_->setGeometry(166, 168, 100, 25);
    for (QPushButton *b : {save_, cancel_})
        b->setAutoDefault(true);   // Enter presses the focused button only

    QGroupBox *nameBox = frame(QStringLiteral("GroupBox1"), 19, 128, 294, 28);
    // The field sits 6,4 inside the frame at 19,128, so it lands at 25,132 in the dialog. Its
    // frame is turned off so that the group box draws the border.
    name_ = new QLineEdit(QStringLiteral("Enter name"), nameBox);
    name_->setObjectName(QStringLiteral("Edit11"));
    name_->setFrame(false);
    name_->setGeometry(6, 4, 282, 20);

    // Tab order runs save, cancel, name.
    setTabOrder(save_, cancel_);
    setTabOrder(cancel_, name_);
    connect(save_, &QPushButton::clicked, this, &NameDialog::Button1Click);
    connect(cancel_, &QPushButton::clicked, this, &NameDialog::Button2Click);
    FormCreate();
}

void NameDialog::openFor()
{
    // The dialog is centred over the screen rather than the main window. The texts are set after
    // showing, so a language switch made since the last opening takes effect.
    open(false);
    name_->setFocus();
    name_->selectAll();
    instruction_->setText(main_.tableString(text::NameInstruction));
    save_->setText(main_.tableString(text::NameSave));
    cancel_->setText(main_.tableString(text::NameCancel));
    title_->setText(main_.tableString(text::NameTitle));
}

void NameDialog::Button1Click()
{
    guarded([this] {
        const QString name = name_->text();
        // If the save throws, the steps after it in this lambda are skipped, so the dialog stays
        // open and the status bar and activate item are left unchanged.
        main_.profileBuffer().save(profilePath(main_.folders().data, name));
        leave();
        // The status bar shows the typed name plus the extension: "Bus1" shows as "Bus1.opl", even
        // where the name leads into a subfolder.
        main_.setStatusText(name + QStringLiteral(".opl"));
        main_.enableActivateItem();
    });
}

void NameDialog::Button2Click()
{
    leave();
    // The abort message is chosen by the current language, not taken from the text table.
    main_.setStatusText(main_.language() == Language::German ? QStringLiteral("Verarbeitung wurde abgebrochen")
                                                             : QStringLiteral("aborted processing"));
}

} // namespace veska::creator
