// The main panel's side of the online station directory: the answers to its queued requests and the update check
// of a station that failed to connect.
#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/stations/online_directory.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/db_stations.h"

// The two message parameters choose how the answer appears: wParam 0 puts the text on the status
// line, any other wParam opens a message box, where a non-zero lParam adds the error icon.
void CMainDlg::OnDirectoryReply(win::WPARAM wParam, win::LPARAM lParam, const QString& text)
{
    if (text.isEmpty())
        return;
    if (wParam == 0) {
        ShowStatusText(text);
        return;
    }
    ShowUserMessageBox(GetLangManager().GetString(QStringLiteral("IDC_LABEL_PLAYING")), text,
                       lParam != 0 ? EMessageBoxIcon::Error : EMessageBoxIcon::None);
}

void CMainDlg::CheckStationUpdate(const QString& id)
{
    CBaseStations<CStation> found(true);
    if (!CDBStations().GetStationsByID(found, id) || found.IsEmpty()) {
        ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MENU_NOTHING_FOUND")),
                           EMessageBoxIcon::Information);
        return;
    }
    // A copy on the stack, so the review edits this one and not the entry in the lookup result;
    // only the first match is used.
    CStation station(*found.GetAt(0));
    CStationsListCtrl* list = GetStationsList();
    if (!list)
        return;
    const auto review = [list](CStation& edited, const CStation& online) {
        return list->ReviewOnlineUpdate(edited, online);
    };
    // The list's rows are touched only when the check reports true, and they take their new values
    // from the copy, which the review may have changed.
    if (onlinedir::CheckOnlineForUpdate(station, review, this))
        list->UpdateStationRows(station);
}
