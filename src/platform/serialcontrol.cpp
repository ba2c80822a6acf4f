#include "platform/serialcontrol.h"

#include <QSerialPort>
#include <QStringList>

QString DeviceForComPort(int port)
{
    const QByteArray override = qgetenv(QStringLiteral("VELMTESKORA_COM%1").arg(port).toLatin1().constData());
    if (!override.isEmpty())
        return QString::fromLocal8Bit(override);
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

namespace {
QString describe(const QSerialPort &port, int comm)
{
    QString why;
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        why = QStringLiteral("no such device");
        break;
    case QSerialPort::PermissionError:
        why = QStringLiteral("permission denied, or the port is in use by another program");
        break;
    case QSerialPort::OpenError:
        why = QStringLiteral("the port is already open");
        break;
    default:
        why = port.errorString();
        break;
    }
    return QStringLiteral("COM%1 (%2): %3").arg(comm).arg(port.portName(), why);
}

void parseSettings(const QString &settings, qint32 &baud, QSerialPort::Parity &parity,
                   QSerialPort::DataBits &bits, QSerialPort::StopBits &stop)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = parts.size() == 4;
    if (ok)
        baud = parts[0].trimmed().toInt(&ok);
    if (ok) {
        const QString p = parts[1].trimmed().toUpper();
        if (p == QLatin1String("N"))
            parity = QSerialPort::NoParity;
        else if (p == QLatin1String("E"))
            parity = QSerialPort::EvenParity;
        else if (p == QLatin1String("O"))
            parity = QSerialPort::OddParity;
        else if (p == QLatin1String("M"))
            parity = QSerialPort::MarkParity;
        else if (p == QLatin1String("S"))
            parity = QSerialPort::SpaceParity;
        else
            ok = false;
    }
    int b = 0;
    if (ok)
        b = parts[2].trimmed().toInt(&ok);
    if (ok && b >= 5 && b <= 8)
        bits = static_cast<QSerialPort::DataBits>(b);
    else
        ok = false;
    if (ok) {
        const QString s = parts[3].trimmed();
        if (s == QLatin1String("1"))
            stop = QSerialPort::OneStop;
        else if (s == QLatin1String("1.5"))
            stop = QSerialPort::OneAndHalfStop;
        else if (s == QLatin1String("2"))
            stop = QSerialPort::TwoStop;
        else
            ok = false;
    }
    if (!ok || baud <= 0)
        throw CommError("Invalid serial settings \"" + settings.toStdString() + "\"");
}
} // namespace

MSComm::MSComm() : m_port(std::make_unique<QSerialPort>())
{
    // Qt takes no more bytes from the device while this many wait unread,
    // also while a message box runs the event loop with the port open. The
    // rest stays with the device's driver, which holds only a few KiB (a pty
    // makes the sender wait; a serial driver drops them as an overrun).
    m_port->setReadBufferSize(MaxUnreadBytes);
}

MSComm::~MSComm()
{
    if (m_port->isOpen())
        m_port->close();
}

void MSComm::setCommPort(int16_t port)
{
    if (m_port->isOpen())
        throw CommError("Port already open");
    if (port < 1 || port > 16)
        throw CommError("Invalid port number " + std::to_string(port));
    m_commPort = port;
}

void MSComm::setSettings(const QString &settings)
{
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits bits;
    QSerialPort::StopBits stop;
    parseSettings(settings, baud, parity, bits, stop); // rejects bad text up front
    m_settings = settings;
    if (m_port->isOpen())
        applySettings();
}

void MSComm::setInputLen(int16_t len)
{
    if (len < 0)
        throw CommError("Invalid InputLen");
    m_inputLen = len;
}

void MSComm::applySettings()
{
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits bits;
    QSerialPort::StopBits stop;
    parseSettings(m_settings, baud, parity, bits, stop);
    if (!m_port->setBaudRate(baud) || !m_port->setParity(parity) || !m_port->setDataBits(bits)
        || !m_port->setStopBits(stop) || !m_port->setFlowControl(QSerialPort::NoFlowControl)) {
        const std::string why = describe(*m_port, m_commPort).toStdString();
        m_port->close();
        throw CommError(why);
    }
}

void MSComm::setPortOpen(bool open)
{
    if (!open) {
        if (m_port->isOpen())
            m_port->close();
        return;
    }
    if (m_port->isOpen())
        throw CommError("Port already open");
    m_port->setPortName(DeviceForComPort(m_commPort));
    if (!m_port->open(QIODevice::ReadWrite))
        throw CommError(describe(*m_port, m_commPort).toStdString());
    applySettings();
}

bool MSComm::PortOpen() const
{
    return m_port->isOpen();
}

void MSComm::setOutput(const QString &text)
{
    if (!m_port->isOpen())
        throw CommError("Operation valid only when the port is open");
    const QByteArray bytes = text.toLatin1();
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = m_port->write(bytes.constData() + done, bytes.size() - done);
        if (n < 0)
            throw CommError(describe(*m_port, m_commPort).toStdString());
        done += n;
    }
    // Hand everything to the driver now; the text goes out as one write.
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(2000))
            throw CommError(("COM" + std::to_string(m_commPort) + ": write failed: ")
                            + m_port->errorString().toStdString());
    }
}

void MSComm::pullAvailable()
{
    // QSerialPort fills its buffer from the device only when asked; a zero
    // wait takes what the driver holds without blocking.
    while (m_port->waitForReadyRead(0)) {
    }
    checkLine();
}

void MSComm::checkLine()
{
    // A device that went away (a USB adapter pulled, a pty whose other end
    // closed) is a failure of the control, not an empty line: it reads as end
    // of file or an error, and a wait on it returns at once, so taking it for
    // "nothing yet" would spin until the reply wait runs out.
    const QSerialPort::SerialPortError error = m_port->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        const std::string why = QStringLiteral("COM%1 (%2): the line hung up or the device went away")
                                    .arg(m_commPort)
                                    .arg(m_port->portName())
                                    .toStdString();
        m_port->close();
        throw CommError(why);
    }
    if (m_port->error() == QSerialPort::TimeoutError)
        m_port->clearError();
}

QString MSComm::Input()
{
    if (!m_port->isOpen())
        throw CommError("Operation valid only when the port is open");
    pullAvailable();
    const QByteArray bytes = m_inputLen == 0 ? m_port->readAll() : m_port->read(m_inputLen);
    return QString::fromLatin1(bytes);
}

bool MSComm::WaitForInput(int msecs)
{
    if (!m_port->isOpen())
        throw CommError("Operation valid only when the port is open");
    if (m_port->bytesAvailable() > 0)
        return true;
    const bool ready = m_port->waitForReadyRead(msecs < 0 ? 0 : msecs);
    checkLine();
    return ready || m_port->bytesAvailable() > 0;
}

qint64 MSComm::BytesHeld() const
{
    return m_port->bytesAvailable();
}
