/*
 * Routes a program's error and message boxes either to an installed sink or to real Qt message
 * boxes, with the caption taken from a title stored once per process by setProgramTitle.
 * installMessageBoxes swaps the sink and hands back the old one, so RecordingBoxes installs itself
 * in its constructor and puts the previous sink back in its destructor; nested recorders must
 * therefore end in reverse order. Without a QApplication, or when called off its thread, a box
 * becomes one line on stderr instead.
 */
#include "qtshared/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

namespace veska {
inline namespace qt {
namespace {

QString &titleStore()
{
    static QString title;
    return title;
}

MessageBoxes *&currentSink()
{
    static MessageBoxes *sink = nullptr;
    return sink;
}

void realBox(bool isError, const QString &caption, const QString &text, BoxMode mode)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return;
    }
    auto *box = new QMessageBox(isError ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text,
                                QMessageBox::Ok, QApplication::activeWindow());
    // With WA_DeleteOnClose the box frees itself once closed, which the non-modal path needs
    // because nothing keeps the pointer after show().
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == BoxMode::Modal) {
        box->exec();
    } else {
        box->setModal(false);
        box->show();
    }
}

} // namespace

void setProgramTitle(const QString &title) { titleStore() = title; }
QString programTitle() { return titleStore(); }

MessageBoxes *installMessageBoxes(MessageBoxes *boxes)
{
    MessageBoxes *old = currentSink();
    currentSink() = boxes;
    return old;
}

void showError(const QString &text, BoxMode mode)
{
    // Only errors pass through withFullStop; showMessage leaves its text exactly as given.
    const QString shown = QString::fromStdString(withFullStop(text.toStdString()));
    if (MessageBoxes *sink = currentSink())
        sink->error(programTitle(), shown, mode);
    else
        realBox(true, programTitle(), shown, mode);
}

void showMessage(const QString &text, BoxMode mode)
{
    if (MessageBoxes *sink = currentSink())
        sink->message(programTitle(), text, mode);
    else
        realBox(false, programTitle(), text, mode);
}

RecordingBoxes::RecordingBoxes() : previous_(installMessageBoxes(this)) {}
RecordingBoxes::~RecordingBoxes() { installMessageBoxes(previous_); }

void RecordingBoxes::error(const QString &caption, const QString &text, BoxMode mode)
{
    boxes.append({true, caption, text, mode});
}

void RecordingBoxes::message(const QString &caption, const QString &text, BoxMode mode)
{
    boxes.append({false, caption, text, mode});
}

QStringList RecordingBoxes::errors() const
{
    QStringList out;
    // Keeps the recorded order, so each list follows the order in which the boxes arrived.
    for (const Box &b : boxes)
        if (b.isError)
            out << b.text;
    return out;
}

QStringList RecordingBoxes::messages() const
{
    QStringList out;
    for (const Box &b : boxes)
        if (!b.isError)
            out << b.text;
    return out;
}

} // namespace qt
} // namespace veska
