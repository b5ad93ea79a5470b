/*
 * Reuses the whole TV station form and changes nothing but the window title.
 */
#include "mainwindow/stationdlg/tv_station_new_dlg.h"

#include "core/lang/lang_manager.h"

CTVStationNewDlg::CTVStationNewDlg(QWidget* parent)
    : CTVStationPropertiesDlg(parent)
{
}

void CTVStationNewDlg::ApplyLanguage()
{
    // The base sets its own title, so it has to run first.
    CTVStationPropertiesDlg::ApplyLanguage();
    if (GetLangManager().HasString(QStringLiteral("L_TITLE_ADD_TVSTATION")))
        setWindowTitle(GetLangManager().GetString(QStringLiteral("L_TITLE_ADD_TVSTATION")));
}
