// The frame's commands that open the station dialogs: a new station from the File menu (and Ctrl+N), the presets
// and the organiser from the Favorites menu, a TV station, the custom tag formats, the log-in of many stations,
// Getting Started from the Help menu.
#include <memory>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stationdlg/add_to_favs_dlg.h"
#include "mainwindow/stationdlg/custom_tags_list_dlg.h"
#include "mainwindow/stationdlg/favorites_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stationdlg/login_station_dlg.h"
#include "mainwindow/stationdlg/presets_dlg.h"
#include "mainwindow/stationdlg/show_getting_started_dlg.h"
#include "mainwindow/stationdlg/station_dialogs.h"
#include "mainwindow/stationdlg/tv_station_new_dlg.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/station.h"
#include "stations/station_extra_record_set.h"
#include "stations/station_extras.h"
#include "stations/stations_record_set.h"
#include "stations/tv_station.h"

namespace {

constexpr int ID_ADD_STATION = 32790;
constexpr int ID_HELP_GETTING_STARTED = 33112;
constexpr int ID_TVSTATION_ADDNEW = 32904;
constexpr int ID_EDIT_CUSTOMTAGSLIST = 32888;
constexpr int ID_EDIT_AUTHENTICATION = 33048;
constexpr int kMaxLoginStations = 100;
constexpr int ID_FAVORITES = 32782;

// The catalogue's radio stations matching a log-in dialog's search.
void FindLoginStations(int field, const QString& text, CBaseStations<CStation>& found)
{
    CDBStations db;
    switch (field) {
    case 1: db.GetStationsByGenre(found, text, kMaxLoginStations, 0); break;
    case 3: db.GetStationsByURL(found, CDBStations::kRadioDatabase, text, kMaxLoginStations, 0); break;
    case 4: db.GetStationsByNetwork(found, false, CDBStations::kRadioDatabase, text, kMaxLoginStations, 0); break;
    case 5: db.GetStationsByRegion(found, CDBStations::kRadioDatabase, text, kMaxLoginStations, 0); break;
    case 6: db.GetStationsByCountry(found, false, CDBStations::kRadioDatabase, text, kMaxLoginStations, 0); break;
    default: db.GetStationsByName(found, CDBStations::kRadioDatabase, text, kMaxLoginStations, 0); break;
    }
}

} // namespace

