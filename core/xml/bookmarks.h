// The folders the shell views have visited, by name, with their visit counts. Held in memory only.
#pragma once

#include <map>
#include <memory>

#include <QtCore/QString>

#include "core/xml/bookmark.h"

class CBookmarks
{
public:
    CBookmarks() = default;
    ~CBookmarks();

    CBookmarks(const CBookmarks&) = delete;
    CBookmarks& operator=(const CBookmarks&) = delete;

    // A path already stored gets one more hit (with `count`) and the answer is null. Otherwise a new bookmark with
    // one hit (with `count`) or none is stored under its name and returned; a bookmark stored under the same name
    // before is deleted.
    CBookmark* AddBookmark(const QString& name, const QString& path, bool count);
    CBookmark* FindByPath(const QString& path) const;
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_bookmarks.size()); }

private:
    std::map<QString, std::unique_ptr<CBookmark>> m_bookmarks;
};
