// The simulated driver library as the program reaches it (loaded by name):
// the log lines that other tests are written against, the unit it simulates
// and its scripting.
#include "session/ndqxw.h"
#include "simctl.h"

#include <QtTest>
#include <cstring>
#include <functional>

namespace {

// Returns the latest log line, or an empty string when the log is empty; velmsim_log_line takes a
// zero-based index.
QString LastLogLine()
{
    const int n = velmsim_log_count();
    return n ? QString::fromLatin1(velmsim_log_line(n - 1)) : QString();
}

// Both 16-byte buffers start zero-filled, and strncpy copies at most 15 characters, so byte 15
// stays zero. The begin's status is dropped: callers read the handle, which stays 0 when the begin
// hands none back, and check the log line for the status.
int32_t Begin(const char *address)
{
    uint8_t name[16] = {};
    uint8_t unit[16] = {};
    std::strncpy(reinterpret_cast<char *>(unit), address, 15);
    int32_t handle = 0;
    nSessionBegin(0, name, unit, 0, 0, &handle);
    return handle;
}

using DriverStep = std::function<int32_t()>;

} // namespace

// Lets std::function<int32_t()> serve as a QTest data column.
Q_DECLARE_METATYPE(DriverStep)

class TestSimDriver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Frozen inputs make reads return the counts that were set instead of live values;
    // liveInputsStayInTheirRange unfreezes them.
    void init()
    {
        velmsim_reset();
        velmsim_freeze_inputs(1);
    }

    // One call on a session with handle 1 (a multifunction unit), and its log line.
    void logLines_data()
    {
        QTest::addColumn<DriverStep>("step");
        QTest::addColumn<QString>("line");

        QTest::newRow("init") << DriverStep([] {
            int32_t v = 0;
            return nInitSW(&v, 2048, 0);
        }) << "nInitSW(0, 2048, 0) -> 0";
        QTest::newRow("inquiry") << DriverStep([] {
            int16_t info[2];
            int32_t table[33];
            return nSYSInquire(1, info, table);
        }) << "nSYSInquire(1, &, &) -> 0";
        QTest::newRow("channel list") << DriverStep([] {
            AIChannelEntry list[2] = {{0, 1, 4, 0, -1}, {1, 100, 1, 1, -1}};
            return nAIConfigureList(1, 2, list);
        }) << "nAIConfigureList(1, 2, [{0,1,4,0,-1},{1,100,1,1,-1}]) -> 0";
        // A count of 17 is beyond what the unit takes, so the entries are not read: the log shows
        // [?] and the status is 11.
        QTest::newRow("list count beyond the unit: not read") << DriverStep([] {
            AIChannelEntry list[1] = {{0, 1, 4, 0, -1}};
            return nAIConfigureList(1, 17, list);
        }) << "nAIConfigureList(1, 17, [?]) -> 11";
        QTest::newRow("port value written") << DriverStep([] {
            int16_t v = 12;
            return nDIOWrite(1, 0, &v);
        }) << "nDIOWrite(1, 0, 12) -> 0";
        QTest::newRow("port list") << DriverStep([] {
            DIOPortEntry e{1, 0, 0, -3};
            return nDIOConfigureList(1, 1, &e);
        }) << "nDIOConfigureList(1, 1, [{1,0,0,-3}]) -> 0";
        // Three counts are passed, but only the first two appear in the line.
        QTest::newRow("output counts") << DriverStep([] {
            int16_t counts[3] = {8192, -1, 0};
            return nAOWrite(1, 100, counts);
        }) << "nAOWrite(1, 100, [8192,-1]) -> 0";
        QTest::newRow("volts") << DriverStep([] {
            int16_t c;
            return nVoltsToCounts(-2.5, 4, &c);
        }) << "nVoltsToCounts(-2.5, 4, &) -> 0";
        // Eight bytes: h, i, blank, quote, x, backslash, CR and 0x80. The quote, backslash and CR
        // are logged as \x22, \x5C and \x0D, and 0x80 as \x80; the printable bytes stay as they
        // are.
        QTest::newRow("send, with escapes") << DriverStep([] {
            uint8_t b[257] = "hi \"x\\\r\x80";
            int16_t o1, o2;
            return nSERIALSend(1, 1, 0, 0, 13, 8, b, &o1, &o2);
        }) << "nSERIALSend(1, 1, 0, 0, 13, 8, \"hi \\x22x\\x5C\\x0D\\x80\", &, &) -> 0";
        QTest::newRow("send of length 0") << DriverStep([] {
            uint8_t b[257] = {};
            int16_t o1, o2;
            return nSERIALSend(1, 0, 0, 0, 13, 0, b, &o1, &o2);
        }) << "nSERIALSend(1, 0, 0, 0, 13, 0, \"\", &, &) -> 0";
        QTest::newRow("receive") << DriverStep([] {
            uint8_t b[257];
            int16_t n, x;
            return nSERIALReceive(1, 0, 0, 0, 13, 255, b, &n, &x);
        }) << "nSERIALReceive(1, 0, 0, 0, 13, 255, &, &, &) -> 0";
        QTest::newRow("lock of a port the unit lacks") << DriverStep([] { return nIOLock(1, 9, 2, 1); })
                                                       << "nIOLock(1, 9, 2, 1) -> 11";
        QTest::newRow("unknown handle") << DriverStep([] { return nSessionEnd(9); }) << "nSessionEnd(9) -> 10";
        // A null out pointer is logged as null and refused with status 11.
        QTest::newRow("null out pointer") << DriverStep([] { return nDIORead(1, 0, nullptr); })
                                          << "nDIORead(1, 0, null) -> 11";
    }
    void logLines()
    {
        QFETCH(DriverStep, step);
        QFETCH(QString, line);

        // After a reset, the first begin hands back handle 1, the handle every row's call uses.
        QCOMPARE(Begin("1.2.3.4"), 1);
        QCOMPARE(LastLogLine(), QString("nSessionBegin(0, \"\", \"1.2.3.4\", 0, 0, &) -> 0"));
        step();
        QCOMPARE(LastLogLine(), line);
    }

    void conversions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("volts");

        // On range 4 (+/-10 V), volts are count * 10 / 32768 / gain. So 16384 gives 5.0, or 0.5
        // with gain 10, and -32768 gives -10.0.
        QTest::newRow("+/-10 V, half scale") << 16384 << 1 << 4 << 5.0;
        QTest::newRow("+/-10 V, negative end") << -32768 << 1 << 4 << -10.0;
        QTest::newRow("+/-10 V, gain 10") << 16384 << 10 << 4 << 0.5;
        QTest::newRow("+/-10 V, gain 100") << -3277 << 100 << 4 << -3277 * 0.1 / 32768;
        QTest::newRow("0-10 V, zero") << 0 << 1 << 1 << 0.0;
        // Range 1 (0-10 V) reads the count as unsigned 16 bits. -32768 is 0x8000 = 32768, giving
        // 32768 * 10 / 65536 = 5.0, and -1 is 65535.
        QTest::newRow("0-10 V, half scale is 0x8000") << -32768 << 1 << 1 << 5.0;
        QTest::newRow("0-10 V, top") << -1 << 1 << 1 << 65535 * 10.0 / 65536;
    }
    void conversions()
    {
        QFETCH(int, count);
        QFETCH(int, gain);
        QFETCH(int, range);
        QFETCH(double, volts);

        double got = -99;
        QCOMPARE(nCountsToVolts(int16_t(count), int16_t(gain), int16_t(range), &got), 0);
        QCOMPARE(got, volts);
        // Only gain-1 rows are converted back, since nVoltsToCounts takes no gain; the count must
        // come back exactly.
        if (gain == 1) { // and back
            int16_t back = 0;
            QCOMPARE(nVoltsToCounts(volts, int16_t(range), &back), 0);
            QCOMPARE(int(back), count);
        }
    }

    void voltsBeyondTheRange_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("status");

        // Volts outside the range are clamped to the end counts: -32768 and 32767 on +/-10 V, and
        // 0 and -1 (0xFFFF) on 0-10 V.
        QTest::newRow("-12 V on +/-10 V") << -12.0 << 4 << -32768 << 0;
        QTest::newRow("12 V on +/-10 V") << 12.0 << 4 << 32767 << 0;
        QTest::newRow("-1 V on 0-10 V") << -1.0 << 1 << 0 << 0;
        QTest::newRow("11 V on 0-10 V") << 11.0 << 1 << -1 << 0;
        // An unknown range or a NaN gives VELMSIM_BAD_ARGUMENT and leaves the 555 set beforehand
        // untouched.
        QTest::newRow("unknown range: nothing written") << 1.0 << 7 << 555 << int(VELMSIM_BAD_ARGUMENT);
        QTest::newRow("not a number: nothing written") << qQNaN() << 4 << 555 << int(VELMSIM_BAD_ARGUMENT);
    }
    void voltsBeyondTheRange()
    {
        QFETCH(double, volts);
        QFETCH(int, range);
        QFETCH(int, count);
        QFETCH(int, status);

        int16_t got = 555;
        QCOMPARE(nVoltsToCounts(volts, int16_t(range), &got), status);
        QCOMPARE(int(got), count);
    }

    void modelAndHandles()
    {
        velmsim_set_model("10.0.0.1", MODEL_QD7);
        velmsim_set_default_model(MODEL_QS5_1);
        int16_t info[2] = {};
        int32_t table[33] = {};
        const int32_t h = Begin("10.0.0.1");
        QCOMPARE(nSYSInquire(h, info, table), 0);
        QCOMPARE(info[0], MODEL_QD7);
        QCOMPARE(nSYSInquire(Begin("10.0.0.2"), info, table), 0);
        QCOMPARE(info[0], MODEL_QS5_1);

        // A forced handle of 0 makes that begin fail with status 12 and hand back 0. It uses up no
        // number: the next begin gets 3, after 1 and 2.
        velmsim_set_next_handle(0);
        QCOMPARE(Begin("10.0.0.1"), 0);
        QCOMPARE(LastLogLine(), QString("nSessionBegin(0, \"\", \"10.0.0.1\", 0, 0, &) -> 12"));
        QCOMPARE(Begin("10.0.0.1"), 3); // back to fresh handles
        // Once ended, handle 1 is refused with VELMSIM_BAD_HANDLE.
        QCOMPARE(nSessionEnd(h), 0);
        QCOMPARE(nSYSInquire(h, info, table), int32_t(VELMSIM_BAD_HANDLE));
    }

    void unitKeepsWhatWasWritten()
    {
        const int32_t h = Begin("10.0.0.1");
        // Analog outputs, in the order of the configured list.
        AOChannelEntry list[2] = {{1, 4}, {0, 4}};
        QCOMPARE(nAOConfigureList(h, 2, list), 0);
        int16_t counts[3] = {100, 200, 0};
        // counts[0] goes to the first list entry, channel 1, and counts[1] goes to channel 0.
        QCOMPARE(nAOWrite(h, 100, counts), 0);
        QCOMPARE(velmsim_ao_count(0), int16_t(200));
        QCOMPARE(velmsim_ao_count(1), int16_t(100));

        // A digital port reads back what was written until an input value is set.
        int16_t value = 0x5A;
        QCOMPARE(nDIOWrite(h, 1, &value), 0);
        QCOMPARE(velmsim_dio_output(1), int16_t(0x5A));
        int16_t read = 0;
        QCOMPARE(nDIORead(h, 1, &read), 0);
        QCOMPARE(read, int16_t(0x5A));
        // Once an input value is set, reads return it instead of the 0x5A that was written.
        velmsim_set_dio_input(1, -1);
        QCOMPARE(nDIORead(h, 1, &read), 0);
        QCOMPARE(read, int16_t(-1));
        QCOMPARE(nDIORead(h, 2, &read), int32_t(VELMSIM_BAD_ARGUMENT)); // two ports on this model

        // Frozen inputs read the counts set, in list order.
        velmsim_set_ai_count(3, 1234);
        // The list order decides the order of the readings: channel 3 comes first, giving 1234,
        // then channel 0 with 0.
        AIChannelEntry ai[2] = {{3, 1, 4, 0, -1}, {0, 1, 4, 0, -1}};
        QCOMPARE(nAIConfigureList(h, 2, ai), 0);
        int16_t readings[17] = {};
        QCOMPARE(nAIRead(h, 100, 1, readings), 0);
        QCOMPARE(readings[0], int16_t(1234));
        QCOMPARE(readings[1], int16_t(0));
        QCOMPARE(readings[2], int16_t(0)); // only as many as the list has
    }

    void liveInputsStayInTheirRange()
    {
        // Unfrozen, each of the 16 readings, converted on range 4 at gain 1, must lie between 0.99
        // and 9.01 V.
        velmsim_freeze_inputs(0);
        const int32_t h = Begin("10.0.0.1");
        int16_t readings[17] = {};
        QCOMPARE(nAIRead(h, 100, 1, readings), 0);
        for (int c = 0; c < 16; ++c) {
            double v = 0;
            nCountsToVolts(readings[c], 1, 4, &v);
            QVERIFY2(v >= 0.99 && v <= 9.01, qPrintable(QString("channel %1: %2 V").arg(c).arg(v)));
        }
    }

    void serialLoopsBack()
    {
        const int32_t h = Begin("10.0.0.1");
        uint8_t send[257] = "hello";
        int16_t o1, o2;
        // The five sent bytes come back on port 0, followed by the two bytes injected there; port
        // 1 receives none of them.
        QCOMPARE(nSERIALSend(h, 0, 0, 0, 13, 5, send, &o1, &o2), 0);
        const uint8_t injected[] = {'!', 0x0D};
        velmsim_serial_inject(0, injected, 2);

        uint8_t buffer[257] = {};
        int16_t count = -1, extra;
        QCOMPARE(nSERIALReceive(h, 1, 0, 0, 13, 255, buffer, &count, &extra), 0);
        QCOMPARE(count, int16_t(0)); // the other port heard nothing
        QCOMPARE(nSERIALReceive(h, 0, 0, 0, 13, 255, buffer, &count, &extra), 0);
        // 7 = 5 sent + 2 injected; a further read finds the port empty.
        QCOMPARE(count, int16_t(7));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 7), QByteArray("hello!\r"));
        QCOMPARE(nSERIALReceive(h, 0, 0, 0, 13, 255, buffer, &count, &extra), 0);
        QCOMPARE(count, int16_t(0));
    }

    void serialMisbehaviour()
    {
        const int32_t h = Begin("10.0.0.1");
        // 300 bytes are injected on port 1. Bytes 0 to 255 of the buffer receive data, and since
        // the buffer was zeroed, byte 256 must still read 0.
        QByteArray many(300, 'm');
        velmsim_serial_inject(1, reinterpret_cast<const uint8_t *>(many.constData()), many.size());
        uint8_t buffer[257] = {};
        int16_t count, extra;
        QCOMPARE(nSERIALReceive(h, 1, 0, 0, 13, 255, buffer, &count, &extra), 0);
        QCOMPARE(count, int16_t(300)); // reported whole, only 256 placed
        QCOMPARE(buffer[255], uint8_t('m'));
        QCOMPARE(buffer[256], uint8_t(0));

        // A forced count of -4 is reported once, with status 0.
        velmsim_serial_force_count(1, -4);
        QCOMPARE(nSERIALReceive(h, 1, 0, 0, 13, 255, buffer, &count, &extra), 0);
        QCOMPARE(count, int16_t(-4));
        QCOMPARE(nSERIALReceive(h, 1, 0, 0, 13, 255, buffer, &count, &extra), 0);
        QCOMPARE(count, int16_t(0)); // forced once only
    }

    // velmsim_script: skip, times, "*" and which of two scripts fires.
    void scripting_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times");
        QTest::addColumn<QList<int>>("statuses"); // of six nDIORead calls

        // skip is the number of normal calls before the script fires, and times is the number of
        // scripted answers, -1 meaning for ever. "*" matches any operation, and a script on
        // nDIOWrite leaves nDIORead untouched.
        QTest::newRow("twice") << "nDIORead" << 0 << 5 << 2 << QList<int>{5, 5, 0, 0, 0, 0};
        QTest::newRow("after two normal calls") << "nDIORead" << 2 << 802 << 1 << QList<int>{0, 0, 802, 0, 0, 0};
        QTest::newRow("for ever") << "nDIORead" << 1 << -801 << -1 << QList<int>{0, -801, -801, -801, -801, -801};
        QTest::newRow("any operation") << "*" << 0 << 3 << 1 << QList<int>{3, 0, 0, 0, 0, 0};
        QTest::newRow("another operation") << "nDIOWrite" << 0 << 3 << -1 << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void scripting()
    {
        QFETCH(QString, operation);
        QFETCH(int, skip);
        QFETCH(int, status);
        QFETCH(int, times);
        QFETCH(QList<int>, statuses);

        const int32_t h = Begin("10.0.0.1");
        velmsim_script(operation.toLatin1().constData(), skip, status, times);
        QList<int> got;
        for (int i = 0; i < 6; ++i) {
            int16_t value = 77;
            got << nDIORead(h, 0, &value);
            // Any non-zero status, negative ones included, leaves value at 77.
            if (got.last() != 0)
                QCOMPARE(value, int16_t(77)); // a scripted call writes nothing
        }
        QCOMPARE(got, statuses);
    }

    // Two scripts on one operation fire in the order they were made, each once; after that, calls
    // behave normally.
    void olderScriptFiresFirst()
    {
        const int32_t h = Begin("10.0.0.1");
        velmsim_script("nDIORead", 0, 5, 1);
        velmsim_script("nDIORead", 0, 6, 1);
        int16_t value;
        QCOMPARE(nDIORead(h, 0, &value), 5);
        QCOMPARE(nDIORead(h, 0, &value), 6);
        QCOMPARE(nDIORead(h, 0, &value), 0);
    }

    // The call hook runs as a call is entered: before its log line and before
    // a script fires, and it may call back into the library.
    void callHook()
    {
        const int32_t h = Begin("10.0.0.1");
        struct Seen {
            QStringList operations;
            QList<int> logCounts;
        } seen;
        // The hook records the operation name and the log size on entry. The scripted nDIOWrite
        // still reaches the hook, and its log line is the one counted when nDIORead enters.
        velmsim_on_call(
            [](const char *operation, void *context) {
                auto *s = static_cast<Seen *>(context);
                s->operations << QString::fromLatin1(operation);
                s->logCounts << velmsim_log_count();
            },
            &seen);
        velmsim_log_clear();
        velmsim_script("nDIOWrite", 0, 5, 1);
        int16_t value = 3;
        QCOMPARE(nDIOWrite(h, 1, &value), 5);
        QCOMPARE(nDIORead(h, 1, &value), 0);
        QCOMPARE(seen.operations, (QStringList{"nDIOWrite", "nDIORead"}));
        QCOMPARE(seen.logCounts, (QList<int>{0, 1}));

        // Passing a null hook removes it, so the third call goes unseen.
        velmsim_on_call(nullptr, &seen);
        nDIORead(h, 1, &value);
        QCOMPARE(seen.operations.size(), 2);

        // A reset removes it too.
        int calls = 0;
        velmsim_on_call([](const char *, void *context) { ++*static_cast<int *>(context); }, &calls);
        // nSWDeinit is counted once through the hook. After velmsim_reset the hook is gone, and
        // the count stays at 1.
        nSWDeinit();
        QCOMPARE(calls, 1);
        velmsim_reset();
        nSWDeinit();
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TestSimDriver)
#include "tst_simdriver.moc"
