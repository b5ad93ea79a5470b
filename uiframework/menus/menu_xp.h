// The pictures of commands as the flat menu style keeps them: one process-wide map from command id to picture,
// filled whenever the menu manager binds a picture to a command. The program's frame draws its menus in the
// manager's own style, so the map is all of that style that the program uses. UI thread only.
#pragma once

#include <QtGui/QIcon>

class CMenuXP
{
public:
    CMenuXP() = delete;

    static void SetCommandImage(int commandId, const QIcon& image);
    // A null icon for a command without a picture.
    static QIcon GetCommandImage(int commandId);
    static bool HasCommandImage(int commandId);
    static void ClearCommandImages();
};
