// The organiser's list of the stations of one favourites folder: a stations list without an item menu, from
// which several stations at once can be selected and dragged onto a folder of the organiser's tree (whatever the
// setting that turns dragging off in the program's station lists). Delete takes the station out of the
// favourites without asking and never deletes it from the catalogue. UI thread only.
#pragma once

#include "mainwindow/stations/stations_list_ctrl.h"

class CFavoritesListCtrl : public CStationsListCtrl
{
    Q_OBJECT
public:
    using CStationsListCtrl::CStationsListCtrl;

    void InitControl() override;
    // Delete asks nothing here: the station only leaves the favourites.
    bool ConfirmDelete(int count) override { return count > 0; }
    // Removes the row's station from the favourites and tells the organiser; the row goes only when it was removed.
    bool CanDeleteItem(int item) override;
};
