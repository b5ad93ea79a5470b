/*
 * Turns icons, bitmaps, files and file types into image list indexes, with a cache per kind of
 * source so that a repeated request gets the same index. The small and large lists are made on
 * first use and filled in pairs, because one index addresses both. State images and thumbnail
 * cells have lists of their own. CellIcon and FileThumbnail answer pictures instead of indexes,
 * the latter from a cache limited by bytes.
 */
#include "uiframework/lists/list_images.h"

#include <cerrno>
#include <utility>

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtGui/QBitmap>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QFileIconProvider>

#include "core/system/wait_cursor.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"

namespace {

// UI thread only, like the lists.
CListImages::IconResolver& Resolver()
{
    static CListImages::IconResolver resolver;
    return resolver;
}

QSize SmallIconSize()
{
    const CUIVisualSettings& vs = GetUIVisualSettings();
    return {vs.m_smallIconWidth, vs.m_smallIconHeight};
}

} // namespace

CListImages::IconResolver CListImages::SetIconResolver(IconResolver resolver)
{
    return std::exchange(Resolver(), std::move(resolver));
}

QIcon CListImages::ResolveIcon(int iconId)
{
    return Resolver() ? Resolver()(iconId) : QIcon();
}

CListImages::CListImages()
{
    m_fileThumbnails.setMaxCost(lists::kThumbnailCacheBytes);
}

CListImages::~CListImages() = default;

// New lists make all indexes into the old pair invalid, so the caches that lead to them are
// emptied too. m_cellIcons holds icons, not indexes, and can stay.
void CListImages::CreateImageLists()
{
    const CUIVisualSettings& vs = GetUIVisualSettings();
    m_small = std::make_unique<CListImageList>(SmallIconSize());
    m_large = std::make_unique<CListImageList>(QSize(vs.m_largeIconWidth, vs.m_largeIconHeight));
    m_iconResources.clear();
    m_icons.clear();
    m_bitmaps.clear();
    m_files.clear();
    m_fileTypes.clear();
}

void CListImages::EnsureImageLists()
{
    if (!m_small)
        CreateImageLists();
}

QPixmap CListImages::Masked(const QPixmap& picture, COLORREF mask)
{
    if (mask == kAutomaticColor || picture.isNull())
        return picture;
    QPixmap masked = picture;
    // MaskInColor makes the pixels of the mask colour the transparent ones. Working on a copy
    // leaves the caller's pixmap as it was.
    masked.setMask(masked.createMaskFromColor(ColorRefToQColor(mask), Qt::MaskInColor));
    return masked;
}

int CListImages::AddIcon(const QIcon& small, const QIcon& large)
{
    if (small.isNull())
        return -1;
    EnsureImageLists();
    // Copies of one QIcon share a cache key and so an index. Only the small icon is looked up: a
    // later call with another large icon still gets the first pair.
    if (const auto found = m_icons.constFind(small.cacheKey()); found != m_icons.constEnd())
        return found.value();
    const int index = m_small->AddIcon(small);
    if (index < 0)
        return -1;
    // The small icon stands in for a missing large one, so both lists grow by one and their
    // indexes stay equal.
    m_large->AddIcon(large.isNull() ? small : large);
    m_icons.insert(small.cacheKey(), index);
    return index;
}

int CListImages::AddBitmap(const QPixmap& bitmap, COLORREF mask)
{
    if (bitmap.isNull())
        return -1;
    EnsureImageLists();
    if (const auto found = m_bitmaps.constFind(bitmap.cacheKey()); found != m_bitmaps.constEnd())
        return found.value();
    const QPixmap picture = Masked(bitmap, mask);
    const int index = m_small->Add(picture);
    m_large->Add(picture);
    // Stored under the key of the unmasked bitmap, the one the caller passes again; the masked
    // copy has a key of its own.
    m_bitmaps.insert(bitmap.cacheKey(), index);
    return index;
}

int CListImages::AddBitmapFile(const QString& path, COLORREF mask)
{
    EnsureImageLists();
    if (const auto found = m_files.constFind(path); found != m_files.constEnd())
        return found.value();
    const QPixmap picture = Masked(QPixmap(path), mask);
    if (picture.isNull())
        return -1;
    const int index = m_small->Add(picture);
    if (index < 0 || m_large->Add(picture) < 0)
        return -1;
    m_files.insert(path, index);
    return index;
}

int CListImages::AddImageFile(const QString& path, COLORREF bitmapMask)
{
    EnsureImageLists();
    if (const auto found = m_files.constFind(path); found != m_files.constEnd())
        return found.value();
    // Bitmaps go through the pixmap path because the mask colour is applied there; both paths
    // share m_files.
    if (path.right(4).toLower() == u".bmp")
        return AddBitmapFile(path, bitmapMask);
    const QIcon icon(path);
    // A QIcon made from a path can be non-null and still have nothing to draw, so one that lists
    // no sizes is tested by drawing it.
    if (icon.isNull() || (icon.availableSizes().isEmpty() && icon.pixmap(SmallIconSize()).isNull()))
        return -1;
    const int index = m_small->AddIcon(icon);
    if (index < 0 || m_large->AddIcon(icon) < 0)
        return -1;
    m_files.insert(path, index);
    return index;
}

