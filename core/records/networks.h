// The program's web-site list, with its plain text file: one line "Name|URL|FavIcon" a site.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/records/network.h"

// Menu ids of the web sites: the first site gets the first id, and no site gets an id past the last.
inline constexpr std::uint32_t kFirstWebsiteMenuId = 2700;
inline constexpr std::uint32_t kLastWebsiteMenuId = 2800;

// Language keys of the web-site file errors.
inline constexpr char kLangFailedSaveWebsites[] = "L_MESS_FAILED_SAVE_WEBSITES";
inline constexpr char kLangFailedLoadWebsites[] = "L_MESS_FAILED_LOAD_WEBSITES";

class CNetworks : public std::vector<std::unique_ptr<CNetwork>>
{
public:
    // The first site whose URL equals `url` exactly.
    CNetwork* FindByUrl(const QString& url) const;
    // Numbers the sites in list order while the id stays within the menu range; answers how many got an id.
    int AssignMenuIds();

    // Writes the list as UTF-8 text. On failure the user is told which file could not be written and why.
    bool SaveToFile(const QString& path) const;
    // Appends a site for every line of the file (an empty line gives an empty site), then numbers them. Sites read
    // before an error stay in the list.
    bool LoadFromFile(const QString& path);

    // Where file errors go: the failed action's language key, the path and the system's error code. The default
    // shows an error box.
    using CFileErrorReporter = std::function<void(const char* langKey, const QString& path, int osError)>;
    static CFileErrorReporter SetFileErrorReporter(CFileErrorReporter reporter);
};
