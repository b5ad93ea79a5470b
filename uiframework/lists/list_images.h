// The pictures of one list: its small and large image lists (made on first use, at the system's icon sizes), the
// state images, the thumbnail list of the thumbnail view, and the caches that keep each icon, bitmap, file and file
// type added once. Also the bounded cache of file thumbnails. Icon resources are resolved through one process-wide
// resolver that the program installs; until it does, every icon id answers none.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "core/records/color_ref.h"
#include "uiframework/lists/list_image_list.h"

class CListImages
{
public:
    using IconResolver = std::function<QIcon(int iconId)>;
    // Answers the previous resolver.
    static IconResolver SetIconResolver(IconResolver resolver);
    static QIcon ResolveIcon(int iconId);

    CListImages();
    ~CListImages();

    // New, empty small and large lists; the caches, which answered indexes into the old ones, are emptied.
    void CreateImageLists();
    void EnsureImageLists();
    CListImageList* Small() const { return m_small.get(); }
    CListImageList* Large() const { return m_large.get(); }
    CListImageList* State() const { return m_state.get(); }
    CListImageList* Thumbnails() const { return m_thumbnails.get(); }

    // Each answers the new image's index in the small (and the large) list, the cached index for a source added
    // before, -1 when nothing loads.
    int AddIcon(const QIcon& small, const QIcon& large);
    int AddBitmap(const QPixmap& bitmap, COLORREF mask);
    int AddBitmapFile(const QString& path, COLORREF mask);
    // A path ending in ".bmp" (any case) is a bitmap masked with `bitmapMask`; anything else loads as an icon.
    int AddImageFile(const QString& path, COLORREF bitmapMask);
    int LoadIconResource(int iconId);
    // The icon of a cell icon resource, loaded once.
    QIcon CellIcon(int iconId);
    // The icon and the type name of a file's kind, by its extension (the file need not exist).
    int AddFileTypeIcon(const QString& path, QString* typeName);

    void AddStateBitmap(const QPixmap& bitmap, COLORREF mask);
    // 0 for a null or known icon, else its index among the state images.
    int AddStateIcon(const QIcon& icon);

    // A new thumbnail list of that size; AddThumbnail centres a source on a transparent cell of it, scaled down to
    // fit, and adds each source once.
    void CreateThumbnails(QSize size);
    int AddThumbnail(const QPixmap& source);
    void DropThumbnails();

    // A file's picture at most width x height (aspect kept), cached; null for a missing or unreadable file, told to
    // the user with `report`.
    QPixmap FileThumbnail(const QString& path, int width, int height, bool report);

private:
    static QPixmap Masked(const QPixmap& picture, COLORREF mask);

    std::unique_ptr<CListImageList> m_small;
    std::unique_ptr<CListImageList> m_large;
    std::unique_ptr<CListImageList> m_state;
    std::unique_ptr<CListImageList> m_thumbnails;
    QHash<int, int> m_iconResources;
    QHash<qint64, int> m_icons;
    QHash<qint64, int> m_bitmaps;
    QHash<QString, int> m_files;
    QHash<QString, int> m_fileTypes;
    QHash<int, QIcon> m_cellIcons;
    QHash<qint64, int> m_stateIcons;
    QHash<qint64, int> m_thumbnailSources;
    QCache<QString, QPixmap> m_fileThumbnails;
};
