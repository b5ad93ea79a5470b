/*
 * Keeps settings as registry values of the current user and treats a value of the wrong type like
 * a missing one. The profile calls turn a section into a key path through SectionKey, while
 * ReadUserDword and WriteUserDword take the whole path; both kinds meet in ReadValue and
 * WriteValue. The two names in the path are shared state that SetRegistryProfile replaces
 * together, so values written before a change of names are not found under the new ones.
 */
#include "uiframework/ui_profile.h"

#include <cstring>
#include <mutex>

#include "core/text/text_encoding.h"
#include "platform/registry/reg_api.h"

namespace {

using namespace win;

// Guards the two names below, not the registry calls, which run after SectionKey has let go of it.
std::mutex g_mutex;
QString g_registryKey = "WexlaSoft";
QString g_profileName = "WexlaRadioPro";

QString SectionKey(const QString& section)
{
    std::lock_guard lock(g_mutex);
    return "Software\\" + g_registryKey + "\\" + g_profileName + "\\" + section;
}

// The value's type and bytes; nothing when the key or the value is missing.
std::optional<std::pair<DWORD, QByteArray>> ReadValue(const QString& keyPath, const QString& valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::pair<DWORD, QByteArray>> result;
    // Asked twice: with no buffer for the size, then for the bytes. A value that grows in between
    // fails the second call and counts as missing; one that shrinks is trimmed by left().
    if (RegQueryValueEx(key, valueName, &type, nullptr, &size) == ERROR_SUCCESS) {
        QByteArray data(int(size), '\0');
        if (RegQueryValueEx(key, valueName, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
            result.emplace(type, data.left(int(size)));
    }
    RegCloseKey(key);
    return result;
}

bool WriteValue(const QString& keyPath, const QString& valueName, DWORD type, const QByteArray& data)
{
    HKEY key = nullptr;
    // Opens the key, or creates it when it is missing, so a first write needs no preparation.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, QString(), REG_OPTION_NON_VOLATILE, KEY_WRITE, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueEx(key, valueName, type, reinterpret_cast<const BYTE*>(data.constData()),
                                  DWORD(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// The bytes stay in the machine's own order; AsDword copies them back the same way.
QByteArray DwordBytes(DWORD value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::optional<DWORD> AsDword(const std::optional<std::pair<DWORD, QByteArray>>& value)
{
    // The size test protects the four-byte copy below from a short value.
    if (!value || value->first != REG_DWORD || value->second.size() != 4)
        return std::nullopt;
    DWORD out = 0;
    std::memcpy(&out, value->second.constData(), 4);
    return out;
}

} // namespace

void CUIProfile::SetRegistryProfile(const QString& registryKey, const QString& profileName)
{
    std::lock_guard lock(g_mutex);
    g_registryKey = registryKey;
    g_profileName = profileName;
}

QString CUIProfile::GetRegistryKey()
{
    std::lock_guard lock(g_mutex);
    return g_registryKey;
}

QString CUIProfile::GetProfileName()
{
    std::lock_guard lock(g_mutex);
    return g_profileName;
}

QString CUIProfile::GetProfileString(const QString& section, const QString& entry, const QString& def)
{
    const auto value = ReadValue(SectionKey(section), entry);
    if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ))
        return def;
    // Variables in a REG_EXPAND_SZ text are not expanded here.
    return Utf16UpToZero(value->second.constData(), value->second.size());
}

bool CUIProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return WriteValue(SectionKey(section), entry, REG_SZ, Utf16WithZero(value));
}

bool CUIProfile::DeleteProfileSection(const QString& section)
{
    const LSTATUS status = RegDeleteKey(HKEY_CURRENT_USER, SectionKey(section));
    // A section that is already gone counts as deleted.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

int CUIProfile::GetProfileInt(const QString& section, const QString& entry, int def)
{
    const auto value = AsDword(ReadValue(SectionKey(section), entry));
    return value ? int(*value) : def;
}

bool CUIProfile::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    // Negative numbers survive the round trip: -1 is stored as 0xFFFFFFFF and GetProfileInt casts
    // it back to -1.
    return WriteValue(SectionKey(section), entry, REG_DWORD, DwordBytes(DWORD(value)));
}

QByteArray CUIProfile::GetProfileBinary(const QString& section, const QString& entry)
{
    const auto value = ReadValue(SectionKey(section), entry);
    // An empty array stands for a missing value, another type and stored empty data alike.
    return value && value->first == REG_BINARY ? value->second : QByteArray();
}

bool CUIProfile::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return WriteValue(SectionKey(section), entry, REG_BINARY, value);
}

std::optional<win::DWORD> CUIProfile::ReadUserDword(const QString& keyPath, const QString& valueName)
{
    return AsDword(ReadValue(keyPath, valueName));
}

bool CUIProfile::WriteUserDword(const QString& keyPath, const QString& valueName, win::DWORD value)
{
    return WriteValue(keyPath, valueName, REG_DWORD, DwordBytes(value));
}
