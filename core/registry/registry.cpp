/*
 * Wraps the registry calls around two handles, a root and the key open beneath it, with the last
 * result code kept in m_errorCode. Connect chooses the root and makes it the current key as well;
 * Open and Create then replace the current key by one found from the root, and the value and
 * enumeration methods work on that current key. The typed getters and setters convert between Qt
 * types and the raw bytes that QueryValue and SetValue pass on. Most methods answer false on
 * failure and leave the reason in m_errorCode.
 */
#include "core/registry/registry.h"

#include <cstring>

#include <QtCore/QSysInfo>

#include "core/text/text_encoding.h"

using namespace win;

namespace {

// Name, class and text buffers hold 2048 characters with the terminating zero.
constexpr DWORD kNameCapacity = 2048;
// 2048 UTF-16 units of two bytes each.
constexpr DWORD kTextBufferBytes = 4096;

} // namespace

CRegistry::CRegistry()
{
    Reset();
}

// Close leaves the fields alone when a handle fails to close, so they are reset here in that case
// too.
CRegistry::~CRegistry()
{
    if (m_hKeyRoot || m_hKey)
        Close();
    Reset();
}

// Only forgets the handles without closing them, so Close has to release them first. The root
// falls back to the current user's, which lets Open work without a Connect.
void CRegistry::Reset()
{
    m_className.clear();
    m_computerName.clear();
    m_keyName.clear();
    m_registryName.clear();
    m_hKeyRoot = HKEY_CURRENT_USER;
    m_hKey = nullptr;
    m_errorCode = ERROR_SUCCESS;
    m_numberOfSubkeys = 0;
    m_longestSubkeyNameLength = 0;
    m_longestClassNameLength = 0;
    m_numberOfValues = 0;
    m_longestValueNameLength = 0;
    m_longestValueDataLength = 0;
    m_securityDescriptorLength = 0;
    m_lastWriteFileTime = FILETIME();
    m_lastWriteTime = QDateTime::fromSecsSinceEpoch(0);
}

// Stores each result, success included, so m_errorCode tells about the latest checked call only.
bool CRegistry::Check(LONG code)
{
    m_errorCode = code;
    return code == ERROR_SUCCESS;
}

bool CRegistry::Close()
{
    if (m_hKeyRoot && !Check(RegCloseKey(m_hKeyRoot)))
        return false;
    // After Connect both members hold the same handle, which must not be closed twice.
    if (m_hKey && m_hKey != m_hKeyRoot && !Check(RegCloseKey(m_hKey)))
        return false;
    Reset();
    return true;
}

// Re-opening keeps the root the caller chose; closing alone would fall back to the user's root.
bool CRegistry::CloseForReopen()
{
    const HKEY root = m_hKeyRoot;
    if (!m_hKey)
        return true;
    if (!Close())
        return false;
    m_hKeyRoot = root;
    return true;
}

