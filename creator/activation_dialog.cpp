/*
 * Builds a fixed-layout window that asks whether to activate the current profile, and on Ok
 * carries that profile out to the simulator's plugins folder. The constructor only lays out labels
 * and buttons with empty texts. openFor opens the window and then sets every text, so the language
 * is read anew on each opening. Ok copies the profile's plugin list, refills the load dialog's
 * slots from it, writes the designations and reports each step in a message box before leaving.
 */
#include "creator/activation_dialog.h"

#include "common/error.h"
#include "qtshared/message_box.h"
#include "creator/load_dialog.h"
#include "creator/main_window.h"
#include "creator/profile_activation.h"
#include "creator/profile_loading.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace veska::creator {

ActivationDialog::ActivationDialog(MainWindow &main) : SecondaryWindow(main, QStringLiteral("Form5"), 332, 223)
{
    setWindowTitle(QString());
    title_ = heading(QStringLiteral("Label37"), frame(QStringLiteral("GroupBox34"), 19, 15, 294, 43), QString());

    QFont gothic(QStringLiteral("Century Gothic"));
    gothic.setPixelSize(11);
    // Every body label shares one word-wrapping, top-left layout in 11-pixel Century Gothic, and
    // the lambda copies that font into each label.
    auto label = [this, &gothic](const QString &name, int x, int y, int w, int h) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFont(gothic);
        return l;
    };
    question_ = label(QStringLiteral("Label2"), 24, 69, 287, 28);
    warningHead_ = label(QStringLiteral("Label1"), 24, 108, 125, 18);
    // The caution heading swaps the shared font back for the window's own and takes red bold from
    // the style sheet.
    warningHead_->setFont(font());
    warningHead_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    warning_ = label(QStringLiteral("Label3"), 24, 127, 289, 42);

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(70, 181, 100, 26);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("Button2"));
    cancel_->setGeometry(169, 181, 100, 26);
    for (QPushButton *b : {ok, cancel_})
        b->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &ActivationDialog::Button1Click);
    connect(cancel_, &QPushButton::clicked, this, &ActivationDialog::Button2Click);
}

void ActivationDialog::openFor()
{
    open(true);
    // Only German chooses the German texts; any other language reads English.
    const bool german = main_.language() == Language::German;
    title_->setText(german ? QStringLiteral("Profil für OMSI aktivieren") : QStringLiteral("activate the profile for OMSI"));
    question_->setText(german ? QStringLiteral("Möchten Sie das aktuelle Profil für OMSI aktivieren?")
                              : QStringLiteral("Would you like to activate the current profile for OMSI?"));
    warningHead_->setText(german ? QStringLiteral("Vorsicht!") : QStringLiteral("Caution!"));
    warning_->setText(german ? QStringLiteral("Sollte eine OPL bereits im Verzeichnis Plugins liegen, wird diese "
                                              "überschrieben!")
                             : QStringLiteral("Should OPL are already in the directory plugins, it will be overwritten!"));
    cancel_->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
}

void ActivationDialog::Button1Click()
{
    guarded([this] {
        // A name typed with "\" was saved into a subfolder.
        const QString profile = main_.folders().data + QString(main_.statusText()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The steps run in this order: the plugin list is copied first, then the load dialog takes
        // its slots from the same profile, and only after that are the main window's slot texts
        // written as designations, each step followed by its message.
        pluginListCopy(profile, main_.folders().plugins);
        main_.loadDialog()->fillSlotsFrom(profile);
        showMessage(loadMessage(main_.language()));
        designationWrite(main_.folders().plugins, main_.slotTexts());
        showMessage(designationMessage(main_.language()));
        leave();
    });
}

void ActivationDialog::Button2Click() { leave(); }

} // namespace veska::creator
