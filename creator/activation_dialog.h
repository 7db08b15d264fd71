#pragma once

#include "creator/secondary_window.h"

class QLabel;
class QPushButton;

namespace veska::creator {

// Asks whether the current profile becomes the simulator's plugin list and
// the plugin's light designations.
class ActivationDialog : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit ActivationDialog(MainWindow &main);

    void openFor();

public slots:
    void Button1Click();
    void Button2Click();

private:
    QLabel *title_;
    QLabel *question_;
    QLabel *warningHead_;
    QLabel *warning_;
    QPushButton *cancel_;
};

} // namespace veska::creator