int CListImages::LoadIconResource(int iconId)
{
    if (const auto found = m_iconResources.constFind(iconId); found != m_iconResources.constEnd())
        return found.value();
    // A failed lookup is not remembered here, so the id is resolved again on the next call.
    const QIcon icon = ResolveIcon(iconId);
    if (icon.isNull())
        return -1;
    const int index = AddIcon(icon, icon);
    if (index >= 0)
        m_iconResources.insert(iconId, index);
    return index;
}

QIcon CListImages::CellIcon(int iconId)
{
    auto found = m_cellIcons.constFind(iconId);
    // Null icons are kept as well, so an id that resolves to nothing is looked up only once.
    if (found == m_cellIcons.constEnd())
        found = m_cellIcons.insert(iconId, ResolveIcon(iconId));
    return found.value();
}

int CListImages::AddFileTypeIcon(const QString& path, QString* typeName)
{
    // Only the name's extension is matched, so the file need not exist. The type name is filled in
    // before the cache lookup, so a cached type answers it too.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (typeName)
        *typeName = type.comment();
    EnsureImageLists();
    if (const auto found = m_fileTypes.constFind(type.name()); found != m_fileTypes.constEnd())
        return found.value();
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    const int index = AddIcon(icon, icon);
    // Keyed by MIME type: "a.txt" and "b.txt" share one image.
    m_fileTypes.insert(type.name(), index);
    return index;
}

void CListImages::AddStateBitmap(const QPixmap& bitmap, COLORREF mask)
{
    if (!m_state)
        m_state = std::make_unique<CListImageList>(SmallIconSize());
    m_state->Add(Masked(bitmap, mask));
}

int CListImages::AddStateIcon(const QIcon& icon)
{
    if (icon.isNull() || m_stateIcons.contains(icon.cacheKey()))
        return 0;
    if (!m_state)
        m_state = std::make_unique<CListImageList>(SmallIconSize());
    const int index = m_state->AddIcon(icon);
    m_stateIcons.insert(icon.cacheKey(), index);
    return index;
}

// Must run before AddThumbnail, which answers -1 without a list. A new list starts its indexes
// again, so the remembered sources go with the old one.
void CListImages::CreateThumbnails(QSize size)
{
    m_thumbnails = std::make_unique<CListImageList>(size);
    m_thumbnailSources.clear();
}

int CListImages::AddThumbnail(const QPixmap& source)
{
    if (!m_thumbnails || source.isNull())
        return -1;
    if (const auto found = m_thumbnailSources.constFind(source.cacheKey()); found != m_thumbnailSources.constEnd())
        return found.value();
    const QSize size = m_thumbnails->GetImageSize();
    QPixmap cell(size);
    cell.fill(Qt::transparent);
    {
        // The block ends the painter before the cell is copied into the list.
        QPainter painter(&cell);
        const bool larger = source.width() > size.width() || source.height() > size.height();
        const QPixmap fitted = larger ? source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : source;
        // Smaller pictures are centred unscaled: 100 x 50 in a 128 x 128 cell is drawn at (14,
        // 39). The cell has exactly the list's size, so Add does not scale it again.
        painter.drawPixmap((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
    }
    const int index = m_thumbnails->Add(cell);
    m_thumbnailSources.insert(source.cacheKey(), index);
    return index;
}

void CListImages::DropThumbnails()
{
    m_thumbnails.reset();
    m_thumbnailSources.clear();
}

QPixmap CListImages::FileThumbnail(const QString& path, int width, int height, bool report)
{
    // Checked before the cache, so a deleted file is no longer answered from it.
    if (!QFileInfo::exists(path)) {
        if (report)
            ShowSystemError(path, ENOENT);
        return {};
    }
    const QString key = QStringLiteral("%1|%2x%3").arg(path).arg(width).arg(height);
    if (const QPixmap* cached = m_fileThumbnails.object(key))
        return *cached;
    QImage image;
    QString error;
    {
        CWaitCursor wait;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        // The reader scales while loading, so a large picture need not be held at full size
        // afterwards: 4000 x 3000 asked for at 128 x 128 is read as 128 x 96. A width or height of
        // 0 reads the full size.
        if (full.isValid() && width > 0 && height > 0)
            reader.setScaledSize(full.scaled(QSize(width, height), Qt::KeepAspectRatio));
        image = reader.read();
        error = reader.errorString();
    }
    if (image.isNull()) {
        if (report)
            AppMessageBox(error + u'\n' + path, MB_OK | MB_ICONERROR);
        return {};
    }
    const QPixmap thumbnail = QPixmap::fromImage(image);
    const qint64 bytes = qint64(thumbnail.width()) * thumbnail.height() * 4;
    // The cost is 4 bytes per pixel, 49152 for 128 x 96. It is capped because QCache deletes an
    // object at once when its cost exceeds the maximum. The cache owns the inserted copy and may
    // delete it on a later insert, so callers get a pixmap by value.
    m_fileThumbnails.insert(key, new QPixmap(thumbnail), int(std::min<qint64>(bytes, lists::kThumbnailCacheBytes)));
    return thumbnail;
}
