/*
 * Builds the lamp database editor window and ties its buttons to a LampEditor that holds its own
 * copy of the file. The fields show the current record, converted from and to Windows-1252. "-",
 * "+" and "New" only move the position, while "Save" and "Del" write the file and confirm it in a
 * message box. Cancel hands control back to the main window, which rereads the database and
 * refreshes its lamp list. openFor sets the captions for the current language on every opening.
 */
#include "creator/lamp_editor_window.h"

#include "qtshared/line_fields.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "creator/main_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veska::creator {

LampEditorWindow::LampEditorWindow(MainWindow &main)
    : SecondaryWindow(main, QStringLiteral("Form3"), 437, 295)
{
    setWindowTitle(QStringLiteral("VESKA - Die Verbindelwerk für OMSI"));
    title_ = heading(QStringLiteral("Label37"), frame(QStringLiteral("GroupBox34"), 19, 15, 398, 43),
                     QStringLiteral("Leuchtmelder verwalten"));

    QGroupBox *fieldBox = frame(QStringLiteral("GroupBox1"), 19, 64, 280, 161);
    // Each caption sits 17 pixels above its edit field inside the field box: the field at y 35
    // gets its caption at y 18.
    auto field = [fieldBox](const QString &caption, const QString &labelName, const QString &editName, int y,
                            QLabel *&label) {
        label = new QLabel(caption, fieldBox);
        label->setObjectName(labelName);
        label->setGeometry(11, y - 17, 260, 15);
        auto *edit = new QLineEdit(fieldBox);
        edit->setObjectName(editName);
        edit->setGeometry(11, y, 260, 21);
        holdWholeLines(edit);
        return edit;
    };
    english_ = field(QStringLiteral("Bezeichnung Leuchtmelder - Englisch"), QStringLiteral("Label1"),
                     QStringLiteral("Edit1"), 35, englishCaption_);
    german_ = field(QStringLiteral("Bezeichnung Leuchtmelder - Deutsch"), QStringLiteral("Label2"),
                    QStringLiteral("Edit2"), 83, germanCaption_);
    variable_ = field(QStringLiteral("Bezeichnung Variable - OMSI Skriptdatei"), QStringLiteral("Label3"),
                      QStringLiteral("Edit3"), 128, variableCaption_);

    QGroupBox *sideBox = frame(QStringLiteral("GroupBox2"), 304, 64, 113, 161);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), sideBox);
    cancel_->setObjectName(QStringLiteral("Button3"));
    cancel_->setGeometry(8, 128, 97, 25);

    QGroupBox *bottom = frame(QStringLiteral("GroupBox3"), 19, 232, 398, 43);
    QFont heavy = font();
    heavy.setWeight(QFont::Black);
    auto button = [bottom](const QString &name, const QString &text, int x, int w) {
        auto *b = new QPushButton(text, bottom);
        b->setObjectName(name);
        b->setGeometry(x, 9, w, 25);
        return b;
    };
    QPushButton *minus = button(QStringLiteral("Button1"), QStringLiteral("-"), 8, 33);
    QPushButton *plus = button(QStringLiteral("Button4"), QStringLiteral("+"), 40, 33);
    minus->setFont(heavy);
    plus->setFont(heavy);
    QPushButton *save = button(QStringLiteral("Button2"), QStringLiteral("Save"), 143, 76);
    QPushButton *fresh = button(QStringLiteral("Button5"), QStringLiteral("New"), 219, 76);
    auto *line = new QFrame(bottom);
    line->setFrameShape(QFrame::VLine);
    line->setGeometry(301, 6, 2, 31);
    QPushButton *del = button(QStringLiteral("Button6"), QStringLiteral("Del"), 307, 76);

    // With auto default, a focused button is pressed by Enter.
    for (QPushButton *b : {minus, plus, save, fresh, del, cancel_})
        b->setAutoDefault(true);
    connect(minus, &QPushButton::clicked, this, &LampEditorWindow::Button1Click);
    connect(save, &QPushButton::clicked, this, &LampEditorWindow::Button2Click);
    connect(cancel_, &QPushButton::clicked, this, &LampEditorWindow::Button3Click);
    connect(plus, &QPushButton::clicked, this, &LampEditorWindow::Button4Click);
    connect(fresh, &QPushButton::clicked, this, &LampEditorWindow::Button5Click);
    connect(del, &QPushButton::clicked, this, &LampEditorWindow::Button6Click);
    guarded([this] { FormCreate(); });
}

void LampEditorWindow::FormCreate()
{
    // The editor loads its own copy of the database here; if the load throws, showRecord is
    // skipped and the fields stay empty.
    editor_.create(main_.folders().data + QStringLiteral("OPL Content.db"));
    showRecord();
}

void LampEditorWindow::showRecord()
{
    const LampEditor::Record r = editor_.record();
    english_->setText(fromCp1252(r[0]));
    german_->setText(fromCp1252(r[1]));
    variable_->setText(fromCp1252(r[2]));
}

void LampEditorWindow::openFor()
{
    open(true);
    const bool german = main_.language() == Language::German;
    title_->setText(german ? QStringLiteral("Leuchtmelder verwalten") : QStringLiteral("manage indicator"));
    englishCaption_->setText(german ? QStringLiteral("Bezeichnung Leuchtmelder - Englisch")
                                    : QStringLiteral("name indicator lights - english"));
    germanCaption_->setText(german ? QStringLiteral("Bezeichnung Leuchtmelder - Deutsch")
                                   : QStringLiteral("name indicator lights - german"));
    variableCaption_->setText(german ? QStringLiteral("Bezeichnung Variable - OMSI Skriptdatei")
                                     : QStringLiteral("name variable - OMSI script file"));
    cancel_->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
}

void LampEditorWindow::Button1Click()
{
    // At the first record previous returns false and the fields keep their text.
    if (editor_.previous())
        showRecord();
}

void LampEditorWindow::Button4Click()
{
    // next always returns the current record; at the end of the data it stays put and the fields
    // are refilled with the same record.
    editor_.next();
    showRecord();
}

void LampEditorWindow::Button5Click()
{
    // The English field as it reads now, not the stored record, decides whether the search starts;
    // with an empty field nothing moves and nothing is shown.
    if (editor_.newRecord(toCp1252Bytes(english_->text())))
        showRecord();
}

void LampEditorWindow::Button2Click()
{
    guarded([this] {
        // The three fields replace the current record's lines, and the whole copy is written; a
        // failing write skips the message.
        editor_.save({toCp1252Bytes(english_->text()), toCp1252Bytes(german_->text()), toCp1252Bytes(variable_->text())});
        showMessage(QStringLiteral("Änderungen wurden übernommen."));
    });
}

void LampEditorWindow::Button6Click()
{
    guarded([this] {
        // remove writes before it moves, so showRecord shows the record before the deleted one,
        // or, at the first record, what now fills that place.
        editor_.remove();
        showRecord();
        showMessage(QStringLiteral("Datensatz wurde gelöscht."));
    });
}

void LampEditorWindow::Button3Click()
{
    guarded([this] {
        // Enabled first: if a later step throws, the main window takes input again while this
        // window stays shown.
        main_.setEnabled(true);
        main_.reloadLampDatabase();
        const Language before = main_.language();
        // Switching to the other language and back rebuilds captions, slots and lamp list from the
        // reloaded database; the first switch resets the slots to the free text.
        main_.languageSwitch(before == Language::German ? Language::English : Language::German);
        main_.languageSwitch(before);
        hide();
    });
}

} // namespace veska::creator
