/*
 * Finds icons for shell items and paints the link and hidden overlays onto them. Item lists are
 * turned into parsing names, and names into icons of the desktop's provider. Rows of a folder take
 * a cheaper path: ShellTypeIcon picks an icon by file name alone and keeps it, overlays included,
 * in a cache shared by all callers until ClearShellTypeIcons empties it.
 */
#include "uiframework/shell/shell_icons.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMimeDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFileIconProvider>

#include "platform/shell/shell_pidl.h"

namespace {

QFileIconProvider& Provider()
{
    static QFileIconProvider provider;
    return provider;
}

QPixmap WithOverlay(const QPixmap& base, unsigned attributes)
{
    QPixmap result(base.size());
    // With the ratio copied, painting uses logical units: 64 pixels at ratio 2 are 32 units wide.
    result.setDevicePixelRatio(base.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    if (attributes & shell::SFGAO_GHOSTED)
        painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, base);
    // The fading is for the picture only; a link arrow on a hidden item stays opaque.
    painter.setOpacity(1.0);
    if (attributes & shell::SFGAO_LINK) {
        // The shortcut arrow in the bottom-left corner, a third of the icon.
        const QSizeF size = base.deviceIndependentSize();
        // 48 units give a box of 16, while 16 units would give 5.3 and are raised to 6 to stay
        // readable.
        const qreal side = std::max<qreal>(6, size.width() / 3);
        const QRectF box(0, size.height() - side, side, side);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(box, Qt::white);
        painter.setPen(QPen(Qt::black, std::max<qreal>(1, side / 8)));
        painter.drawRect(box);
        QPainterPath arrow;
        // A shaft up to the tip at the top right, then two strokes from the tip, down and left.
        // With a side of 10 the tip lies 3 in from the right and top edges.
        arrow.moveTo(box.left() + side * 0.25, box.bottom() - side * 0.25);
        arrow.lineTo(box.right() - side * 0.3, box.top() + side * 0.3);
        arrow.moveTo(box.right() - side * 0.3, box.top() + side * 0.3);
        arrow.lineTo(box.right() - side * 0.3, box.top() + side * 0.6);
        arrow.moveTo(box.right() - side * 0.3, box.top() + side * 0.3);
        arrow.lineTo(box.right() - side * 0.6, box.top() + side * 0.3);
        painter.drawPath(arrow);
    }
    return result;
}

} // namespace

QIcon ShellItemIcon(const QString& parsingName)
{
    // The virtual names are compared first, since they are no paths that QFileInfo could look up.
    if (parsingName == shell::kComputerItem)
        return Provider().icon(QAbstractFileIconProvider::Computer);
    if (parsingName == shell::kInternetItem)
        return Provider().icon(QAbstractFileIconProvider::Network);
    if (parsingName == shell::kDesktopParsingName)
        return Provider().icon(QAbstractFileIconProvider::Desktop);
    const QFileInfo info(parsingName);
    if (info.isDir() && (parsingName == u"/" || info.isRoot()))
        return Provider().icon(QAbstractFileIconProvider::Drive);
    return Provider().icon(info);
}

QIcon ShellItemIcon(const CItemIdList& absolute)
{
    // A null list names nothing and gets no icon; an empty one is the desktop, the root of the
    // item lists.
    if (absolute.IsNull())
        return {};
    if (absolute.IsEmpty())
        return ShellItemIcon(QString::fromUtf16(shell::kDesktopParsingName));
    QString name;
    CShellPidl pidl;
    if (!shell::Succeeded(pidl.GetDisplayName(absolute, name, nullptr, shell::SHGDN_FORPARSING)))
        return {};
    return ShellItemIcon(name);
}

QIcon ShellOverlayIcon(const QIcon& base, unsigned attributes)
{
    if (!(attributes & (shell::SFGAO_LINK | shell::SFGAO_GHOSTED)) || base.isNull())
        return base;
    QIcon result;
    // Scalable theme icons may list no sizes; without the three defaults the result would have no
    // picture at all.
    const QList<QSize> sizes =
        base.availableSizes().isEmpty() ? QList<QSize>{{16, 16}, {32, 32}, {48, 48}} : base.availableSizes();
    for (const QSize& size : sizes)
        result.addPixmap(WithOverlay(base.pixmap(size), attributes));
    return result;
}

namespace {

QHash<QString, QIcon>& TypeIcons()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

} // namespace

void ClearShellTypeIcons()
{
    TypeIcons().clear();
}

QIcon ShellTypeIcon(const QString& name, unsigned attributes)
{
    QHash<QString, QIcon>& cache = TypeIcons();
    static const QMimeDatabase database;
    // Other attribute bits are dropped, so they cannot split the cache into entries with equal
    // pictures.
    const unsigned overlays = attributes & (shell::SFGAO_LINK | shell::SFGAO_GHOSTED);
    const bool folder = attributes & shell::SFGAO_FOLDER;
    const QMimeType type = folder ? QMimeType() : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // "a.txt" and "b.txt" without overlays share the key "text/plain|0"; a link to a text file
    // gets its own entry.
    const QString key = (folder ? QStringLiteral("inode/directory") : type.name()) + u'|' + QString::number(overlays);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    QIcon icon;
    if (folder) {
        icon = Provider().icon(QAbstractFileIconProvider::Folder);
    } else {
        // From the exact type to its generic family to the plain file icon, as themes rarely cover
        // every type.
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (icon.isNull())
            icon = Provider().icon(QAbstractFileIconProvider::File);
    }
    icon = ShellOverlayIcon(icon, overlays);
    cache.insert(key, icon);
    return icon;
}
