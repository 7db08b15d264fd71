#pragma once

#include "creator/lamp_editor.h"
#include "creator/secondary_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace veska::creator {

// Shows one lamp record at a time and writes each change to the file.
class LampEditorWindow : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit LampEditorWindow(MainWindow &main);

    void openFor();

public slots:
    void Button1Click();   // "-"
    void Button2Click();   // "Save"
    void Button3Click();   // "Abbrechen"
    void Button4Click();   // "+"
    void Button5Click();   // "New"
    void Button6Click();   // "Del"

private:
    void FormCreate();
    void showRecord();

    LampEditor editor_;
    QLabel *title_;
    QLabel *englishCaption_;
    QLabel *germanCaption_;
    QLabel *variableCaption_;
    QLineEdit *english_;
    QLineEdit *german_;
    QLineEdit *variable_;
    QPushButton *cancel_;
};

} // namespace veska::creator
