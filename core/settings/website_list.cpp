/*
 * Keeps the user's web sites in memory and in a text file of the data folder. Add loads the file
 * on first use, so that duplicates and the limit are checked against the saved sites; Add and
 * Remove then renumber the menu ids, which FindByMenuId looks up.
 */
#include "core/settings/website_list.h"

#include <QtCore/QFileInfo>

#include "core/settings/app_folders.h"
#include "core/settings/app_settings_keys.h"
#include "core/settings/settings_report.h"

namespace {

constexpr char16_t kWebsitesFileName[] = u"websites.txt";
// The most web sites the list holds.
constexpr int kMaxWebsites = 100;

} // namespace

CWebsiteList::CWebsiteList(const CAppFolders& folders)
    : m_folders(folders)
{
}

QString CWebsiteList::GetFilePath() const
{
    return m_folders.GetDataFolder() + QString::fromUtf16(kWebsitesFileName);
}

bool CWebsiteList::Load()
{
    m_networks.clear();
    // Set before the file is looked for: a missing file counts as an empty list, which Save may
    // then write.
    m_loaded = true;
    const QString path = GetFilePath();
    if (!QFileInfo::exists(path))
        return true;
    const bool read = m_networks.LoadFromFile(path);
    for (const auto& site : m_networks)
        site->LoadFavIcon(m_folders.GetFaviconsFolder());
    return read;
}

bool CWebsiteList::Save()
{
    const QString path = GetFilePath();
    // Without a Load, the list in memory lacks the saved sites and would overwrite them.
    if (!m_loaded && QFileInfo::exists(path))
        return false;
    return m_networks.SaveToFile(path);
}

bool CWebsiteList::Add(const QString& name, const QString& url, bool save)
{
    if (name.isEmpty() || url.isEmpty())
        return false;
    if (!m_loaded)
        Load();
    if (m_networks.FindByUrl(url) != nullptr)
        return false;
    if (static_cast<int>(m_networks.size()) >= kMaxWebsites) {
        ReportSettingsError(lk::L_MESS_MAXIMUM_WEBSITES, QString());
        return false;
    }
    m_networks.push_back(std::make_unique<CNetwork>(name, url, 1));
    m_networks.AssignMenuIds();
    if (save)
        Save();
    return true;
}

bool CWebsiteList::Remove(const CNetwork* site, bool save)
{
    bool removed = false;
    for (auto it = m_networks.begin(); it != m_networks.end(); ++it) {
        // Matched by address, not by content. Erasing destroys the site, so the caller's pointer
        // must not be used afterwards.
        if (it->get() == site) {
            m_networks.erase(it);
            removed = true;
            break;
        }
    }
    m_networks.AssignMenuIds();
    if (save)
        Save();
    return removed;
}

// Null when no site has the id; the pointer belongs to the list and ends with its site.
const CNetwork* CWebsiteList::FindByMenuId(std::uint32_t menuId) const
{
    const CNetwork* found = nullptr;
    for (const auto& site : m_networks) {
        if (site->m_menuId == menuId)
            found = site.get();
    }
    return found;
}
