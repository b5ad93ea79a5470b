// The user-profile store of the framework's windows, in the registry: the application's profile entries (section,
// entry) under HKEY_CURRENT_USER\Software\<registry key>\<profile name>, and plain 32-bit values under any user key
// (the message box's remembered answers). Profile strings are REG_SZ, numbers REG_DWORD, bar states REG_BINARY.
#pragma once

#include <optional>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "platform/win/win_types.h"

class CUIProfile
{
public:
    // The class library's registry key and profile name; "WexlaSoft" and "WexlaRadioPro" unless set.
    static void SetRegistryProfile(const QString& registryKey, const QString& profileName);
    static QString GetRegistryKey();
    static QString GetProfileName();

    static QString GetProfileString(const QString& section, const QString& entry, const QString& def = {});
    static bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    // Deletes the section with every value in it (WriteProfileString without a value name); true when it is gone.
    static bool DeleteProfileSection(const QString& section);
    static int GetProfileInt(const QString& section, const QString& entry, int def);
    static bool WriteProfileInt(const QString& section, const QString& entry, int value);
    static QByteArray GetProfileBinary(const QString& section, const QString& entry);
    static bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);

    // keyPath below HKEY_CURRENT_USER, parts separated by "\".
    static std::optional<win::DWORD> ReadUserDword(const QString& keyPath, const QString& valueName);
    static bool WriteUserDword(const QString& keyPath, const QString& valueName, win::DWORD value);
};
