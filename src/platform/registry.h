#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Registry reading shaped like the three calls the About box makes, over a
// small in-memory store of our own. Texts go in as single-byte strings and
// data comes back as bytes.
using HKEY = int32_t;
constexpr HKEY HKEY_LOCAL_MACHINE = static_cast<HKEY>(0x80000002u);

constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_MORE_DATA = 234;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

constexpr uint32_t READ_CONTROL = 0x20000;
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_CREATE_LINK = 0x0020;
constexpr uint32_t KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

// Opens a key for the rights in samDesired; *phkResult is left alone on failure.
int32_t RegOpenKeyExA(HKEY hKey, const char *lpSubKey, uint32_t ulOptions, uint32_t samDesired, HKEY *phkResult);
// Reads a value: its type, and its data when lpData is given. Data longer than
// *lpcbData gives ERROR_MORE_DATA with the needed length in *lpcbData.
int32_t RegQueryValueExA(HKEY hKey, const char *lpValueName, uint32_t *lpReserved, uint32_t *lpType,
                         uint8_t *lpData, uint32_t *lpcbData);
int32_t RegCloseKey(HKEY hKey);

// The store behind them. Key paths and value names match whatever their case.
// On first use it holds the platform's entries: where a system information
// program is installed, its path under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO, value "PATH".
namespace Registry {

struct Call {
    QString function; // "RegOpenKeyExA", "RegQueryValueExA", "RegCloseKey"
    HKEY key = 0;     // the root for an open, the handle otherwise
    QString name;     // the key path or the value name
    uint32_t access = 0;
    int32_t result = 0;
};

// Empties the store, the call log and the open handles; the platform's
// entries are not added again.
void Clear();
// Empties the store as Clear does, then adds the platform's entries again.
void Reset();
void SetValue(HKEY root, const QString &keyPath, const QString &valueName, uint32_t type, const QByteArray &data);
// A string value as it is stored, with its terminating 0 byte.
void SetString(HKEY root, const QString &keyPath, const QString &valueName, const QString &text);
// Rights that an open of the key may ask for; by default every right.
void SetKeyAccess(HKEY root, const QString &keyPath, uint32_t allowed);

QList<Call> Calls();
void ClearCalls();
int OpenHandleCount();

} // namespace Registry
