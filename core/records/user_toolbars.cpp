/*
 * Owns the user's toolbars in a map keyed by name and exchanges them with the settings as records.
 * Pointers from Add, Find and GetRecords stay owned by the map and end when their toolbar is
 * removed or the set is replaced. The key is a copy of the name, so changing m_name later does not
 * move the entry.
 */
#include "core/records/user_toolbars.h"

#include "core/settings/settings_report.h"

CUserToolbar* CUserToolbars::Add(const QString& name, const QString& description)
{
    if (m_toolbars.count(name) != 0) {
        ReportSettingsError(QString(), QStringLiteral("Folder Toolbar '%1' is already defined").arg(name));
        return nullptr;
    }
    auto& toolbar = m_toolbars[name];
    toolbar = std::make_unique<CUserToolbar>(name, description);
    return toolbar.get();
}

bool CUserToolbars::Remove(const QString& name)
{
    return m_toolbars.erase(name) != 0;
}

CUserToolbar* CUserToolbars::Find(const QString& name) const
{
    const auto found = m_toolbars.find(name);
    return found == m_toolbars.end() ? nullptr : found->second.get();
}

CXmlObjectRefs CUserToolbars::GetRecords() const
{
    CXmlObjectRefs records;
    for (const auto& entry : m_toolbars)
        records.push_back(entry.second.get());
    return records;
}

void CUserToolbars::TakeRecords(CXmlObjectList& records)
{
    m_toolbars.clear();
    for (auto& record : records) {
        if (auto* toolbar = dynamic_cast<CUserToolbar*>(record.get())) {
            // Ownership moves from the list to the map, leaving a null entry in the list; records
            // of other types stay there. Of two toolbars with one name, the later replaces the
            // earlier.
            record.release();
            m_toolbars[toolbar->m_name].reset(toolbar);
        }
    }
}

CUserToolbars& CUserToolbars::operator=(const CUserToolbars& other)
{
    // Without this test, assigning an object to itself would clear the map before copying it.
    if (this != &other) {
        m_toolbars.clear();
        for (const auto& entry : other.m_toolbars)
            m_toolbars[entry.first] = std::make_unique<CUserToolbar>(*entry.second);
    }
    return *this;
}
