#pragma once
#include "platform/serialcontrol.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <map>

// A fake tick counter, installed for the life of the object. Time moves only
// when a test or a fake port moves it.
class FakeClock {
public:
    // start: the counter's first reading, so a test can put a wrap ahead.
    explicit FakeClock(uint32_t start = 0);
    ~FakeClock();
    uint32_t Now() const { return static_cast<uint32_t>(m_start + m_elapsed); }
    // Milliseconds since the clock was made; never wraps.
    uint64_t Elapsed() const { return m_elapsed; }
    void Advance(uint64_t ms) { m_elapsed += ms; }

private:
    uint32_t m_start;
    uint64_t m_elapsed = 0;
};

// A scripted serial line on the fake clock. Bytes arrive at given times;
// each write to Output is recorded and may trigger the next scripted reply.
// WaitForInput moves the clock to the next arrival (or by the whole wait).
class FakeComm : public SerialControl {
public:
    explicit FakeComm(FakeClock &clock) : m_clock(clock) {}

    // Bytes that arrive at a time on the clock (ms since it was made).
    void Arrive(uint64_t at, const QByteArray &bytes);
    // The n-th Output (from 0) is answered with Replies[n], ReplyDelay ms later.
    QList<QByteArray> Replies;
    uint32_t ReplyDelay = 0;
    // Every Input call moves the clock on by this much (a flood needs it).
    uint32_t MsPerInput = 0;
    // Input throws a CommError on this call (1-based); 0 never.
    int ThrowOnInput = 0;
    // Open fails with a CommError, as for a missing device.
    bool FailOpen = false;

    // What the line saw.
    QStringList Outputs;
    QList<uint64_t> OutputTimes; // clock's Elapsed() at each Output
    QStringList Events; // "open", "close", "out:<text>" in order
    QList<int16_t> InputLenAtInput;
    int InputCalls = 0;
    int WaitCalls = 0;
    int Pending() const; // bytes arrived or scheduled, not yet read

    void setCommPort(int16_t port) override { m_port = port; }
    int16_t CommPort() const override { return m_port; }
    void setSettings(const QString &settings) override { m_settings = settings; }
    QString Settings() const override { return m_settings; }
    void setInputLen(int16_t len) override { m_inputLen = len; }
    int16_t InputLen() const override { return m_inputLen; }
    void setPortOpen(bool open) override;
    bool PortOpen() const override { return m_open; }
    void setOutput(const QString &text) override;
    QString Input() override;
    bool WaitForInput(int msecs) override;

private:
    int arrived(int limit) const; // bytes readable now, up to limit

    FakeClock &m_clock;
    std::multimap<uint64_t, char> m_line; // arrival time -> byte, in order
    int m_emptyInARow = 0;
    int16_t m_port = 1;
    QString m_settings;
    int16_t m_inputLen = 0;
    bool m_open = false;
};
