// The settings profiles: every "app_settings_*.xml" file of the data folder, and which one is current. The
// current profile's file name is remembered in the registry (section "Profiles" of the program's key).
#pragma once

#include <memory>
#include <vector>

#include "core/settings/profile.h"

class CProfiles : public std::vector<std::unique_ptr<CProfile>>
{
public:
    static QString GetSectionName() { return QStringLiteral("Profiles"); }

    // Rebuilds the list from the files of `dataFolder`; the one named in the registry becomes current.
    void LoadList(const QString& dataFolder);

    bool Contains(const CProfile& profile) const;
    // Appends a copy unless an equal profile (name and file name) is listed.
    void Add(const CProfile& profile);
    CProfile* FindByName(const QString& name) const;

    const CProfile& GetCurrent() const { return m_current; }
    bool HasCurrent() const { return !m_current.IsEmpty(); }
    // Makes a copy of `profile` current and remembers its file name in the registry.
    void SetCurrent(const CProfile& profile);

private:
    CProfile m_current;
};

// The program's registry key, below HKEY_CURRENT_USER.
inline constexpr char16_t kAppRegistryKey[] = u"Software\\WexlaSoft\\WexlaRadioPro";
