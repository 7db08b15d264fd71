#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class QListWidget;

namespace veska::plugin {

// The new hof dialog ("Form2") and the delete hof dialog ("Form3"). They are
// created at start and kept hidden; nothing opens them.
class HofDialog : public QWidget
{
    Q_OBJECT

public:
    enum Kind { NewHof, DeleteHof };
    explicit HofDialog(Kind kind, QWidget *parent = nullptr);
};

// The hof editor window ("Form4"): only its list of hof slots is used.
class HofEditorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HofEditorWindow(QWidget *parent = nullptr);

    // Appends the hof slot texts (Windows-1252) in order and selects `selected`
    // (-1: nothing).
    void appendHofSlots(const QList<QByteArray> &names, int selected);

private:
    QListWidget *list_;
};

} // namespace veska::plugin
