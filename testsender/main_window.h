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

inline constexpr quint16 kServerPort = 44044;

// The test sender's one window (TForm1): 32 lamp boxes, seven gauge rows
// with their sweep, and the connection to the server. The program folder
// holds settings.cfg; the port is the server's.
class TestSenderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TestSenderWindow(const QString &programFolder, quint16 port = kServerPort, QWidget *parent = nullptr);

    // The test data string from what the window holds now.
    QByteArray testDataString(bool withEndTag) const;

    const std::array<QByteArray, kLightChannels> &lampValues() const { return lampValues_; }
    const QByteArray &allNoneFlag() const { return allNoneFlag_; }
    const GaugeSweep &sweep() const { return sweep_; }
    const LineFile &settingsText() const { return settings_; }

public slots:
    void FormCreate();
    void CheckBoxClick(int box);   // the family CheckBox1Click … CheckBox32Click, box 1 to 32
    void Button1Click();           // "Connect"
    void Button2Click();           // "Disconnect"
    void Button3Click();           // "Send Datastring"
    void Button4Click();           // "all /none"
    void Button5Click();           // "Start / Stop"
    void Button6Click();           // "Save settings"
    void Timer1Timer();            // sweep tick
    void Timer2Timer();            // 100 ms sender

private:
    void buildLampGroup();
    void buildGaugeGroup();
    void buildConnectionGroup();
    void send(bool withEndTag);
    GaugeSweep::Texts texts(const std::array<QLineEdit *, kGaugeChannels> &fields) const;

    QString programFolder_;
    quint16 port_;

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
    QByteArray allNoneFlag_ = "0";
    LineFile settings_;
    GaugeSweep sweep_;

    ClientLink link_;
    WindowTimer sweepTimer_;
    WindowTimer sendTimer_;
};

} // namespace veska
