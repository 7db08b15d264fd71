#pragma once

#include "creator/secondary_window.h"

class QLabel;
class QPushButton;

namespace veska::creator {

class LoadDialog;

// Asks whether the current profile becomes the simulator's plugin list and
// the plugin's light designations.
class ActivationDialog : public SecondaryWindow
{
    Q_OBJECT
public:
    ActivationDialog(MainWindow &main, LoadDialog &load);

    void openFor();

public slots:
    void Button1Click();
    void Button2Click();

private:
    LoadDialog &load_;
    QLabel *title_;
    QLabel *question_;
    QLabel *warningHead_;
    QLabel *warning_;
    QPushButton *cancel_;
};

} // namespace veska::creator
