#pragma once

#include "creator/secondary_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace veska::creator {

// Asks for the name a filled profile buffer is saved under.
class NameDialog : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit NameDialog(MainWindow &main);

    // Shows the dialog with its texts from the interface text table.
    void openFor();

public slots:
    void Button1Click();
    void Button2Click();

private:
    void FormCreate() {}

    QLabel *title_;
    QLabel *instruction_;
    QLineEdit *name_;
    QPushButton *save_;
    QPushButton *cancel_;
};

} // namespace veska::creator