void CMainFrame::InstallStationDialogCommands()
{
    SetCommandHandler(ID_ADD_STATION, [this] {
        CKvStreamerApp* app = GetKvStreamerApp();
        CStation station;
        bool addToFavorites = false;
        if (!app || !stationdlg::EditNewStation(this, station, addToFavorites))
            return;
        if (!app->m_dbStations.AddStation(station, addToFavorites))
            return;
        win::SendMessage(GetPanel() ? GetPanel()->GetSafeHwnd() : nullptr, PanelMsg::UM_REFRESH_CURRENT, 0, 0,
                         std::shared_ptr<const CStation>(station.Clone()));
        if (addToFavorites)
            SendToPanel(PanelMsg::UM_SHOW_VIEW, 0, navtree::kKindFavFolder);
    });
    SetUpdateHandler(ID_ADD_STATION, [] { return true; });

    SetCommandHandler(frame::ID_EDIT_PRESETS, [this] {
        CKvStreamerApp* app = GetKvStreamerApp();
        if (!app)
            return;
        std::vector<CStation*> presets;
        app->GetPresets(presets);
        if (presets.empty() && app->LoadPresets(true))
            app->GetPresets(presets);
        CPresetsDlg dialog(this);
        dialog.SetPresets(presets);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The application's presets are read again from the catalogue; the tool bar follows the message.
        app->LoadPresets(true);
        win::PostMessage(GetSafeHwnd(), stationlist::UM_PRESETS_CHANGED, 0, 0);
    });
    SetUpdateHandler(frame::ID_EDIT_PRESETS, [] { return true; });

    SetCommandHandler(ID_HELP_GETTING_STARTED, [this] {
        CShowGettingStartedDlg dialog(this);
        dialog.exec();
    });
    SetUpdateHandler(ID_HELP_GETTING_STARTED, [] { return true; });

    SetCommandHandler(ID_TVSTATION_ADDNEW, [this] {
        CKvStreamerApp* app = GetKvStreamerApp();
        CTVStationNewDlg dialog(this);
        if (!app || dialog.exec() != QDialog::Accepted || !app->m_dbStations.AddTVStation(&dialog.m_station))
            return;
        if (CMainDlg* panel = GetPanel(); panel && panel->GetStationsList())
            panel->GetStationsList()->Refresh();
    });
    SetUpdateHandler(ID_TVSTATION_ADDNEW, [] { return true; });

    SetCommandHandler(ID_EDIT_CUSTOMTAGSLIST, [this] {
        QList<CStationExtra> rows;
        CStationExtraRecordSet().GetExtras(QString(), rows);
        std::vector<CStationExtra*> extras;
        for (CStationExtra& row : rows)
            extras.push_back(&row);
        CCustomTagsListDlg dialog(extras, this);
        if (dialog.exec() == QDialog::Accepted)
            CStationExtras::App().Load();
    });
    SetUpdateHandler(ID_EDIT_CUSTOMTAGSLIST, [] { return true; });

    // One log-in for every station a search finds; the person unticks those that keep theirs. The password goes
    // to the secret store with each station, never into its comment.
    SetCommandHandler(ID_EDIT_AUTHENTICATION, [this] {
        CLoginStationDlg login(this);
        if (login.exec() != QDialog::Accepted)
            return;
        CBaseStations<CStation> found(true);
        FindLoginStations(login.m_searchField, login.m_searchText, found);
        if (found.IsEmpty()) {
            ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MESS_NO_STATIONS_FOUND")),
                               EMessageBoxIcon::Information);
            return;
        }
        CImportStationsDlg picker(this);
        picker.m_title = GetLangManager().GetString(QStringLiteral("ID_EDIT_AUTHENTICATION"));
        picker.m_stations = &found;
        // The stations come from the catalogue itself: every one would count as its own duplicate.
        picker.m_checkDuplicates = false;
        picker.m_hideUtf8 = true;
        if (picker.exec() != QDialog::Accepted)
            return;
        CDBStations db;
        for (const CStation* station : found) {
            // The whole row is written back: it is read in full first.
            CBaseStations<CStation> row(true);
            if (!db.GetStationsByID(row, station->GetID()) || row.IsEmpty())
                continue;
            CStation& stored = *row.GetAt(0);
            stored.SetCredentials(login.m_userName, login.m_password);
            CStationsRecordSet().UpdateStation(stored, true);
        }
    });
    SetUpdateHandler(ID_EDIT_AUTHENTICATION, [] { return true; });

    SetCommandHandler(frame::ID_MANAGE_FAVS, [this] {
        CFavoritesDlg dialog(this);
        dialog.exec();
        if (!dialog.m_changed)
            return;
        if (CMainDlg* panel = GetPanel(); panel && panel->GetGenreTree())
            panel->GetGenreTree()->RefreshFavoriteFolders(true);
        OnCmdMsg(ID_FAVORITES);
    });
    SetUpdateHandler(frame::ID_MANAGE_FAVS, [] { return true; });

    // The web-browser panel's import of a page's stations: the favourites folder, then the pick.
    CWebBrowserCtrl::ImportDialogs().addToFavorites = [this](int& folder) {
        CAddToFavsDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return kAnswerCancel;
        folder = dialog.m_chosenFolder;
        return kAnswerOk;
    };
    CWebBrowserCtrl::ImportDialogs().importStations = [this](CBaseStations<CStation>& stations) {
        CImportStationsDlg picker(this);
        picker.m_stations = &stations;
        return picker.exec() == QDialog::Accepted ? kAnswerOk : kAnswerCancel;
    };

    // Station files, directory downloads and online favourites are picked from in the import dialog.
    SetImportStationsPicker([this](CBaseStations<CStation>& stations, const QString& title, int checkDuplicates,
                                   int mode, bool) {
        CImportStationsDlg picker(this);
        picker.m_title = title;
        picker.m_stations = &stations;
        picker.m_mode = mode;
        picker.m_checkDuplicates = checkDuplicates != 0;
        return picker.exec() == QDialog::Accepted;
    });
}
