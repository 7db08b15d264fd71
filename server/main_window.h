#pragma once

#include "server/server_core.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veska {

// The server's main window: listener buttons, the six device channel rows,
// the control monitor and "save". Its creation loads the settings and starts
// listening; it stays hidden until the splash window hands over.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(const QString &programFolder, quint16 port = ServerCore::kPort, QWidget *parent = nullptr);
    ~MainWindow() override;

    ServerCore &core() { return core_; }
    // The window that closing this one closes too.
    void setSplashWindow(QWidget *splash) { splash_ = splash; }
    // The drop-down list of the port name boxes on this platform.
    static QStringList portNameChoices();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void checkBoxClick(int row);
    void showStatus();
    void showMonitor();
    void showRow(int row);
    void showSettings();

    ServerCore core_;
    QWidget *splash_ = nullptr;
    QLabel *status_ = nullptr;
    std::array<QLabel *, 6> monitor_{};       // fields 1..5
    std::array<QComboBox *, 6> portBox_{};    // by row
    std::array<QCheckBox *, 6> onOff_{};      // by row
    std::array<QLabel *, 6> rowStatus_{};     // by row
    std::array<QLineEdit *, 3> interval_{};   // Edit13, Edit14, Edit15
};

} // namespace veska
