/*
 * A fake serial line on a fake tick clock. FakeClock installs itself as the tick source for its
 * lifetime. FakeComm keeps bytes still to be read in a multimap keyed by arrival time, filled by
 * Arrive and by the scripted reply to each setOutput. Input takes the bytes whose time has come
 * and moves the clock on by MsPerInput, while WaitForInput moves the clock to the next arrival or
 * to the end of the wait. The port must be open before setOutput or Input, which otherwise throw
 * CommError.
 */
#include "fakecomm.h"

#include "platform/tickcount.h"

#include <climits>
#include <stdexcept>

FakeClock::FakeClock(uint32_t start) : m_start(start)
{
    SetTickSource([this] { return Now(); });
}

FakeClock::~FakeClock()
{
    // Resets the tick source to empty so that nothing calls Now() on this clock once it is gone.
    SetTickSource({});
}

void FakeComm::Arrive(uint64_t at, const QByteArray &bytes)
{
    for (char b : bytes)
        m_line.emplace(at, b); // equal keys keep insertion order
}

int FakeComm::Pending() const
{
    return static_cast<int>(m_line.size());
}

int FakeComm::arrived(int limit) const
{
    int n = 0;
    // Counts from the front only: the map is sorted by time, so the first byte not yet due ends
    // the count. With bytes due at 5 and 10 and Elapsed() at 7, the count is 1.
    for (auto it = m_line.begin(); n < limit && it != m_line.end() && it->first <= m_clock.Elapsed(); ++it)
        ++n;
    return n;
}

void FakeComm::setPortOpen(bool open)
{
    if (open && FailOpen)
        throw CommError("COM" + std::to_string(m_port) + ": no such device");
    // Opening an open port, or closing a closed one, records no event.
    if (open == m_open)
        return;
    m_open = open;
    Events << QString::fromLatin1(open ? "open" : "close");
}

void FakeComm::setOutput(const QString &text)
{
    if (!m_open)
        throw CommError("Operation valid only when the port is open");
    const int n = Outputs.size();
    Outputs << text;
    OutputTimes << m_clock.Elapsed();
    Events << QStringLiteral("out:") + text;
    // Output n (from 0) is answered by Replies[n]. Outputs beyond the end of the list get no
    // reply.
    if (n < Replies.size())
        Arrive(m_clock.Elapsed() + ReplyDelay, Replies[n]);
}

QString FakeComm::Input()
{
    if (!m_open)
        throw CommError("Operation valid only when the port is open");
    ++InputCalls;
    InputLenAtInput << m_inputLen;
    if (ThrowOnInput != 0 && InputCalls == ThrowOnInput)
        throw CommError("device went away");
    // An InputLen of 0 takes every byte that has arrived; any other value takes at most that many.
    const int take = arrived(m_inputLen == 0 ? INT_MAX : m_inputLen);
    QByteArray bytes;
    for (int i = 0; i < take; ++i) {
        bytes += m_line.begin()->second;
        m_line.erase(m_line.begin());
    }
    m_clock.Advance(MsPerInput);
    // Time moves only in waits here: polling an empty line would never end.
    m_emptyInARow = bytes.isEmpty() && MsPerInput == 0 ? m_emptyInARow + 1 : 0;
    if (m_emptyInARow > 1000)
        throw std::logic_error("polled an empty line without waiting");
    return QString::fromLatin1(bytes);
}

bool FakeComm::WaitForInput(int msecs)
{
    ++WaitCalls;
    m_emptyInARow = 0;
    if (arrived(1) > 0)
        return true;
    const uint64_t deadline = m_clock.Elapsed() + static_cast<uint64_t>(msecs < 0 ? 0 : msecs);
    // If the next byte is due by the deadline, the clock jumps to exactly its time. At 3 ms with a
    // byte due at 10 and a 20 ms wait, the clock moves to 10 and the call returns true; otherwise
    // the clock moves through the whole wait.
    if (!m_line.empty() && m_line.begin()->first <= deadline) {
        m_clock.Advance(m_line.begin()->first - m_clock.Elapsed());
        return true;
    }
    m_clock.Advance(deadline - m_clock.Elapsed());
    return false;
}
