// The About box's registry read against any stored value: the input gives the
// value's type, its data (also past the 1024-byte buffer), the name asked for
// and the rights of the key. The read must stay inside its buffer, trim only
// a final 0 byte, convert by type, and close every key it opened.
#include "platform/registry.h"
#include "shell/frmabout.h"

#include "fuzzcheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
const QString kKey = QStringLiteral("SOFTWARE\\Fuzz\\Key");
frmAbout *about = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static frmAbout box; // never loaded or shown: GetKeyValue needs only the object
    about = &box;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const uint32_t kTypes[] = {REG_NONE, REG_SZ, REG_BINARY, REG_DWORD};
    const uint32_t type = in.ConsumeBool() ? in.PickValueInArray(kTypes) : in.ConsumeIntegral<uint32_t>();
    const bool readable = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    const bool sameName = in.ConsumeIntegralInRange<int>(0, 15) != 0;
    const QString name = QString::fromLatin1(in.ConsumeRandomLengthString(12)).remove(QChar(0));
    const QString asked = sameName ? name : name + QLatin1Char('x');
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QByteArray stored = QByteArray::fromStdString(bytes);

    Registry::Clear();
    Registry::SetValue(HKEY_LOCAL_MACHINE, kKey, name, type, stored);
    if (!readable)
        Registry::SetKeyAccess(HKEY_LOCAL_MACHINE, kKey, KEY_READ);

    QString value = QStringLiteral("before");
    const bool found = about->GetKeyValue(HKEY_LOCAL_MACHINE, kKey, asked, value);

    FUZZ_CHECK(Registry::OpenHandleCount() == 0);
    const bool readableValue = readable && sameName && stored.size() <= 1024;
    FUZZ_CHECK(found == readableValue);
    if (!found) {
        FUZZ_CHECK(value.isEmpty());
        return 0;
    }
    const QByteArray trimmed = stored.endsWith('\0') ? stored.chopped(1) : stored;
    switch (type) {
    case REG_SZ:
        FUZZ_CHECK(value == QString::fromLocal8Bit(trimmed));
        break;
    case REG_DWORD: {
        FUZZ_CHECK(value.size() == 2 + 2 * trimmed.size() && value.startsWith(QLatin1String("&h")));
        bool ok = trimmed.isEmpty();
        if (!trimmed.isEmpty() && trimmed.size() <= 8) {
            const qulonglong n = value.mid(2).toULongLong(&ok, 16);
            qulonglong expected = 0;
            for (int i = trimmed.size() - 1; i >= 0; --i)
                expected = (expected << 8) | uint8_t(trimmed[i]);
            ok = ok && n == expected;
        } else if (trimmed.size() > 8) {
            ok = value == value.toUpper().replace(QLatin1String("&H"), QLatin1String("&h"));
        }
        FUZZ_CHECK(ok);
        break;
    }
    default:
        FUZZ_CHECK(value == QLatin1String("before"));
        break;
    }
    return 0;
}
