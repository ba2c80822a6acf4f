#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

class QSerialPort;

// A run-time failure of the serial control: a port that cannot be opened, a
// write that fails. The message says why in words a user can act on.
class CommError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The serial communications control as the configuration link uses it: six
// properties and a wait for input. The command operations work against this
// interface so that tests and fuzz targets can feed them a fake line.
class SerialControl {
public:
    virtual ~SerialControl() = default;

    virtual void setCommPort(int16_t port) = 0; // 1 to 4; only while closed
    virtual int16_t CommPort() const = 0;
    virtual void setSettings(const QString &settings) = 0; // "9600,N,8,1"
    virtual QString Settings() const = 0;
    virtual void setInputLen(int16_t len) = 0; // 0 means everything received
    virtual int16_t InputLen() const = 0;
    virtual void setPortOpen(bool open) = 0;
    virtual bool PortOpen() const = 0;
    virtual void setOutput(const QString &text) = 0; // one write, nothing added
    virtual QString Input() = 0;                     // never waits

    // Blocks until at least one byte can be read or msecs have passed; true
    // when input is there. Lets a reply wait sleep instead of spinning.
    virtual bool WaitForInput(int msecs) = 0;
};

// The device behind COMn: $VELMTESKORA_COMn when set, else /dev/ttyS(n-1).
QString DeviceForComPort(int port);

// The real control, over QSerialPort.
class MSComm : public SerialControl {
public:
    MSComm();
    ~MSComm() override;

    void setCommPort(int16_t port) override;
    int16_t CommPort() const override { return m_commPort; }
    void setSettings(const QString &settings) override;
    QString Settings() const override { return m_settings; }
    void setInputLen(int16_t len) override;
    int16_t InputLen() const override { return m_inputLen; }
    void setPortOpen(bool open) override;
    bool PortOpen() const override;
    void setOutput(const QString &text) override;
    QString Input() override;
    bool WaitForInput(int msecs) override;

    // Received bytes the control holds, not yet read. A device that sends
    // without pause cannot make it hold more than MaxUnreadBytes: beyond
    // that the control takes nothing from the device until it is read. At
    // 9600 bit/s the bound is over a minute of line, while a unit's replies
    // are a few dozen bytes.
    static constexpr qint64 MaxUnreadBytes = 64 * 1024;
    qint64 BytesHeld() const;

private:
    void applySettings();
    void pullAvailable();
    void checkLine();

    std::unique_ptr<QSerialPort> m_port;
    int16_t m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int16_t m_inputLen = 0;
};
