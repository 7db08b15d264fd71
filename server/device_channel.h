#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSerialPort>
#include <QString>

namespace veska {

// One serial port behind a device channel: 115200 8N1, no handshake, DTR
// and RTS held low, opened for this program alone, written synchronously.
class DeviceChannel
{
public:
    DeviceChannel();
    DeviceChannel(const DeviceChannel &) = delete;
    DeviceChannel &operator=(const DeviceChannel &) = delete;

    // Throws "Unable to open com port (Error: %d)" with a Windows code.
    void open(const QString &portName);
    // Closing a port that is not open does nothing.
    void close();
    bool isOpen() const { return port_.isOpen(); }

    // Writes the bytes as they are and returns once the system has taken
    // them or the time-out (100 ms a byte plus 1000 ms) has passed; what is
    // left then is dropped. Throws "Port Not Open" or "WriteFile function
    // failed (Error: %d)".
    void write(QByteArrayView bytes);

    static int writeTimeoutMs(qsizetype bytes) { return int(qMin<qsizetype>(bytes, 20'000'000) * 100 + 1000); }
    // Windows system codes for the port's failures, so messages read the
    // same on every platform.
    static int openErrorCode(QSerialPort::SerialPortError error);
    static int writeErrorCode(QSerialPort::SerialPortError error);

private:
    QSerialPort port_;
};

} // namespace veska
