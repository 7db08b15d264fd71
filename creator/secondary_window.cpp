/*
 * Gives the profile creator's dialogs their shared frame. Each dialog is a parentless, fixed-size
 * white window that holds a reference to the main window. Showing a dialog disables the main
 * window, and leaving it enables the main window again and hides the dialog. The frame and heading
 * helpers build the boxed header that every dialog uses.
 */
#include "creator/secondary_window.h"

#include "creator/main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

namespace veska::creator {

SecondaryWindow::SecondaryWindow(MainWindow &main, const QString &name, int clientWidth, int clientHeight)
    // A title bar without buttons: no system menu, no close box.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), main_(main)
{
    setObjectName(name);
    setFixedSize(clientWidth, clientHeight);
    // The background must be filled automatically, or the white palette colour set below would not
    // be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(windowFont());
}

QFont windowFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

void SecondaryWindow::open(bool overMain)
{
    // A null target centres the window over the screen.
    centreOver(this, overMain ? &main_ : nullptr);
    show();
    activateWindow();
    main_.setEnabled(false);
}

void SecondaryWindow::leave()
{
    main_.setEnabled(true);
    hide();
}

void SecondaryWindow::closeEvent(QCloseEvent *event)
{
    // No close box: the window system's close request is refused, the
    // program's own hide goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

QGroupBox *SecondaryWindow::frame(const QString &name, int x, int y, int w, int h, QWidget *parent)
{
    // A frame without an explicit parent goes onto the dialog itself.
    auto *box = new QGroupBox(parent ? parent : this);
    box->setObjectName(name);
    box->setGeometry(x, y, w, h);
    return box;
}

QLabel *SecondaryWindow::heading(const QString &name, QWidget *frame, const QString &text)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(name);
    // The label spans the frame's width less one pixel at y 13: in a 294-wide frame it is 293
    // wide.
    label->setGeometry(0, 13, frame->width() - 1, 20);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Century Gothic"));
    font.setPixelSize(16);
    label->setFont(font);
    return label;
}

} // namespace veska::creator
