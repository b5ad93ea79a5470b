#include "uiframework/resource_icons.h"

#include <map>

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

#include "core/settings/app_folders.h"

QString GetResourceIconPath(int iconId)
{
    return GetProgramDataFolder() + QStringLiteral("images/icons/%1.png").arg(iconId);
}

QString GetResourceBitmapPath(int bitmapId)
{
    return GetProgramDataFolder() + QStringLiteral("images/bitmaps/%1.png").arg(bitmapId);
}

QString GetResourceCursorPath(int cursorId)
{
    return GetProgramDataFolder() + QStringLiteral("images/cursors/%1.png").arg(cursorId);
}

QPixmap LoadResourceBitmap(int bitmapId)
{
    return QPixmap(GetResourceBitmapPath(bitmapId));
}

QIcon LoadResourceIcon(int iconId)
{
    static std::map<int, QIcon> cache;
    const auto found = cache.find(iconId);
    if (found != cache.end())
        return found->second;
    QIcon icon;
    const QPixmap picture(GetResourceIconPath(iconId));
    if (!picture.isNull())
        icon = QIcon(picture);
    cache.emplace(iconId, icon);
    return icon;
}
