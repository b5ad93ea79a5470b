// The program's web-site list (menus and the networks panel) with its file "websites.txt" in the data folder: at
// most 100 sites, numbered with menu ids from 2700, each with its favicon from the Favicons folder. A list that
// was never read never replaces the file.
#pragma once

#include <cstdint>

#include "core/records/networks.h"

class CAppFolders;

class CWebsiteList
{
public:
    // The folders come from `folders`, which must outlive this object.
    explicit CWebsiteList(const CAppFolders& folders);

    QString GetFilePath() const;
    CNetworks& GetNetworks() { return m_networks; }
    const CNetworks& GetNetworks() const { return m_networks; }
    bool IsLoaded() const { return m_loaded; }

    // Empties the list and reads the file when there is one, with each site's favicon.
    bool Load();
    bool Save();
    // Appends a site unless the name or URL is empty, the URL is listed already (exact comparison) or the list is
    // full (the person is told); renumbers the menu ids.
    bool Add(const QString& name, const QString& url, bool save);
    // Deletes the site when it is listed (the answer), renumbers the ids and saves when asked.
    bool Remove(const CNetwork* site, bool save);
    // The last site carrying the menu id; null when none does.
    const CNetwork* FindByMenuId(std::uint32_t menuId) const;

private:
    const CAppFolders& m_folders;
    CNetworks m_networks;
    bool m_loaded = false;
};
