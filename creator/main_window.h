#pragma once

#include "common/line_file.h"
#include "creator/folders.h"
#include "creator/interface_text.h"
#include "creator/lamp_database.h"
#include "creator/profile_file.h"

#include <QLineEdit>
#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace veska::creator {

class NameDialog;
class LampEditorWindow;
class ActivationDialog;
class LoadDialog;

// A lamp slot: takes no typing, only drops; a disabled slot takes none.
class LampSlot : public QLineEdit
{
    Q_OBJECT
public:
    explicit LampSlot(QWidget *parent);

signals:
    void dropped();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The profile creator's working window: the lamp list, the 32 lamp slots,
// the status bar with the current profile and the menus.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 616;
    static constexpr int kClientHeight = 475;

    // Runs the start-up: folders, interface text table, lamp database,
    // lamp list.
    explicit MainWindow(const QString &programFolder);

    void setDialogs(NameDialog *name, LampEditorWindow *editor, ActivationDialog *activation, LoadDialog *load);

    // The load dialog does the lamp slot fill for the activation dialog too.
    LoadDialog *loadDialog() const { return loadDialog_; }
    Language language() const { return language_; }
    const Folders &folders() const { return folders_; }
    const LineFile &textTable() const { return textTable_; }
    QString tableString(TextLines lines) const;
    const LampDatabase &lampDatabase() const { return lampDatabase_; }
    ProfileBuffer &profileBuffer() { return profileBuffer_; }

    SlotTexts slotTexts() const;
    void setSlotTexts(const SlotTexts &texts);
    QString statusText() const;
    void setStatusText(const QString &text);
    void enableActivateItem();

    // Reloads the main window's copy of the lamp database.
    void reloadLampDatabase();
    void languageSwitch(Language target);

signals:
    void closing();

public slots:
    void Profilladen1Click();
    void Profilspeichern1Click();
    void Profilaktivieren1Click();
    void Beenden1Click();
    void Bearbeiten1Click();
    void Deutsch1Click();
    void Englisch1Click();
    void Button1Click();
    void Button2Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void buildWindow();
    void fillLampList(int cap);
    void dropOnSlot(LampSlot *slot);
    void setCaptionsFromTable();

    Folders folders_;
    Language language_ = Language::German;
    LineFile textTable_;
    LampDatabase lampDatabase_;
    ProfileBuffer profileBuffer_;

    QMenu *fileMenu_ = nullptr;
    QMenu *lampMenu_ = nullptr;
    QMenu *languageMenu_ = nullptr;
    QAction *loadItem_ = nullptr;
    QAction *saveItem_ = nullptr;
    QAction *activateItem_ = nullptr;
    QAction *quitItem_ = nullptr;
    QAction *editItem_ = nullptr;
    QAction *germanItem_ = nullptr;
    QAction *englishItem_ = nullptr;
    QLabel *lampListHeading_ = nullptr;
    QLabel *slotsHeading_ = nullptr;
    QListWidget *lampList_ = nullptr;
    std::array<LampSlot *, kLampSlots> slots_{};
    QLabel *status_ = nullptr;

    NameDialog *nameDialog_ = nullptr;
    LampEditorWindow *editor_ = nullptr;
    ActivationDialog *activationDialog_ = nullptr;
    LoadDialog *loadDialog_ = nullptr;
};

// Places a secondary window centred over another widget or the screen.
void centreOver(QWidget *window, const QWidget *over);

} // namespace veska::creator
