#pragma once
// The real serial control on a unit simulator's pty, for suites that link the
// simulator.
#include "fakecomm.h"
#include "platform/serialcontrol.h"
#include "unitsimulator.h"

#include <QElapsedTimer>
#include <QStringList>

// The real control on the simulator's pty, with the attempt time on a fake
// clock: when the unit has handled every byte sent, is idle and everything it
// sent has been read, or it has gone away, nothing more can come, so a wait
// jumps to its end at once instead of sleeping through it. Records what the
// line saw.
class SimLine : public SerialControl {
public:
    SimLine(velmsim::UnitSimulator &unit, FakeClock &clock) : m_unit(&unit), m_clock(clock) {}

    // The unit now at the far end: another port chosen, the same control.
    void SetUnit(velmsim::UnitSimulator &unit)
    {
        m_unit = &unit;
        m_written = unit.BytesHandled();
        m_read = unit.BytesSent();
    }

    QStringList Events; // "open", "close", "out:<text>"

    void setCommPort(int16_t port) override { m_real.setCommPort(port); }
    int16_t CommPort() const override { return m_real.CommPort(); }
    void setSettings(const QString &s) override { m_real.setSettings(s); }
    QString Settings() const override { return m_real.Settings(); }
    void setInputLen(int16_t len) override { m_real.setInputLen(len); }
    int16_t InputLen() const override { return m_real.InputLen(); }
    void setPortOpen(bool open) override
    {
        const bool was = m_real.PortOpen();
        m_real.setPortOpen(open);
        if (was != open)
            Events << QString::fromLatin1(open ? "open" : "close");
    }
    bool PortOpen() const override { return m_real.PortOpen(); }
    void setOutput(const QString &text) override
    {
        m_real.setOutput(text);
        m_written += uint64_t(text.size());
        Events << QStringLiteral("out:") + text;
    }
    QString Input() override
    {
        const QString got = m_real.Input();
        m_read += uint64_t(got.size());
        return got;
    }
    bool WaitForInput(int msecs) override
    {
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < 20000) {
            if (m_real.WaitForInput(5))
                return true;
            // Read before HungUp(): a unit that goes away does so before it
            // counts the last byte as handled.
            const bool settled =
                m_unit->BytesHandled() == m_written && m_unit->Idle() && m_unit->BytesSent() == m_read;
            if (m_unit->HungUp()) {
                // The line closes now, if it has not yet: the control sees it
                // as soon as it has.
                if (m_real.WaitForInput(msecs))
                    return true;
                m_clock.Advance(uint64_t(msecs));
                return false;
            }
            if (settled) {
                m_clock.Advance(uint64_t(msecs));
                return false;
            }
        }
        throw CommError("the simulated line never settled");
    }

private:
    velmsim::UnitSimulator *m_unit;
    FakeClock &m_clock;
    MSComm m_real;
    uint64_t m_written = 0;
    uint64_t m_read = 0;
};

