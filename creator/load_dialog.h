#pragma once

#include "common/line_file.h"
#include "creator/secondary_window.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace veska::creator {

// Lists the profile files of the data folder and loads the chosen one into
// the lamp slots, activating it on the way while its box is ticked.
class LoadDialog : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit LoadDialog(MainWindow &main);

    void openFor();
    // The lamp slot fill from a profile file; shows nothing.
    void fillSlotsFrom(const QString &path);
    QString selectedPath() const { return selectedPath_; }

public slots:
    void ListBox1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void FormCreate() {}

    QLabel *title_;
    QLabel *question_;
    QLabel *warningHead_;
    QLabel *warning_;
    QCheckBox *activate_;
    QListWidget *profiles_;
    QPushButton *load_;
    QPushButton *cancel_;

    QString pluginsFolder_;                  // Edit1
    QString dataFolder_;                     // Edit2
    QString selectedPath_ = QStringLiteral("Edit3");   // Edit3, the form's text until a first selection
    LineFile loadBuffer_;                    // Memo1
};

} // namespace veska::creator