// Opens a path below the root, not below the current key. The former key is closed first, so a
// failed open leaves no key open and does not return to the old one. Only a null path is refused
// here; an empty one is passed on.
bool CRegistry::Open(const QString& subKeyPath, REGSAM access)
{
    if (subKeyPath.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    if (!CloseForReopen())
        return false;
    HKEY key = nullptr;
    if (!Check(RegOpenKeyEx(m_hKeyRoot, subKeyPath, 0, access, &key)))
        return false;
    m_hKey = key;
    // Fills in the key's counts and lengths. A failure here does not fail the open, as the last
    // Check sets the code back to success.
    QueryInfo();
    m_registryName = subKeyPath;
    return Check(ERROR_SUCCESS);
}

// Opens the key or makes it when it does not exist, again below the root. Unlike Open it does not
// call QueryInfo, so the counts and longest lengths do not describe the new key. `disposition` may
// be null and is written only on success.
bool CRegistry::Create(const QString& subKey, const QString& className, DWORD options, REGSAM access, const void*,
                       DWORD* disposition)
{
    if (subKey.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    if (!CloseForReopen())
        return false;
    HKEY key = nullptr;
    DWORD created = 0;
    if (!Check(RegCreateKeyEx(m_hKeyRoot, subKey, className.isNull() ? QString("") : className, options, access, &key,
                              &created)))
        return false;
    m_hKey = key;
    if (disposition)
        *disposition = created;
    m_registryName = subKey;
    return true;
}

// The former handles are closed before the arguments are looked at, so a refused connection does
// not keep the earlier key.
bool CRegistry::Connect(HKEY root, const QString& computerName)
{
    if (m_hKeyRoot || m_hKey)
        Close();
    if (root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER) {
        // These two roots are taken only from the local machine, so naming a computer is an error.
        if (!computerName.isEmpty())
            return Check(ERROR_INVALID_HANDLE);
        m_hKeyRoot = root;
        m_hKey = root;
    } else {
        HKEY connected = nullptr;
        if (!Check(RegConnectRegistry(computerName, root, &connected)))
            return false;
        m_hKeyRoot = connected;
        m_hKey = connected;
    }
    // An empty computer name means this machine, whose host name is recorded instead.
    m_computerName = computerName.isEmpty() ? QSysInfo::machineHostName() : computerName;
    // Called for its effect on m_keyName; the answer is not needed.
    GetRootKeyName();
    return Check(ERROR_SUCCESS);
}

// A plain name is deleted below the current key, while a path is followed from the root: for
// "A\B\C" the key "A\B" is opened and "C" deleted in it. After a path, that parent stays open as
// the current key.
bool CRegistry::DeleteKey(const QString& subKeyPath)
{
    if (subKeyPath.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    const qsizetype cut = subKeyPath.lastIndexOf(u'\\');
    if (cut < 0)
        return Check(RegDeleteKey(m_hKey, subKeyPath));
    const QString previous = m_registryName;
    if (!Open(subKeyPath.left(cut), KEY_ALL_ACCESS)) {
        // Open may have cleared the name while closing the former key, so it is put back.
        m_registryName = previous;
        return false;
    }
    return Check(RegDeleteKey(m_hKey, subKeyPath.mid(cut + 1)));
}

bool CRegistry::DeleteValue(const QString& valueName)
{
    return Check(RegDeleteValue(m_hKey, valueName));
}

bool CRegistry::EnumerateKeys(DWORD index, QString& name, QString& className)
{
    FILETIME written;
    return Check(RegEnumKeyEx(m_hKey, index, &name, kNameCapacity, &className, kNameCapacity, &written));
}

// `size` is the room in `data` on entry and the number of bytes read on return, as in QueryValue.
bool CRegistry::EnumerateValues(DWORD index, QString& name, DWORD& type, BYTE* data, DWORD& size)
{
    return Check(RegEnumValue(m_hKey, index, &name, kNameCapacity, &type, data, &size));
}

bool CRegistry::Flush()
{
    return Check(RegFlushKey(m_hKey));
}

bool CRegistry::QueryValue(const QString& valueName, DWORD& type, BYTE* data, DWORD& size)
{
    return Check(RegQueryValueEx(m_hKey, valueName, &type, data, &size));
}

// Reads through a fixed buffer, so a value over 4096 bytes fails. On failure the text is emptied,
// where GetBinaryValue and GetStringArrayValue leave their output untouched.
bool CRegistry::GetStringValue(const QString& valueName, QString& text)
{
    BYTE buffer[kTextBufferBytes] = {};
    DWORD type = REG_SZ;
    DWORD size = sizeof(buffer);
    if (!QueryValue(valueName, type, buffer, size)) {
        text.clear();
        return false;
    }
    text = Utf16UpToZero(buffer, size);
    return true;
}

bool CRegistry::GetDoubleWordValue(const QString& valueName, DWORD& value)
{
    DWORD type = REG_DWORD;
    DWORD size = sizeof(value);
    return QueryValue(valueName, type, reinterpret_cast<BYTE*>(&value), size);
}

// Byte blocks and text lists are read into a buffer of the value's own size, so a value written after the key was
// opened (larger than the key's longest value then) reads whole; after Create this works the same way.
bool CRegistry::ReadSizedValue(const QString& valueName, QByteArray& data)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With no buffer given, the call answers only the size.
    if (!Check(RegQueryValueEx(m_hKey, valueName, &type, nullptr, &size)))
        return false;
    data.resize(size);
    if (!QueryValue(valueName, type, reinterpret_cast<BYTE*>(data.data()), size))
        return false;
    // Cut to the bytes really read, in case the value became shorter between the two calls.
    data.resize(size);
    return true;
}

bool CRegistry::GetBinaryValue(const QString& valueName, QByteArray& bytes)
{
    // Read into a local array so that a failure leaves the caller's bytes as they were.
    QByteArray data;
    if (!ReadSizedValue(valueName, data))
        return false;
    bytes = data;
    return true;
}

// Splits the block at its zero units. For "ab", 0, "c", 0, 0 the zero at 2 ends "ab", the one at 4
// ends "c", and the one at 5 stands where a text would start, which ends the list. Units with no
// zero after them are not added.
bool CRegistry::GetStringArrayValue(const QString& valueName, QStringList& texts)
{
    QByteArray data;
    if (!ReadSizedValue(valueName, data))
        return false;
    texts.clear();
    const auto units = reinterpret_cast<const char16_t*>(data.constData());
    const qsizetype count = data.size() / 2;
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (units[i] != 0)
            continue;
        if (i == start)
            break; // the empty text ends the list
        texts << QString(reinterpret_cast<const QChar*>(units + start), i - start);
        start = i + 1;
    }
    return true;
}

bool CRegistry::GetSecurity(DWORD, void* descriptor, DWORD&)
{
    if (!descriptor)
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

// Appends to `names` without emptying it. The end of the keys shows as a failed enumeration, so
// the answer is true while m_errorCode holds the code that ended the loop.
bool CRegistry::GetKeyNames(QStringList& names)
{
    QString name;
    QString className;
    for (DWORD index = 0; EnumerateKeys(index, name, className); ++index)
        names << name;
    return true;
}

// Appends one entry to each list per value, so the two stay in step by index when they start at
// equal length. A value that is not a string gets a null text.
bool CRegistry::GetValueNamesAndTexts(QStringList& names, QStringList& texts)
{
    for (DWORD index = 0;; ++index) {
        BYTE buffer[kTextBufferBytes] = {};
        QString name;
        DWORD type = REG_NONE;
        DWORD size = sizeof(buffer);
        const bool read = EnumerateValues(index, name, type, buffer, size);
        // A value too large for the buffer is still listed, without its text, so that it does not hide the values
        // after it.
        if (!read && m_errorCode != ERROR_MORE_DATA)
            break;
        names << name;
        texts << ((read && (type == REG_SZ || type == REG_EXPAND_SZ)) ? Utf16UpToZero(buffer, size) : QString());
    }
    return true;
}

// The overloads pick the value kind from the type of the output argument.
bool CRegistry::GetValue(const QString& valueName, QString& text)
{
    return GetStringValue(valueName, text);
}

bool CRegistry::GetValue(const QString& valueName, QStringList& texts)
{
    return GetStringArrayValue(valueName, texts);
}

bool CRegistry::GetValue(const QString& valueName, DWORD& value)
{
    return GetDoubleWordValue(valueName, value);
}

bool CRegistry::GetValue(const QString& valueName, QByteArray& bytes)
{
    return GetBinaryValue(valueName, bytes);
}

bool CRegistry::Load(const QString& subKey, const QString& file)
{
    if (subKey.isNull() || file.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

bool CRegistry::NotifyChange(void*, DWORD, bool, bool)
{
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

// Reads the figures of the current key into the members. The write times are set only on success,
// the second being the first converted to milliseconds since 1970.
bool CRegistry::QueryInfo()
{
    FILETIME written;
    if (!Check(RegQueryInfoKey(m_hKey, &m_className, &m_numberOfSubkeys, &m_longestSubkeyNameLength,
                               &m_longestClassNameLength, &m_numberOfValues, &m_longestValueNameLength,
                               &m_longestValueDataLength, &m_securityDescriptorLength, &written)))
        return false;
    m_lastWriteFileTime = written;
    m_lastWriteTime = QDateTime::fromMSecsSinceEpoch(MSecsSinceEpochFromFileTime(written));
    return true;
}

bool CRegistry::Replace(const QString&, const QString& newFile, const QString& oldFile)
{
    if (newFile.isNull() || oldFile.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

bool CRegistry::Restore(const QString& file, DWORD)
{
    if (file.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

bool CRegistry::Save(const QString& file, const void*)
{
    if (file.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

// Null data is refused even with size 0, so callers with nothing to write must still pass a
// buffer.
bool CRegistry::SetValue(const QString& valueName, DWORD type, const BYTE* data, DWORD size)
{
    if (!data)
        return Check(ERROR_INVALID_PARAMETER);
    return Check(RegSetValueEx(m_hKey, valueName, type, data, size));
}

bool CRegistry::SetStringValue(const QString& valueName, const QString& text)
{
    const QByteArray data = Utf16WithZero(text);
    return SetValue(valueName, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
}

bool CRegistry::SetDoubleWordValue(const QString& valueName, DWORD value)
{
    return SetValue(valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

bool CRegistry::SetBinaryValue(const QString& valueName, const QByteArray& bytes)
{
    // An empty block still passes a valid buffer: writing zero bytes is allowed.
    static const BYTE none = 0;
    const BYTE* data = bytes.isEmpty() ? &none : reinterpret_cast<const BYTE*>(bytes.constData());
    return SetValue(valueName, REG_BINARY, data, DWORD(bytes.size()));
}

bool CRegistry::SetStringArrayValue(const QString& valueName, const QStringList& texts)
{
    QByteArray data;
    for (const QString& text : texts)
        data += Utf16WithZero(text);
    // Two zero bytes make one UTF-16 zero, the empty text at which GetStringArrayValue stops. An
    // empty list is written as this zero alone and reads back as empty.
    data.append(2, '\0');
    return SetValue(valueName, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
}

bool CRegistry::SetSecurity(DWORD, const void* descriptor)
{
    if (!descriptor)
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

// As with GetValue, the argument's type decides the registry type: REG_SZ, REG_MULTI_SZ, REG_DWORD
// or REG_BINARY.
bool CRegistry::SetValue(const QString& valueName, const QString& text)
{
    return SetStringValue(valueName, text);
}

bool CRegistry::SetValue(const QString& valueName, const QStringList& texts)
{
    return SetStringArrayValue(valueName, texts);
}

bool CRegistry::SetValue(const QString& valueName, DWORD value)
{
    return SetDoubleWordValue(valueName, value);
}

bool CRegistry::SetValue(const QString& valueName, const QByteArray& bytes)
{
    return SetBinaryValue(valueName, bytes);
}

bool CRegistry::UnLoad(const QString& subKey)
{
    if (subKey.isNull())
        return Check(ERROR_INVALID_PARAMETER);
    return Check(ERROR_CALL_NOT_IMPLEMENTED);
}

// Also stores the name in m_keyName. The handle itself is compared, so one that equals none of the
// four constants gives "Unknown".
QString CRegistry::GetRootKeyName()
{
    if (m_hKeyRoot == HKEY_CLASSES_ROOT)
        m_keyName = "HKEY_CLASSES_ROOT";
    else if (m_hKeyRoot == HKEY_CURRENT_USER)
        m_keyName = "HKEY_CURRENT_USER";
    else if (m_hKeyRoot == HKEY_LOCAL_MACHINE)
        m_keyName = "HKEY_LOCAL_MACHINE";
    else if (m_hKeyRoot == HKEY_USERS)
        m_keyName = "HKEY_USERS";
    else
        m_keyName = "Unknown";
    return m_keyName;
}
