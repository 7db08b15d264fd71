#pragma once

#include "plugin/plugin_state.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace veska::plugin {

// The plugin window (objectName "Form1"). It shows the plugin state and
// writes the user's edits back under the state lock; the plugin's other
// work runs through PluginOperations.
class PluginWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 840;
    static constexpr int kStartHeight = 237;
    static constexpr int kNormalHeight = 265;
    static constexpr int kExperimentalHeight = 624;

    PluginWindow(PluginState &state, PluginOperations &operations, QWidget *parent = nullptr);
    ~PluginWindow() override;

    // Copies the state into the fields when it changed since the last call.
    // The refresh timer calls it; tests may call it directly.
    void refreshFromState();

    // The window height: the client area, the window does not scroll.
    void setWindowHeight(int height);

public slots:
    void Button2Click();   // "connect"
    void Button9Click();   // "disconnect"
    void Button3Click();   // "save"
    void CheckBox3Click(); // "Switch experimental mode?"
    void Button1Click();   // "N"
    void FormClose();
    void FormDestroy();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct TextBinding
    {
        QLineEdit *edit;
        std::function<QByteArray &(PluginState &)> item;
    };
    struct SwitchBinding
    {
        QCheckBox *box;
        std::function<bool &(PluginState &)> item;
    };

    void buildNormalArea();
    void buildNotebook();
    QWidget *buildLightsPage();
    QWidget *buildGaugesPage();
    QWidget *buildMonitorPage();
    void buildTabOrder();
    void refreshHofSets();

    // One change of the state by the window: under the lock, then bumps the
    // revision.
    void writeState(const std::function<void(PluginState &)> &change);

    // A text field bound to one state text: it shows the text, and the
    // user's edits go back into it under the state lock.
    QLineEdit *boundEdit(QWidget *parent, const QString &name, QRect geometry,
                         std::function<QByteArray &(PluginState &)> item);
    QCheckBox *boundSwitch(QWidget *parent, const QString &name, const QString &caption,
                           QRect geometry, std::function<bool &(PluginState &)> item);

    PluginState &state_;
    PluginOperations &operations_;
    QTimer *refreshTimer_ = nullptr;
    quint64 shownRevision_ = ~quint64(0);
    bool destroyed_ = false;
    bool centred_ = false;

    QLineEdit *serverAddress_ = nullptr;
    QPushButton *connectButton_ = nullptr;
    QPushButton *disconnectButton_ = nullptr;
    QListWidget *hofSetList_ = nullptr;
    QCheckBox *hofFileSwitch_ = nullptr;
    QCheckBox *delaySwitch_ = nullptr;
    QCheckBox *printerSwitch_ = nullptr;
    QCheckBox *autoConnectSwitch_ = nullptr;
    QCheckBox *experimentalSwitch_ = nullptr;
    QTabWidget *notebook_ = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *nButton_ = nullptr;
    std::array<QLineEdit *, 4> monitor_{};
    std::vector<TextBinding> texts_;
    std::vector<SwitchBinding> switches_;
    QList<QString> shownHofSets_;
    int shownHofSet_ = -1;
};

} // namespace veska::plugin
