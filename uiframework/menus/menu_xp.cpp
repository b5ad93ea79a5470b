/*
 * Stores command pictures in one map that is created at first use and shared by the static methods
 * of the class.
 */
#include "uiframework/menus/menu_xp.h"

#include <map>

namespace {

std::map<int, QIcon>& CommandImages()
{
    static std::map<int, QIcon> images;
    return images;
}

} // namespace

void CMenuXP::SetCommandImage(int commandId, const QIcon& image)
{
    CommandImages()[commandId] = image;
}

QIcon CMenuXP::GetCommandImage(int commandId)
{
    const auto found = CommandImages().find(commandId);
    return found == CommandImages().end() ? QIcon() : found->second;
}

bool CMenuXP::HasCommandImage(int commandId)
{
    // An entry that holds a null icon counts too.
    return CommandImages().count(commandId) != 0;
}

void CMenuXP::ClearCommandImages()
{
    CommandImages().clear();
}
