/*
 * Adapts the general stations list to the favourites organiser by changing its set-up and what
 * deleting a row does. Deletion goes through CanDeleteItem, which takes the station out of the
 * favourites and then tells the dialog.
 */
#include "mainwindow/stationdlg/favorites_list_ctrl.h"

#include "mainwindow/stations/stations_list_constants.h"
#include "platform/win/message_target.h"

void CFavoritesListCtrl::InitControl()
{
    CStationsListCtrl::InitControl();
    // These settings follow the base set-up, so they are the last ones made.
    SetItemMenu(0, 0);
    SetDragDrop(true);
    SetMultiSelect(true);
}

bool CFavoritesListCtrl::CanDeleteItem(int item)
{
    CStation* station = GetStationAt(item);
    if (!station || !RemoveFromFavorites(*station, false))
        return false;
    // The message is posted, so the deletion goes on without waiting for the dialog. In a window
    // that is no message target the station is still removed, just without notice.
    if (auto* organiser = dynamic_cast<win::CMessageTarget*>(window()))
        win::PostMessage(organiser->GetSafeHwnd(), stationlist::UM_FAVORITE_REMOVED, 0, 0);
    return true;
}
