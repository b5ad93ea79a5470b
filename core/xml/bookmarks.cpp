/*
 * Keeps bookmarks in a map keyed by name, while a repeated visit is recognised by its path,
 * through a linear search.
 */
#include "core/xml/bookmarks.h"

CBookmarks::~CBookmarks()
{
    RemoveAll();
}

CBookmark* CBookmarks::AddBookmark(const QString& name, const QString& path, bool count)
{
    if (CBookmark* found = FindByPath(path)) {
        if (count)
            ++found->m_hits;
        return nullptr;
    }
    auto bookmark = std::make_unique<CBookmark>();
    bookmark->m_name = name;
    bookmark->m_path = path;
    bookmark->m_hits = count ? 1 : 0;
    CBookmark* result = bookmark.get();
    // Filling a name already in use destroys the bookmark held there, so pointers returned for it
    // earlier become invalid.
    m_bookmarks[name] = std::move(bookmark);
    return result;
}

CBookmark* CBookmarks::FindByPath(const QString& path) const
{
    for (const auto& [name, bookmark] : m_bookmarks) {
        if (bookmark->m_path == path)
            return bookmark.get();
    }
    return nullptr;
}

void CBookmarks::RemoveAll()
{
    m_bookmarks.clear();
}
