// The driver session against the simulated library: sharing and counting,
// begin and end, the buffers handed to the library, the bounded busy repeat
// and a library or operation that cannot be had.
#include "platform/tickcount.h"
#include "session/drivercall.h"
#include "session/errw.h"
#include "session/ndqxload.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "simwindow.h"
#include "testsupport.h"

#include <QtTest>
#include <cstring>

namespace {

// Operation names, in order, that the simulated library records for a full session begin.
// FailedBegin is what is left when nSessionBegin gives no usable handle, and End is the pair that
// follows the last close. Rows add these lists together to spell out a whole run of calls.
const QStringList Begin = {"nInitSW", "nSessionBegin", "nSYSInquire", "nVERInquire"};
const QStringList FailedBegin = {"nInitSW", "nSessionBegin"};
const QStringList End = {"nSessionEnd", "nSWDeinit"};

// Copies exactly size bytes, zeros included, so a fixed-size buffer is compared whole, including
// the tail past its terminating zero.
QByteArray Bytes(const uint8_t *buffer, int size)
{
    return QByteArray(reinterpret_cast<const char *>(buffer), size);
}

} // namespace

// Each test slot with a _data partner runs once per row and reads that row's columns with QFETCH.
// init and cleanup wrap every run, so no row sees session state left by another.
class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_window.reset(new MainWindowFixture);
    }
    void cleanupTestCase()
    {
        m_window.reset();
    }

    void init()
    {
        // A fresh process as far as the session is concerned.
        velmsim_reset();
        InitSession();
        // InitSession leaves the model code and name as they were (failedBeginKeepsModel checks
        // this). So they and the two buffers are cleared here by hand; otherwise a model found in
        // one test would show in the next.
        UnitModelCode = 0;
        UnitModelName.clear();
        std::memset(UnitAddressBuffer, 0, sizeof UnitAddressBuffer);
        std::memset(SystemInfo, 0, sizeof SystemInfo);
        // A new recorder per test, so Calls() and Texts() hold only the boxes of the current run.
        m_boxes.reset(new MsgBoxRecorder);
    }
    void cleanup()
    {
        // An empty function puts the default tick source back. A null library file name returns to
        // the default library after missingLibrary and missingOperation.
        m_boxes.reset();
        SetTickSource({});
        SetDriverLibraryFile(nullptr);
    }

    // Each step: "open:ADDRESS", "close:ADDRESS" or "handle:N" (what the next
    // begin gets from the library).
    void transitions_data()
    {
        // calls is the expected list of operation names, count the expected SessionUseCount, open
        // whether SessionHandle is positive, and address the expected SessionUnitAddress once all
        // steps have run.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("address");

        const QString a = "10.0.0.5";
        QTest::newRow("first opener begins") << QStringList{"open:" + a} << Begin << 1 << true << a;
        QTest::newRow("second opener only counts") << QStringList{"open:" + a, "open:" + a} << Begin << 2 << true << a;
        QTest::newRow("first of two closes: session stays")
            << QStringList{"open:" + a, "open:" + a, "close:" + a} << Begin << 1 << true << a;
        QTest::newRow("last close ends, then deinitialises")
            << QStringList{"open:" + a, "open:" + a, "close:" + a, "close:" + a} << Begin + End << 0 << false << a;
        // The QString comparison sees the trailing blank, so the second open begins a new session;
        // the count is not reset but goes on from 1 to 2.
        QTest::newRow("trailing blank is another address: begins anew")
            << QStringList{"open:" + a, "open:" + a + " "} << Begin + Begin << 2 << true << a + " ";
        // A second address begins without ending the first session; from then on
        // only the second address counts.
        const QString b = "10.0.0.6";
        QTest::newRow("second address: close of the first does nothing")
            << QStringList{"open:" + a, "open:" + b, "close:" + a} << Begin + Begin << 2 << true << b;
        QTest::newRow("second address: close of it counts down")
            << QStringList{"open:" + a, "open:" + b, "close:" + b} << Begin + Begin << 1 << true << b;
        // Both shares counted so far are taken by the two closes of b, and End is logged once. The
        // last close of a, with the count already at 0, logs nothing more.
        QTest::newRow("second address: its last share ends the session")
            << QStringList{"open:" + a, "open:" + b, "close:" + b, "close:" + b, "close:" + a} << Begin + Begin + End
            << 0 << false << b;
        // A close of an address that is not the open one leaves the count at 1 and makes no
        // library call.
        QTest::newRow("close of another address while open") << QStringList{"open:" + a, "close:10.0.0.6"} << Begin
                                                              << 1 << true << a;
        // With no session ever begun, SessionUnitAddress stays the empty string set by init.
        QTest::newRow("close while closed") << QStringList{"close:" + a} << QStringList() << 0 << false << QString();
        // handle:0 makes the next nSessionBegin hand back 0, so the begin stops before the
        // inquiries and nothing is counted; the address is still recorded.
        QTest::newRow("failed begin is not counted") << QStringList{"handle:0", "open:" + a} << FailedBegin << 0
                                                     << false << a;
        QTest::newRow("close after a failed begin does nothing")
            << QStringList{"handle:0", "open:" + a, "close:" + a} << FailedBegin << 0 << false << a;
        QTest::newRow("open after a failed begin begins again")
            << QStringList{"handle:0", "open:" + a, "open:" + a} << FailedBegin + Begin << 1 << true << a;
        // The earlier share stays counted (1) while the handle is 0, so open is false even though
        // the count is not 0.
        QTest::newRow("new address whose begin fails: closed, count kept")
            << QStringList{"open:" + a, "handle:0", "open:10.0.0.6"} << Begin + FailedBegin << 1 << false
            << "10.0.0.6";
        // A handle of -7 counts as a failure just like 0, and transitions checks that
        // SessionHandle then reads exactly 0, not -7.
        QTest::newRow("negative handle is a failed begin") << QStringList{"handle:-7", "open:" + a, "close:" + a}
                                                           << FailedBegin << 0 << false << a;
        QTest::newRow("session begun again after it ended")
            << QStringList{"open:" + a, "close:" + a, "open:" + a} << Begin + End + Begin << 1 << true << a;
    }
    void transitions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        QFETCH(int, count);
        QFETCH(bool, open);
        QFETCH(QString, address);

        // section(':', 0, 0) is the verb and section(':', 1) is everything after the first colon.
        // Any verb other than open or close is taken as handle: for example, "handle:-7" sets -7
        // for the next begin.
        for (const QString &step : steps) {
            const QString verb = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (verb == "open")
                OpenSession(arg);
            else if (verb == "close")
                CloseSession(arg);
            else
                velmsim_set_next_handle(arg.toInt());
        }
        QCOMPARE(SimOperations(), calls);
        QCOMPARE(int(SessionUseCount), count);
        // Open means a positive handle. Closed must mean exactly 0, so a failed begin with a
        // negative handle may not leave that value in SessionHandle.
        QCOMPARE(SessionHandle > 0, open);
        if (!open)
            QCOMPARE(SessionHandle, 0);
        QCOMPARE(SessionUnitAddress, address);
    }

    // One full begin and end on a unit set up as MODEL_QS5_2. The log lines show the argument
    // values passed to the library, nSessionEnd(1) shows the handle got from the begin, and
    // SimLog().mid(4) skips the four begin lines.
    void beginPassesBuffersAndFindsModel()
    {
        velmsim_set_model("10.0.0.9", MODEL_QS5_2);
        OpenSession("10.0.0.9");
        QCOMPARE(SimLog().mid(0, 2),
                 QStringList({"nInitSW(0, 2048, 0) -> 0", "nSessionBegin(0, \"\", \"10.0.0.9\", 0, 0, &) -> 0"}));
        // The name buffer passed to nSessionBegin starts with a zero byte, which is why the log
        // line shows it as "".
        QCOMPARE(SessionNameBuffer[0], uint8_t(0));
        QCOMPARE(UnitModelCode, MODEL_QS5_2);
        QCOMPARE(UnitModelName, QString("VELM-QS5-2 Serial/Ethernet Unit (4 Ports)"));
        QVERIFY(m_boxes->Calls().isEmpty());
        CloseSession("10.0.0.9");
        QCOMPARE(SimLog().mid(4), QStringList({"nSessionEnd(1) -> 0", "nSWDeinit() -> 0"}));
    }

    // The 16-byte address buffer after one or two begins.
    void unitAddressBuffer_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("buffer");

        // QByteArray(literal, 16) keeps the embedded zeros, so all 16 bytes are compared. A
        // 16-character address is cut to 15 characters, so the last byte still holds the zero.
        QTest::newRow("15 characters: the 0 in the last byte")
            << QString() << "255.255.255.255" << QByteArray("255.255.255.255\0", 16);
        QTest::newRow("16 characters: the first 15") << QString() << "1234567890123456"
                                                     << QByteArray("123456789012345\0", 16);
        QTest::newRow("shorter after longer keeps the old tail")
            << "255.255.255.255" << "1.2.3.4" << QByteArray("1.2.3.4\0" "255.255\0", 16);
    }
    void unitAddressBuffer()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, address);
        QFETCH(QByteArray, buffer);

        // The earlier address is opened and closed first, so its bytes are in the buffer when the
        // second begin writes over it.
        if (!earlier.isEmpty()) {
            OpenSession(earlier);
            CloseSession(earlier);
        }
        OpenSession(address);
        QCOMPARE(Bytes(UnitAddressBuffer, 16), buffer);
        // SessionUnitAddress keeps the whole string, all 16 characters, though the buffer holds
        // only 15.
        QCOMPARE(SessionUnitAddress, address);
        QVERIFY(SessionHandle > 0);
    }

    // Each failure is reported with its own text and the begin goes on as far as it can.
    void beginFailures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("open");

        // Only a failed nSessionBegin leaves the session closed with no count. A failed
        // initialisation or inquiry is shown in a box, and the begin still ends with a handle and
        // a count of 1.
        QTest::newRow("initialisation") << "nInitSW" << 3 << "Error during nSWInit:  error =  3\r\n" << true;
        QTest::newRow("begin") << "nSessionBegin" << 4 << "Error during nSessionBegin:  error =  4\r\n" << false;
        QTest::newRow("system inquiry") << "nSYSInquire" << 5 << "Error in nSYSInquire:  error =  5\r\n" << true;
        QTest::newRow("version inquiry") << "nVERInquire" << 6 << "Error in nVERInquire:  error =  6\r\n" << true;
    }
    void beginFailures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, box);
        QFETCH(bool, open);

        // Scripts the named operation to return status once, with no normal calls skipped before
        // it.
        velmsim_script(operation.toLatin1().constData(), 0, status, 1);
        OpenSession("10.0.0.5");
        QCOMPARE(m_boxes->Texts(), QStringList{box});
        QCOMPARE(m_boxes->Calls().first().title, QString("Driver Error!!!"));
        QCOMPARE(SessionHandle > 0, open);
        QCOMPARE(int(SessionUseCount), open ? 1 : 0);
    }

    // A busy answer to the initialisation or the session begin is not
    // repeated and shows nothing; the begin goes on with what the library
    // left. A finite busy run on either inquiry is repeated until it ends.
    void beginBusy_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("earlier"); // a session of 10.0.0.5 is open first
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("count");

        // A busy nInitSW is neither repeated nor shown, and the begin still makes its four calls.
        QTest::newRow("initialisation: once, begin goes on") << "nInitSW" << 1 << false << Begin << 1;
        QTest::newRow("session begin: once, no handle") << "nSessionBegin" << 1 << false << FailedBegin << 0;
        QTest::newRow("session begin: the earlier handle is left")
            << "nSessionBegin" << 1 << true << Begin << 2;
        // A busy run of 3 takes 4 calls of nSYSInquire; the fourth gets through.
        QTest::newRow("system inquiry: busy three times")
            << "nSYSInquire" << 3 << false
            << QStringList{"nInitSW", "nSessionBegin", "nSYSInquire", "nSYSInquire", "nSYSInquire", "nSYSInquire",
                           "nVERInquire"}
            << 1;
        QTest::newRow("version inquiry: busy twice")
            << "nVERInquire" << 2 << false << Begin + QStringList{"nVERInquire", "nVERInquire"} << 1;
    }
    void beginBusy()
    {
        QFETCH(QString, operation);
        QFETCH(int, busy);
        QFETCH(bool, earlier);
        QFETCH(QStringList, calls);
        QFETCH(int, count);

        SetTickSource([] { return 0u; }); // the bound on busy repeats never comes near
        velmsim_set_model("10.0.0.5", MODEL_QD7);
        velmsim_set_model("10.0.0.6", MODEL_QS5_2);
        // The earlier begin's log is cleared, so calls lists only the begin for 10.0.0.6.
        if (earlier) {
            OpenSession("10.0.0.5");
            velmsim_log_clear();
        }
        velmsim_script(operation.toLatin1().constData(), 0, NDQX_BUSY, busy);
        OpenSession("10.0.0.6");
        QCOMPARE(SimOperations(), calls);
        QVERIFY(m_boxes->Calls().isEmpty());
        QCOMPARE(int(SessionUseCount), count);
        QCOMPARE(SessionHandle, count ? 1 : 0);
        if (count) {
            // The inquiry that got through wrote the model code.
            QCOMPARE(UnitModelCode, earlier ? MODEL_QD7 : MODEL_QS5_2);
            // SimLog filtered to nSYSInquire: its last line shows that the call that got through
            // ran on handle 1 with status 0.
            QCOMPARE(SimLog({"nSYSInquire"}).last(), QString("nSYSInquire(1, &, &) -> 0"));
        } else {
            QCOMPARE(UnitModelCode, int16_t(0));
        }
    }

    // nSYSInquire fails once with status 5. The model code is then 0, the name reads as unknown
    // hardware, and the version inquiry is still made.
    void failedInquiryLeavesUnknownModel()
    {
        velmsim_script("nSYSInquire", 0, 5, 1);
        OpenSession("10.0.0.5");
        QCOMPARE(UnitModelCode, int16_t(0));
        QCOMPARE(UnitModelName, QString("Unknown hardware component"));
        QVERIFY(SimOperations().contains("nVERInquire"));
    }

    void failedBeginKeepsModel()
    {
        velmsim_set_model("10.0.0.5", MODEL_QD7);
        OpenSession("10.0.0.5");
        CloseSession("10.0.0.5");
        velmsim_set_model("10.0.0.6", MODEL_QM9);
        velmsim_set_next_handle(0);
        OpenSession("10.0.0.6");
        QCOMPARE(SessionHandle, 0);
        QCOMPARE(UnitModelCode, MODEL_QD7);
        QCOMPARE(UnitModelName, QString("VELM-QD7 Digital VELM Unit"));
        InitSession();
        QCOMPARE(UnitModelCode, MODEL_QD7);
        QCOMPARE(UnitModelName, QString("VELM-QD7 Digital VELM Unit"));
    }

    // A connection lost while the session begins: every test window closes, so
    // the session just begun has no holder and is ended again.
    void connectionLostDuringBegin()
    {
        // nVERInquire reports the lost connection once. After the box, the four begin calls are
        // followed by End, and handle and count are both back at 0.
        velmsim_script("nVERInquire", 0, NDQX_CONNECTION_LOST, 1);
        OpenSession("10.0.0.5");
        QCOMPARE(m_boxes->Texts(), QStringList{"The connection with the VELM was lost.  Closing test windows."});
        QCOMPARE(SessionHandle, 0);
        QCOMPARE(int(SessionUseCount), 0);
        QCOMPARE(SimOperations(), Begin + End);
    }

    // The repeat while busy, bounded by time on the tick counter.
    void busyRepeat_data()
    {
        QTest::addColumn<int>("busyCalls"); // -1: for ever
        QTest::addColumn<int>("finalStatus");
        QTest::addColumn<uint>("clockStart");
        QTest::addColumn<uint>("clockStep"); // per reading of the counter
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("calls"); // -1: not looked at
        QTest::addColumn<bool>("told");

        // Not busy: one call, with its status returned and no box.
        QTest::newRow("not busy") << 0 << 0 << 0u << 1000u << 0 << 1 << false;
        // clockStep 0 stops time, so 1000 busy answers are repeated and the 1001st call returns 0;
        // no call count below 1001 cuts the repeat short.
        QTest::newRow("busy a while, then done") << 1000 << 0 << 0u << 0u << 0 << 1001 << false;
        // A status that follows a busy run is returned unchanged, and the repeat shows no box for
        // it.
        QTest::newRow("busy, then a failure") << 3 << 7 << 0u << 0u << 7 << 4 << false;
        QTest::newRow("busy, then lost") << 3 << 802 << 0u << 0u << 802 << 4 << false;
        // At 100 per reading, 49 busy answers followed by a success take 50 calls, still within
        // the bound.
        QTest::newRow("busy 4.9 s, then done") << 49 << 0 << 0u << 100u << 0 << 50 << false;
        // Busy for ever: the 51st call is the last one made, the result is DriverCallFailed, and
        // one box tells of it.
        QTest::newRow("busy for ever: given up after 5 s") << -1 << 0 << 0u << 100u << int(DriverCallFailed) << 51
                                                          << true;
        // The counter starts 256 below the top of its 32-bit range, so readings pass zero; the
        // same 51 calls as from 0 show that the bound holds across the wrap.
        QTest::newRow("across the wrap of the counter") << -1 << 0 << 0xFFFFFF00u << 100u << int(DriverCallFailed)
                                                        << 51 << true;
    }
    void busyRepeat()
    {
        QFETCH(int, busyCalls);
        QFETCH(int, finalStatus);
        QFETCH(uint, clockStart);
        QFETCH(uint, clockStep);
        QFETCH(int, expected);
        QFETCH(int, calls);
        QFETCH(bool, told);

        // Each reading returns the current value, then advances it by clockStep. now is captured
        // by reference, so cleanup replaces the source before a later test could read through a
        // dead local.
        uint32_t now = clockStart;
        SetTickSource([&] {
            const uint32_t t = now;
            now += clockStep;
            return t;
        });
        int made = 0;
        // made counts the calls. The first busyCalls calls answer busy and later ones answer
        // finalStatus; a negative busyCalls keeps it busy for ever.
        const int32_t status = CallDriver("nAIRead", [&] {
            ++made;
            return (busyCalls < 0 || made <= busyCalls) ? NDQX_BUSY : finalStatus;
        });
        QCOMPARE(status, expected);
        QCOMPARE(made, calls);
        if (told) {
            QCOMPARE(m_boxes->Texts(), QStringList{"The VELM stayed busy for 5 seconds: nAIRead was given up."});
            QCOMPARE(m_boxes->Calls().first().title, QString("Driver Error!!!"));
            // The caller's report adds nothing: the user sees one box.
            ReportDriverError("Error in nAIRead", status);
            QCOMPARE(m_boxes->Calls().size(), 1);
        } else {
            QVERIFY(m_boxes->Calls().isEmpty());
        }
    }

    void busyInquiryDuringBegin()
    {
        uint32_t now = 0;
        // Each reading is 250 further on, so 5 seconds have passed after 20 readings, while the
        // script keeps nSYSInquire busy for ever.
        SetTickSource([&] { return now += 250; });
        velmsim_script("nSYSInquire", 0, NDQX_BUSY, -1);
        OpenSession("10.0.0.5");
        QCOMPARE(m_boxes->Texts(), QStringList{"The VELM stayed busy for 5 seconds: nSYSInquire was given up."});
        // The begin goes on as after any failed inquiry.
        QVERIFY(SessionHandle > 0);
        QCOMPARE(SimOperations().last(), QString("nVERInquire"));
        QCOMPARE(UnitModelName, QString("Unknown hardware component"));
    }

    // A status above 0 from the library reaches the user whatever its value,
    // also right after a call that the layer gave up and told of itself.
    void libraryStatusReachesTheBox_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("givenUpBefore");

        QTest::newRow("1") << 1 << false;
        QTest::newRow("largest status") << int(INT32_MAX) << false;
        QTest::newRow("largest status after a give-up") << int(INT32_MAX) << true;
        QTest::newRow("1 after a give-up") << 1 << true;
    }
    void libraryStatusReachesTheBox()
    {
        QFETCH(int, status);
        QFETCH(bool, givenUpBefore);

        // A give-up is brought about first on nDIORead, busy for ever at 250 per reading. Its box
        // is checked and then cleared, so the later box is the only one left in Texts.
        if (givenUpBefore) {
            uint32_t now = 0;
            SetTickSource([&] { return now += 250; });
            velmsim_script("nDIORead", 0, NDQX_BUSY, -1);
            int16_t value = 0;
            const int32_t gaveUp = CallDriver("nDIORead", [&] { return nDIORead(1, 0, &value); });
            ReportDriverError("Error in nDIORead", gaveUp);
            QCOMPARE(m_boxes->Texts(), QStringList{"The VELM stayed busy for 5 seconds: nDIORead was given up."});
            m_boxes->Clear();
        }
        velmsim_script("nAIRead", 0, status, 1);
        int16_t readings[17] = {};
        // The scripted status comes back from CallDriver unchanged, and ReportDriverError shows it
        // in the standard error text.
        const int32_t got = CallDriver("nAIRead", [&] { return nAIRead(1, 100, 1, readings); });
        QCOMPARE(got, int32_t(status));
        ReportDriverError("Error in nAIRead", got);
        QCOMPARE(m_boxes->Texts(), QStringList{QString("Error in nAIRead:  error =  %1\r\n").arg(status)});
    }

    void missingLibrary()
    {
        // A file that cannot be loaded. Each of the two opens tries again and shows its own box
        // naming the file, and a log count of 0 shows that no call reached the simulated library.
        SetDriverLibraryFile("libvelm_no_such_driver.so");
        for (int attempt = 1; attempt <= 2; ++attempt) {
            OpenSession("10.0.0.5");
            // One box per attempt, naming the library; no session.
            QCOMPARE(m_boxes->Calls().size(), attempt);
            QVERIFY(m_boxes->Calls().last().text.contains("libvelm_no_such_driver.so"));
            QCOMPARE(m_boxes->Calls().last().title, QString("Driver Error!!!"));
            QCOMPARE(SessionHandle, 0);
            QCOMPARE(int(SessionUseCount), 0);
        }
        QCOMPARE(velmsim_log_count(), 0);
    }

    // Outside any scope every call that finds the operation missing says so.
    // Inside one, once for as long as its memory lives; a nested scope has
    // its own memory, and the outer one holds again when it ends.
    void missingOperation()
    {
        SetDriverLibraryFile("libm.so.6"); // a library without the driver's operations
        const QString told = "The driver library libm.so.6 has no operation nAIRead.";
        int16_t readings[17] = {};
        // nAIRead is called directly, not through CallDriver; a missing operation answers with a
        // positive status.
        auto call = [&readings] {
            const int32_t status = nAIRead(1, 100, 1, readings);
            QVERIFY(status > 0);
            ReportDriverError("Error in nAIRead", status); // the layer has told already
        };
        // Outside any scope, every call tells again: after n calls there are n boxes.
        for (int n = 1; n <= 2; ++n) {
            call();
            QCOMPARE(m_boxes->Texts(), QStringList(n, told));
        }
        m_boxes->Clear();
        // One memory is shared by every scope made from it. After the first loop turn has told
        // once, the second turn's new scope on the same memory tells nothing more, so Texts stays
        // at one box.
        const MissingOperationScope::Memory ticks = std::make_shared<MissingOperationScope::Memory::element_type>();
        for (int tick = 1; tick <= 2; ++tick) {
            MissingOperationScope scope(ticks);
            call();
            call();
            QCOMPARE(m_boxes->Texts(), QStringList(1, told));
        }
        {
            // outer reuses ticks, which has already told. press has a memory of its own, so its
            // first call adds the second box and its second call is silent. After press ends, the
            // call under outer adds nothing, leaving two boxes in all.
            MissingOperationScope outer(ticks);
            {
                MissingOperationScope press;
                call();
                call();
            }
            call();
        }
        QCOMPARE(m_boxes->Texts(), QStringList(2, told));
        // Back to the real library: the operation is found again.
        SetDriverLibraryFile(nullptr);
        // With the default library back, nAIRead is found. With no session begun it returns
        // VELMSIM_BAD_HANDLE, and as a direct call it adds no box.
        velmsim_freeze_inputs(1);
        QCOMPARE(nAIRead(1, 100, 1, readings), int32_t(VELMSIM_BAD_HANDLE));
        QCOMPARE(m_boxes->Calls().size(), 2);
    }

private:
    // Declared first, so it is destroyed after m_window and m_boxes when the test object goes
    // away.
    std::unique_ptr<TempSettings> m_settings{new TempSettings};
    std::unique_ptr<MainWindowFixture> m_window;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
