#include "uiframework/ui_profile.h"

#include <mutex>

#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

// Until the program's registry layer is in place the values live in one settings file of their own beside where
// the registry file goes; only this file knows.
namespace {

std::mutex g_mutex;
QString g_registryKey = "WexlaSoft";
QString g_profileName = "WexlaRadioPro";

QString StoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/WexlaSoft/ui_profile.ini";
}

QString KeyOf(const QString& keyPath, const QString& value)
{
    QString key = keyPath;
    key.replace('\\', '/');
    return key + "/" + value;
}

QString ProfileKey(const QString& section, const QString& entry)
{
    std::lock_guard lock(g_mutex);
    return KeyOf("Software\\" + g_registryKey + "\\" + g_profileName + "\\" + section, entry);
}

QVariant Read(const QString& key)
{
    QSettings store(StoreFile(), QSettings::IniFormat);
    return store.value(key);
}

bool Write(const QString& key, const QVariant& value)
{
    QSettings store(StoreFile(), QSettings::IniFormat);
    store.setValue(key, value);
    store.sync();
    return store.status() == QSettings::NoError;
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
    const QVariant v = Read(ProfileKey(section, entry));
    return v.isValid() ? v.toString() : def;
}

bool CUIProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return Write(ProfileKey(section, entry), value);
}

int CUIProfile::GetProfileInt(const QString& section, const QString& entry, int def)
{
    bool ok = false;
    const int value = Read(ProfileKey(section, entry)).toInt(&ok);
    return ok ? value : def;
}

bool CUIProfile::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return Write(ProfileKey(section, entry), value);
}

QByteArray CUIProfile::GetProfileBinary(const QString& section, const QString& entry)
{
    return Read(ProfileKey(section, entry)).toByteArray();
}

bool CUIProfile::WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return Write(ProfileKey(section, entry), value);
}

std::optional<win::DWORD> CUIProfile::ReadUserDword(const QString& keyPath, const QString& valueName)
{
    bool ok = false;
    const qulonglong value = Read(KeyOf(keyPath, valueName)).toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    return win::DWORD(value);
}

bool CUIProfile::WriteUserDword(const QString& keyPath, const QString& valueName, win::DWORD value)
{
    return Write(KeyOf(keyPath, valueName), qulonglong(value));
}
