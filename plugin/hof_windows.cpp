/*
 * Builds the hidden hof windows. Each one gets its name, title and fixed size through one shared
 * setup step, and the editor window adds a single list that appendHofSlots fills from Windows-1252
 * slot texts.
 */
#include "plugin/hof_windows.h"

#include "common/cp1252.h"

#include <QListWidget>

namespace veska::plugin {

namespace {

void setUpHidden(QWidget *window, const QString &name, const QString &title, QSize size)
{
    window->setObjectName(name);
    window->setWindowTitle(title);
    // Closing one of these windows does not count towards quitting the QApplication, even when it
    // is the last window open.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setFixedSize(size);
}

} // namespace

HofDialog::HofDialog(Kind kind, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setUpHidden(this, kind == NewHof ? QStringLiteral("Form2") : QStringLiteral("Form3"),
                QStringLiteral("VESKA 2.0"), {320, 120});
}

HofEditorWindow::HofEditorWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setUpHidden(this, QStringLiteral("Form4"), QStringLiteral("VESKA 2.0 - Hofdaten bearbeiten"),
                {420, 320});
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(8, 8, 200, 300);
}

void HofEditorWindow::appendHofSlots(const QList<QByteArray> &names, int selected)
{
    for (const QByteArray &name : names)
        list_->addItem(fromCp1252(name));
    // A row of -1 leaves the list with no current row.
    list_->setCurrentRow(selected);
}

} // namespace veska::plugin
