/*
 * Imitates three registry read calls over an in-memory store held in one function-local static. A
 * key is found by a string made from its root in hex and its lower-cased path. Opening a key hands
 * out a numeric handle that maps back to that string, queries go through the handle, and closing
 * removes it. Each call through the three entry points is appended to a bounded log, and the
 * Registry functions let tests seed values, limit rights, and read the log and the open-handle
 * count.
 */
#include "platform/registry.h"

#include <QHash>
#include <QStandardPaths>
#include <cstring>

namespace {
struct Value {
    uint32_t type = REG_NONE;
    QByteArray data;
};

struct Key {
    // All bits are set, so by default any samDesired passes the rights check in RegOpenKeyExA.
    uint32_t allowed = 0xFFFFFFFFu;
    QHash<QString, Value> values; // by lower-case name
};

struct Store {
    bool seeded = false;
    QHash<QString, Key> keys; // by root and lower-case path
    QHash<HKEY, QString> handles;
    // Handles count up from 0x100 and are not reset by Clear or Reset, so a handle from before a
    // Clear is never handed out again.
    HKEY nextHandle = 0x100;
    QList<Registry::Call> calls;
};

QString keyId(HKEY root, const QString &path)
{
    // For example, HKEY_LOCAL_MACHINE with "Software\X" gives "80000002\software\x", so paths that
    // differ only in case find the same key.
    return QString::number(static_cast<uint32_t>(root), 16) + QLatin1Char('\\') + path.toLower();
}

void addPlatformEntries(Store &s);

Store &store()
{
    static Store s;
    // Seeding happens once, on the first use of the store. The flag stays set after Clear, which
    // is why Reset adds the entries itself.
    if (!s.seeded) {
        s.seeded = true;
        addPlatformEntries(s);
    }
    return s;
}

QByteArray stringData(const QString &text)
{
    QByteArray data = text.toLocal8Bit();
    // The terminating 0 byte is part of the data, so a query reports one byte more than the text:
    // "abc" gives a size of 4.
    data.append('\0');
    return data;
}

// A system information program of the desktop, when one is installed.
void addPlatformEntries(Store &s)
{
    // The first program found on the search path wins. When none is found, no MSINFO key is
    // created, and opening it gives ERROR_FILE_NOT_FOUND.
    for (const char *program : {"hardinfo2", "hardinfo", "kinfocenter", "lshw-gtk"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty()) {
            s.keys[keyId(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"))]
                .values.insert(QStringLiteral("path"), Value{REG_SZ, stringData(path)});
            return;
        }
    }
}

int32_t logged(const char *function, HKEY key, const QString &name, uint32_t access, int32_t result)
{
    QList<Registry::Call> &calls = store().calls;
    // Once 1000 calls are held, the oldest is dropped before the new one is added, so the log
    // never holds more than 1000 entries.
    if (calls.size() >= 1000) // only the recent calls are of interest
        calls.removeFirst();
    calls.append(Registry::Call{QLatin1String(function), key, name, access, result});
    return result;
}
} // namespace

int32_t RegOpenKeyExA(HKEY hKey, const char *lpSubKey, uint32_t ulOptions, uint32_t samDesired, HKEY *phkResult)
{
    (void)ulOptions;
    Store &s = store();
    const QString path = QString::fromLocal8Bit(lpSubKey ? lpSubKey : "");
    const auto key = s.keys.constFind(keyId(hKey, path));
    int32_t result = ERROR_SUCCESS;
    // The checks run in this order, so a missing key reports not found before any rights or
    // pointer problem. Rights outside the allowed mask, such as KEY_SET_VALUE on a key limited to
    // KEY_READ, give ERROR_ACCESS_DENIED.
    if (key == s.keys.constEnd())
        result = ERROR_FILE_NOT_FOUND;
    else if ((samDesired & ~key->allowed) != 0)
        result = ERROR_ACCESS_DENIED;
    else if (!phkResult)
        result = ERROR_INVALID_HANDLE;
    else {
        // The handle stores the key's id string, so each query looks the key up again.
        const HKEY handle = s.nextHandle++;
        s.handles.insert(handle, key.key());
        *phkResult = handle;
    }
    return logged("RegOpenKeyExA", hKey, path, samDesired, result);
}

int32_t RegQueryValueExA(HKEY hKey, const char *lpValueName, uint32_t *lpReserved, uint32_t *lpType,
                         uint8_t *lpData, uint32_t *lpcbData)
{
    (void)lpReserved;
    Store &s = store();
    const QString name = QString::fromLocal8Bit(lpValueName ? lpValueName : "");
    const auto handle = s.handles.constFind(hKey);
    if (handle == s.handles.constEnd())
        return logged("RegQueryValueExA", hKey, name, 0, ERROR_INVALID_HANDLE);
    const Key &key = s.keys[*handle];
    const auto value = key.values.constFind(name.toLower());
    if (value == key.values.constEnd())
        return logged("RegQueryValueExA", hKey, name, 0, ERROR_FILE_NOT_FOUND);
    if (lpType)
        *lpType = value->type;
    const auto size = static_cast<uint32_t>(value->data.size());
    int32_t result = ERROR_SUCCESS;
    // With lpData given, *lpcbData is the buffer size on entry. A larger value copies nothing and
    // returns ERROR_MORE_DATA, yet still reports the needed size below. With lpData null, only the
    // type and the size come back.
    if (lpData) {
        if (!lpcbData)
            return logged("RegQueryValueExA", hKey, name, 0, ERROR_INVALID_HANDLE);
        if (size > *lpcbData)
            result = ERROR_MORE_DATA;
        else if (size > 0)
            std::memcpy(lpData, value->data.constData(), size);
    }
    if (lpcbData)
        *lpcbData = size;
    return logged("RegQueryValueExA", hKey, name, 0, result);
}

int32_t RegCloseKey(HKEY hKey)
{
    // Closing an unknown or already closed handle is logged as ERROR_INVALID_HANDLE.
    const bool open = store().handles.remove(hKey) > 0;
    return logged("RegCloseKey", hKey, QString(), 0, open ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

namespace Registry {

void Clear()
{
    Store &s = store();
    s.keys.clear();
    s.handles.clear();
    s.calls.clear();
}

void Reset()
{
    Clear();
    addPlatformEntries(store());
}

void SetValue(HKEY root, const QString &keyPath, const QString &valueName, uint32_t type, const QByteArray &data)
{
    // Creates the key when it is missing; a new key starts with every right allowed.
    store().keys[keyId(root, keyPath)].values.insert(valueName.toLower(), Value{type, data});
}

void SetString(HKEY root, const QString &keyPath, const QString &valueName, const QString &text)
{
    SetValue(root, keyPath, valueName, REG_SZ, stringData(text));
}

void SetKeyAccess(HKEY root, const QString &keyPath, uint32_t allowed)
{
    // Also creates the key when it is missing, so rights can be limited before any value is set.
    // Such a key opens, but each query on it gives ERROR_FILE_NOT_FOUND.
    store().keys[keyId(root, keyPath)].allowed = allowed;
}

// Returns a copy, so later calls do not change a list already taken.
QList<Call> Calls() { return store().calls; }

void ClearCalls() { store().calls.clear(); }

int OpenHandleCount() { return store().handles.size(); }

} // namespace Registry
