#include "mainwindow/stationdlg/station_dialogs.h"

#include <memory>

#include "mainwindow/stationdlg/station_new_dlg.h"
#include "mainwindow/stationdlg/station_properties_dlg.h"
#include "stations/station.h"

namespace stationdlg {

bool EditStationProperties(QWidget* parent, CStation& edited, const CStation* listed)
{
    CStationPropertiesDlg dialog(parent);
    dialog.m_station = edited;
    // The dialog may show the listed copy's values: it gets a copy of its own, never the caller's station.
    std::unique_ptr<CStation> copy(listed ? listed->Clone() : nullptr);
    if (copy)
        dialog.SetOriginal(copy.get());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    edited = dialog.m_station;
    return true;
}

bool EditNewStation(QWidget* parent, CStation& station, bool& addToFavorites)
{
    CStationNewDlg dialog(parent);
    dialog.m_station = station;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    station = dialog.m_station;
    addToFavorites = dialog.m_addToFavorites;
    return true;
}

} // namespace stationdlg
