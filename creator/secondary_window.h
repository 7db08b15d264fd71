#pragma once

#include <QFont>
#include <QWidget>

class QGroupBox;
class QLabel;

namespace veska::creator {

class MainWindow;

// The text face of the program's windows: MS Sans Serif, 11 px high, or the
// platform's sans-serif where it is missing.
QFont windowFont();

// A dialog of the profile creator: created at start, shown without
// waiting while the main window is disabled, left only through its own
// buttons (no close box), hidden so that its state carries over.
class SecondaryWindow : public QWidget
{
    Q_OBJECT
public:
    SecondaryWindow(MainWindow &main, const QString &name, int clientWidth, int clientHeight);

protected:
    // Shows the window, centred over the main window or the screen, and
    // disables the main window.
    void open(bool overMain);
    // Enables the main window and hides this one.
    void leave();
    void closeEvent(QCloseEvent *event) override;

    // A white frame without caption, as the dialogs' boxes are.
    QGroupBox *frame(const QString &name, int x, int y, int w, int h, QWidget *parent = nullptr);
    // The centred heading inside a header frame.
    QLabel *heading(const QString &name, QWidget *frame, const QString &text);

    MainWindow &main_;
};

} // namespace veska::creator
