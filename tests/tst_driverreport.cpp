// The driver status report, the unit model names and the byte buffers handed
// to the driver library.
#include "platform/form.h"
#include "session/dqxtypew.h"
#include "session/errw.h"
#include "session/namew.h"
#include "session/stringw.h"
#include "shell/frmmain.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// A window that notes when it is unloaded.
class NotingForm : public Form {
public:
    NotingForm(QStringList &notes, const QString &name) : m_notes(notes), m_name(name) {}

protected:
    // Appends this form's name each time it is unloaded, so the list records the unload order; the
    // int16_t argument is left as it came in.
    void Form_Unload(int16_t &) override { m_notes << m_name; }

private:
    // A reference to a list the caller owns, so that list must outlive the form.
    QStringList &m_notes;
    QString m_name;
};

// Gives a buffer of known contents, so any byte that a call writes or leaves alone shows up in the
// comparison.
QByteArray Filled(int size, char fill)
{
    return QByteArray(size, fill);
}

} // namespace

class TestDriverReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Status 0, busy and every negative status show no box. A positive status shows one box of the
    // message, ":  error =  ", the number and CRLF. Status 802 shows the lost-connection text
    // instead, whatever the message.
    void report_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("success") << 0 << "Error in nDIORead" << QStringList();
        QTest::newRow("busy") << int(NDQX_BUSY) << "Error in nDIORead" << QStringList();
        QTest::newRow("other negative") << -5 << "Error in nDIORead" << QStringList();
        // INT32_MAX is printed in full as 2147483647, so the number is not cut short or wrapped.
        QTest::newRow("largest status") << int(INT32_MAX) << "Error in nAIRead"
                                        << QStringList{"Error in nAIRead:  error =  2147483647\r\n"};
        QTest::newRow("failure 1") << 1 << "Error in nDIORead" << QStringList{"Error in nDIORead:  error =  1\r\n"};
        QTest::newRow("failure 801") << 801 << "Error in nSERIALSend"
                                     << QStringList{"Error in nSERIALSend:  error =  801\r\n"};
        QTest::newRow("lost: message not shown")
            << 802 << "Error in nAIRead"
            << QStringList{"The connection with the VELM was lost.  Closing test windows."};
    }
    // Besides the texts, every box shown must carry the same title and only an OK button.
    void report()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, boxes);

        TempSettings settings;
        MainWindowFixture window;
        MsgBoxRecorder recorder;
        ReportDriverError(message, status);
        QCOMPARE(recorder.Texts(), boxes);
        for (const MsgBoxCall &call : recorder.Calls()) {
            QCOMPARE(call.title, QString("Driver Error!!!"));
            QCOMPARE(call.style, int(vbOKOnly));
        }
    }

    // A lost connection closes every window but the main window, newest
    // first, before its box is shown.
    void lostConnectionClosesWindowsFirst()
    {
        TempSettings settings;
        MainWindowFixture window;
        MsgBoxRecorder recorder;
        QStringList unloaded;
        auto *first = new NotingForm(unloaded, "first");
        auto *second = new NotingForm(unloaded, "second");
        first->Load();
        second->Load();
        QList<Form *> openAtBox;
        // Runs when the box appears and records the forms open at that moment. This proves the
        // test windows were unloaded before the box, not after it.
        recorder.OnBox([&](const MsgBoxCall &) { openAtBox = Form::Forms(); });

        ReportDriverError("Error in nDIORead", NDQX_CONNECTION_LOST);

        // The forms were loaded first then second, so the reverse order here shows newest-first
        // closing.
        QCOMPARE(unloaded, QStringList({"second", "first"}));
        QCOMPARE(openAtBox, QList<Form *>{window.Window()});
        QCOMPARE(recorder.Calls().size(), 1);
    }

    // Each known model code gives result 1 and its name. Any other code gives 0 and the unknown
    // text.
    void modelNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");

        const QString unknown = "Unknown hardware component";
        QTest::newRow("C510") << int(MODEL_QD7) << "VELM-QD7 Digital VELM Unit" << 1;
        QTest::newRow("C520") << int(MODEL_QM7) << "VELM-QM7 Multifunction VELM Unit" << 1;
        QTest::newRow("C521") << int(MODEL_QM9) << "VELM-QM9 16-bit Multifunction VELM Unit" << 1;
        QTest::newRow("C530") << int(MODEL_QS5_1) << "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)" << 1;
        QTest::newRow("C531") << int(MODEL_QS5_2) << "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)" << 1;
        QTest::newRow("0") << 0 << unknown << 0;
        // 0xC521 as a positive int must not match MODEL_QM9, so the lookup compares the whole int
        // value and not its low 16 bits.
        QTest::newRow("C521 widened without its sign") << 0xC521 << unknown << 0;
        // The low 16 bits are C520, but the upper half is not all ones, so this must not match
        // MODEL_QM7 either.
        QTest::newRow("C520 in the upper half") << int(0xFFFEC520) << unknown << 0;
    }
    void modelNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(int, result);

        // Starts non-empty so the rows show the name is written on every result, including the
        // unknown one.
        QString got = "previous";
        QCOMPARE(GetUnitModelName(code, got), result);
        QCOMPARE(got, name);
    }

    // The buffer starts filled with '#'; the text goes in with the given size.
    // placed: the characters placed before the 0 byte, as StringToBytes tells.
    void stringToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected"); // the first 20 bytes afterwards
        QTest::addColumn<int>("placed");

        // Twenty bytes is more than any row writes, so the untouched tail of '#' stays visible.
        const QByteArray fill = Filled(20, '#');
        const QString smile = QString::fromUtf8("\U0001F600");
        // An empty text still gets its 0 terminator at byte 0.
        QTest::newRow("empty: only byte 0") << QString() << 15 << QByteArray(1, '\0') + fill.mid(1) << 0;
        QTest::newRow("ABC") << "ABC" << 15 << QByteArray("ABC\0", 4) + fill.mid(4) << 3;
        // Only 15 characters are copied and the 0 goes at index 15, so the buffer must hold size +
        // 1 bytes.
        QTest::newRow("20 characters into size 15")
            << "abcdefghijklmnopqrst" << 15 << QByteArray("abcdefghijklmno\0", 16) + fill.mid(16) << 15;
        // A size of 0 still writes the terminator, but a negative size (next row) writes no byte
        // at all.
        QTest::newRow("size 0") << "ABC" << 0 << QByteArray(1, '\0') + fill.mid(1) << 0;
        QTest::newRow("negative size writes nothing") << "ABC" << -1 << fill << 0;
        QTest::newRow("Latin-1") << QString::fromUtf8("caf\u00e9\u00ff") << 15
                                 << QByteArray("caf\xe9\xff\0", 6) + fill.mid(6) << 5;
        QTest::newRow("outside Latin-1 becomes ?") << QString::fromUtf8("1\u20ac2") << 15
                                                   << QByteArray("1?2\0", 4) + fill.mid(4) << 3;
        // A surrogate pair is one character, so it becomes a single '?' and counts once toward the
        // size.
        QTest::newRow("one character in two UTF-16 units: one ?")
            << "a" + smile + "b" << 15 << QByteArray("a?b\0", 4) + fill.mid(4) << 3;
        QTest::newRow("size counts characters, not UTF-16 units")
            << smile + smile + smile << 2 << QByteArray("??\0", 3) + fill.mid(3) << 2;
        // With size 4, "abc" plus the pair gives four characters, so all of them fit and the 0
        // lands at index 4.
        QTest::newRow("pair at the end, size reached") << "abc" + smile << 4 << QByteArray("abc?\0", 5) + fill.mid(5)
                                                       << 4;
        // Halves without their partner are characters of their own.
        QTest::newRow("lone high half") << "a" + smile.left(1) + "b" << 15 << QByteArray("a?b\0", 4) + fill.mid(4)
                                        << 3;
        QTest::newRow("lone high half last") << "a" + smile.left(1) << 15 << QByteArray("a?\0", 3) + fill.mid(3) << 2;
        QTest::newRow("lone low half") << smile.mid(1) + "b" << 15 << QByteArray("?b\0", 3) + fill.mid(3) << 2;
        QTest::newRow("halves the wrong way round")
            << smile.mid(1) + smile.left(1) << 15 << QByteArray("??\0", 3) + fill.mid(3) << 2;
    }
    void stringToBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        QFETCH(int, placed);

        QByteArray buffer = Filled(20, '#');
        // The size goes through int16_t, as the function takes it, and the return value is
        // compared as the count of characters placed.
        QCOMPARE(int(StringToBytes(text, reinterpret_cast<uint8_t *>(buffer.data()), int16_t(size))), placed);
        QCOMPARE(buffer, expected);
    }

    // Each row appends to an existing text rather than replacing it. Appending stops at the first
    // 0 byte or after size bytes, whichever comes first.
    void bytesToString_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("after");

        QTest::newRow("appends up to the 0") << QByteArray("AB\0C", 4) << "x" << 3 << "xAB";
        QTest::newRow("byte 0 is 0") << QByteArray("\0BC", 3) << "x" << 2 << "x";
        QTest::newRow("size 0") << QByteArray("ABC") << "x" << 0 << "x";
        QTest::newRow("negative size") << QByteArray("ABC") << "x" << -3 << "x";
        QTest::newRow("at most size bytes") << QByteArray("ABCD") << "" << 2 << "AB";
        QTest::newRow("Latin-1") << QByteArray("\xe9\xff") << "" << 2 << QString::fromUtf8("\u00e9\u00ff");
        // The 257th byte, 'Z', lies past size 256, so it must never be appended even though no 0
        // byte comes before it.
        QTest::newRow("256 bytes: byte 256 never appended")
            << Filled(256, 'q') + QByteArray("Z") << "" << 256 << QString(256, QLatin1Char('q'));
    }
    void bytesToString()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QString, before);
        QFETCH(int, size);
        QFETCH(QString, after);

        QString text = before;
        // The buffer is read as unsigned bytes, so bytes above 0x7F map to the Latin-1 characters
        // in the rows rather than to negative values.
        BytesToString(reinterpret_cast<const uint8_t *>(buffer.constData()), text, int16_t(size));
        QCOMPARE(text, after);
    }
};

// Expands to the main function that runs every private slot of the test class in order.
QTEST_MAIN(TestDriverReport)
#include "tst_driverreport.moc"
