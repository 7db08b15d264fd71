/*
 * Declares the Qt test sender window. It has builder helpers, slots named after the controls that
 * trigger them, pointers to the widgets the build functions create, the hidden state behind the
 * data string, and the link with its two timers. The widgets are children of the window, and the
 * pointers only look at them. The slots read the widgets and the hidden state, change that state,
 * and send through link_.
 */
#pragma once

#include "common/data_string.h"
#include "common/line_file.h"
#include "testsender/client_link.h"
#include "testsender/gauge_sweep.h"
#include "testsender/window_timer.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace veska {

// Default server port, passed to the constructor and from there to link_.open.
inline constexpr quint16 kServerPort = 44044;

// The test sender's one window (TForm1): 32 lamp boxes, seven gauge rows
// with their sweep, and the connection to the server. The program folder
// holds settings.cfg; the port is the server's.
class TestSenderWindow : public QWidget
{
    Q_OBJECT
public:
    // programFolder is where settings.cfg is read by FormCreate and written by Button6Click.
    explicit TestSenderWindow(const QString &programFolder, quint16 port = kServerPort, QWidget *parent = nullptr);

    // The test data string from what the window holds now.
    QByteArray testDataString(bool withEndTag) const;

    // One "0" or "1" text per lamp. Index k belongs to box k + 1.
    const std::array<QByteArray, kLightChannels> &lampValues() const { return lampValues_; }
    // "0" means the next all/none click checks every box, and "1" means it unchecks them.
    const QByteArray &allNoneFlag() const { return allNoneFlag_; }
    const GaugeSweep &sweep() const { return sweep_; }
    const LineFile &settingsText() const { return settings_; }

public slots:
    // Also called by the constructor, after the widgets exist.
    void FormCreate();
    // Lamp box n changed state: value text n follows it.
    void CheckBox1Click() { CheckBoxClick(1); }  void CheckBox2Click() { CheckBoxClick(2); }
    void CheckBox3Click() { CheckBoxClick(3); }  void CheckBox4Click() { CheckBoxClick(4); }
    void CheckBox5Click() { CheckBoxClick(5); }  void CheckBox6Click() { CheckBoxClick(6); }
    void CheckBox7Click() { CheckBoxClick(7); }  void CheckBox8Click() { CheckBoxClick(8); }
    void CheckBox9Click() { CheckBoxClick(9); }  void CheckBox10Click() { CheckBoxClick(10); }
    void CheckBox11Click() { CheckBoxClick(11); }  void CheckBox12Click() { CheckBoxClick(12); }
    void CheckBox13Click() { CheckBoxClick(13); }  void CheckBox14Click() { CheckBoxClick(14); }
    void CheckBox15Click() { CheckBoxClick(15); }  void CheckBox16Click() { CheckBoxClick(16); }
    void CheckBox17Click() { CheckBoxClick(17); }  void CheckBox18Click() { CheckBoxClick(18); }
    void CheckBox19Click() { CheckBoxClick(19); }  void CheckBox20Click() { CheckBoxClick(20); }
    void CheckBox21Click() { CheckBoxClick(21); }  void CheckBox22Click() { CheckBoxClick(22); }
    void CheckBox23Click() { CheckBoxClick(23); }  void CheckBox24Click() { CheckBoxClick(24); }
    void CheckBox25Click() { CheckBoxClick(25); }  void CheckBox26Click() { CheckBoxClick(26); }
    void CheckBox27Click() { CheckBoxClick(27); }  void CheckBox28Click() { CheckBoxClick(28); }
    void CheckBox29Click() { CheckBoxClick(29); }  void CheckBox30Click() { CheckBoxClick(30); }
    void CheckBox31Click() { CheckBoxClick(31); }  void CheckBox32Click() { CheckBoxClick(32); }
    void Button1Click();           // "Connect"
    void Button2Click();           // "Disconnect"
    void Button3Click();           // "Send Datastring"
    void Button4Click();           // "all /none"
    void Button5Click();           // "Start / Stop"
    void Button6Click();           // "Save settings"
    void Timer1Timer();            // sweep tick
    void Timer2Timer();            // 100 ms sender

private:
    // Shared body of the 32 CheckBoxNClick slots; box is 1 to 32.
    void CheckBoxClick(int box);
    void buildLampGroup();
    void buildGaugeGroup();
    void buildConnectionGroup();
    void send(bool withEndTag);
    // Field texts of one column in row order, as CP1252 bytes.
    GaugeSweep::Texts texts(const std::array<QLineEdit *, kGaugeChannels> &fields) const;

    QString programFolder_;
    quint16 port_;

    // Each widget pointer stays null until the matching build function runs in the constructor.
    QPushButton *sendButton_ = nullptr;
    std::array<QCheckBox *, kLightChannels> lampBoxes_{};
    QPushButton *allNoneButton_ = nullptr;
    std::array<QLineEdit *, kGaugeChannels> currentFields_{};
    std::array<QLineEdit *, kGaugeChannels> minimumFields_{};
    std::array<QLineEdit *, kGaugeChannels> maximumFields_{};
    QLineEdit *intervalField_ = nullptr;
    QPushButton *startStopButton_ = nullptr;
    QLineEdit *addressField_ = nullptr;

    // Values the window keeps out of sight.
    std::array<QByteArray, kLightChannels> lampValues_;
    // Starts as "0", so the first all/none click checks every box.
    QByteArray allNoneFlag_ = "0";
    LineFile settings_;
    GaugeSweep sweep_;

    // These are constructed after the members above, in the order link_, sweepTimer_, sendTimer_,
    // which is the order of the constructor's initializer list.
    ClientLink link_;
    WindowTimer sweepTimer_;
    WindowTimer sendTimer_;
};

} // namespace veska
