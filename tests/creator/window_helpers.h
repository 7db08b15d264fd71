/*
 * Helpers for the creator window tests: they find named children of a main window, read their
 * texts, trigger actions, click buttons, and replay a drag from the lamp list onto a slot. Every
 * lookup goes by object name and ends the run through qFatal when the name is missing, so a test
 * never goes on with a null widget. Run writes the standard installation before it builds the
 * program on it. Its cfgLine and pluginList read VESKA.cfg and VESKA.opl back from the
 * installation's plugins folder.
 */
#pragma once

#include "qtshared/message_box.h"
#include "creator/tesselo.h"
#include "creator_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

template<typename T>
T *child(QObject *parent, const char *name)
{
    // findChild searches all descendants, not only direct children.
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline QString textOf(QObject *parent, const char *name)
{
    // The casts are tried in order: label, line edit, any button, action, then menu title. An
    // object that is absent or of another kind falls through to qFatal.
    QObject *o = parent->findChild<QObject *>(QLatin1String(name));
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    qFatal("no text holder %s", name);
}

// Slots are objects named Edit1, Edit2 and so on; k = 3 reads "Edit3".
inline QString slotText(veska::creator::MainWindow *main, int k)
{
    return textOf(main, qPrintable(QStringLiteral("Edit%1").arg(k)));
}

inline QStringList listEntries(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline void trigger(veska::creator::MainWindow *main, const char *action)
{
    child<QAction>(main, action)->trigger();
}

inline void click(QWidget *window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// Drags the lamp list's selected entries onto a slot as the platform does:
// enter, and drop where the enter was accepted. Returns the acceptance and
// gives the action the drop ended with (a move makes the list drop the
// dragged entry).
inline bool dragOnto(veska::creator::MainWindow *main, int slot, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     Qt::DropAction *action = nullptr)
{
    auto *list = child<QListWidget>(main, "ListBox2");
    QWidget *target = child<QWidget>(main, qPrintable(QStringLiteral("Edit%1").arg(slot)));
    // With no mime data from the model, an empty QMimeData is used, so both events still carry an
    // object.
    QMimeData *mime = list->model()->mimeData(list->selectionModel()->selectedIndexes());
    if (!mime)
        mime = new QMimeData;
    // The events land at the target's centre; a 100 by 20 widget gets the point (50, 10).
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), possible, mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    // The drop is sent only when the enter was accepted, and its own acceptance becomes the
    // result.
    bool accepted = enter.isAccepted();
    if (accepted) {
        QDropEvent drop(at, possible, mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &drop);
        accepted = drop.isAccepted();
        if (action)
            *action = drop.dropAction();
    }
    // The mime data is deleted here, once both events are done with it.
    delete mime;
    return accepted;
}

inline void selectLamp(veska::creator::MainWindow *main, const QString &name)
{
    auto *list = child<QListWidget>(main, "ListBox2");
    // Only an exact match counts, and the first of several becomes current.
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no lamp %s", qPrintable(name));
    list->setCurrentItem(found.first());
}

// One run of the program on the standard installation, boxes recorded.
struct Run
{
    veska::RecordingBoxes boxes;
    Installation inst;
    std::unique_ptr<veska::creator::Tesselo> t;
    veska::creator::MainWindow *m = nullptr;

    // With startNow false, a test can change the installation before it calls start itself.
    explicit Run(bool startNow = true)
    {
        inst.writeStandard();
        if (startNow)
            start();
    }
    void start()
    {
        // Each call builds a new Tesselo and replaces the old one. m points into t and holds only
        // as long as t does.
        t = std::make_unique<veska::creator::Tesselo>(inst.program);
        m = t->main.get();
    }
    QByteArray cfgLine(int i) const
    {
        // Splits VESKA.cfg into lines and returns line i as bytes.
        return veska::toByteArray(
            veska::LineFile::fromBytes(veska::bytesView(Installation::read(inst.plugins + QStringLiteral("VESKA.cfg")))).line(i));
    }
    QByteArray pluginList() const { return Installation::read(inst.plugins + QStringLiteral("VESKA.opl")); }
};
