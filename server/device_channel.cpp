/*
 * Drives one serial port through QSerialPort: the constructor fixes the line settings, open and
 * close manage the port, and write sends bytes and waits for them under a deadline that grows with
 * their size. The two mapping functions turn Qt's port errors into Windows system codes. Each
 * operation clears the port's error state around its work, so a failure reads only its own error.
 */
#include "server/device_channel.h"

#include "common/error.h"

#include <QDeadlineTimer>

namespace veska {

DeviceChannel::DeviceChannel()
{
    port_.setBaudRate(QSerialPort::Baud115200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(1024);
}

int DeviceChannel::openErrorCode(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return 2;   // ERROR_FILE_NOT_FOUND
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError: return 5;              // ERROR_ACCESS_DENIED: also "in use"
    case QSerialPort::UnsupportedOperationError: return 87; // ERROR_INVALID_PARAMETER
    case QSerialPort::ResourceError: return 1167;       // ERROR_DEVICE_NOT_CONNECTED
    default: return 31;                                 // ERROR_GEN_FAILURE
    }
}

int DeviceChannel::writeErrorCode(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError: return 22;         // ERROR_BAD_COMMAND: the device has gone
    case QSerialPort::WriteError: return 1117;          // ERROR_IO_DEVICE
    case QSerialPort::PermissionError: return 5;
    default: return 31;
    }
}

void DeviceChannel::open(const QString &portName)
{
    if (port_.isOpen())
        port_.close();
    port_.setPortName(portName);
    // The baud rate is set again along with the name, so each open runs at 115200 whatever was set
    // before.
    port_.setBaudRate(QSerialPort::Baud115200);
    // This clear lets openErrorCode read only this attempt's error, and the clear after a failure
    // keeps that error from reaching the next call.
    port_.clearError();
    // An empty name would make Qt open "/dev/": refuse it as the system would.
    if (portName.isEmpty() || !port_.open(QIODevice::WriteOnly)) {
        const int code = portName.isEmpty() ? 2 : openErrorCode(port_.error());
        port_.clearError();
        throw Error("Unable to open com port (Error: " + std::to_string(code) + ")");
    }
    // A pseudo-terminal refuses the modem line ioctls; the lines stay as they are.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    // This clears any error left by the DTR or RTS change, so open still succeeds where those
    // lines cannot be set.
    port_.clearError();
}

void DeviceChannel::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

void DeviceChannel::write(QByteArrayView bytes)
{
    if (!port_.isOpen())
        throw Error("Port Not Open");
    if (bytes.isEmpty())
        return;
    port_.clearError();
    // Every write failure goes through here. The code is read before the error is cleared, and
    // unsent output is discarded so none of a failed write goes out later.
    const auto fail = [this] {
        const int code = writeErrorCode(port_.error());
        port_.clear(QSerialPort::Output);
        port_.clearError();
        throw Error("WriteFile function failed (Error: " + std::to_string(code) + ")");
    };
    if (port_.write(bytes.data(), bytes.size()) != bytes.size())
        fail();
    // Example: 10 bytes give 10 × 100 + 1000 = 2000 ms. The cap on the byte count keeps the
    // largest value, 2,000,001,000 ms, within an int.
    QDeadlineTimer deadline(writeTimeoutMs(bytes.size()));
    while (port_.bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        // A wait that returns false with no error and time still left just loops and waits again.
        if (left <= 0 || !port_.waitForBytesWritten(int(left))) {
            const QSerialPort::SerialPortError error = port_.error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                fail();
            if (deadline.hasExpired() || error == QSerialPort::TimeoutError) {
                // Timed out: what the port has not taken is dropped.
                port_.clear(QSerialPort::Output);
                port_.clearError();
                return;
            }
        }
    }
}

} // namespace veska
