// The registry calls the program makes, over one file per user ($XDG_CONFIG_HOME/WexlaSoft/registry.json).
//
// Only HKEY_CURRENT_USER is stored. The other predefined roots stand for the system's own keys (browser version,
// visual styles, other programs' folders, component class ids), which do not exist here: they open only as
// themselves, hold nothing, and refuse writes.
//
// Key and value names compare without regard to case, as on the original platform; "\" separates key names.
// Sub-keys enumerate in name order, values in the order they were first written. Changes are written to the file
// once per batch: when the application's event loop next runs, when it is about to quit, at RegFlushKey and at the
// end of the run at the latest (at once where there is no application object). A problem writing the file is told
// through the problem handler. Each write goes through a temporary file that replaces the old one, so a crash
// leaves either the old or the new file, never a torn one. A file that cannot be read whole as this layer writes it
// (broken text, a number out of its range, a damaged value) is renamed aside for the user and the store starts empty.
// All calls may be made from any thread. Hives, change notification and key security have no counterpart here and no
// call.
#pragma once

#include <cstdint>
#include <functional>

#include <QtCore/QString>

#include "platform/win/win_errors.h"
#include "platform/win/win_types.h"

namespace win {

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using BYTE = std::uint8_t;

struct FILETIME
{
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

// A FILETIME counts 100 ns steps from 1601-01-01; these convert from and to milliseconds since 1970-01-01. Times
// outside what a signed FILETIME holds (1601 to the year 30828) convert as the nearest end of that range.
FILETIME FileTimeFromMSecsSinceEpoch(qint64 msSinceEpoch);
qint64 MSecsSinceEpochFromFileTime(const FILETIME& time);

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t(0x80000003u));
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t(0x80000005u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Name buffers are given as a capacity in characters that counts the terminating zero, as on the original
// platform: a name of `capacity` characters or more fails with ERROR_MORE_DATA.
LSTATUS RegOpenKeyEx(HKEY key, const QString& subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyEx(HKEY key, const QString& subKey, const QString& className, DWORD options, REGSAM access,
                       HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
// Only the local computer (an empty name) can be reached.
LSTATUS RegConnectRegistry(const QString& computerName, HKEY root, HKEY* result);
// A key that still has sub-keys is refused with ERROR_ACCESS_DENIED.
LSTATUS RegDeleteKey(HKEY key, const QString& subKey);
LSTATUS RegDeleteValue(HKEY key, const QString& valueName);
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, QString* name, DWORD nameCapacity, QString* className, DWORD classCapacity,
                     FILETIME* lastWrite);
// `data` may be null to ask only for the type and size; a buffer smaller than the value gives ERROR_MORE_DATA with
// the size needed in `*dataSize`.
LSTATUS RegEnumValue(HKEY key, DWORD index, QString* name, DWORD nameCapacity, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// Writes the changes not yet written now; answers the write's status.
LSTATUS RegFlushKey(HKEY key);
// Lengths are in characters without the terminating zero, the data size in bytes. Any pointer may be null.
LSTATUS RegQueryInfoKey(HKEY key, QString* className, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* maxClassLen,
                        DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityDescriptorSize,
                        FILETIME* lastWrite);
LSTATUS RegQueryValueEx(HKEY key, const QString& valueName, DWORD* type, BYTE* data, DWORD* dataSize);
LSTATUS RegSetValueEx(HKEY key, const QString& valueName, DWORD type, const BYTE* data, DWORD dataSize);

// The file that holds HKEY_CURRENT_USER: $XDG_CONFIG_HOME/WexlaSoft/registry.json. It is looked up on every call,
// so a changed XDG_CONFIG_HOME (a test's own home) takes effect at once.
QString RegistryFilePath();

// What went wrong with the registry file, for the program to tell the person in words; the calls themselves only
// answer their error codes.
struct RegFileProblem
{
    enum class EKind {
        SetAside,   // damaged: kept as `aside`, the store started empty
        NotRead,    // could not be opened: the store started empty, the file is left as it is
        NotWritten, // a change could not be saved
    };
    EKind kind = EKind::NotWritten;
    QString path;
    QString reason; // the system's or the reader's words
    QString aside;
};
// `handler` learns of each problem once a run (each kind once per file), on the thread that met it and without
// the registry's lock held, so it may not wait for anything; problems met before a handler was set are handed to
// it as it is set. An empty handler keeps the problems again for the next one.
void RegSetProblemHandler(std::function<void(const RegFileProblem&)> handler);

} // namespace win
