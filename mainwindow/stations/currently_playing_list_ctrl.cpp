/*
 * Turns the open streams into rows the base stations list can show, and answers menus, commands
 * and tooltips for those rows. FillFromStreams clones the station of each active stream, marks the
 * clone's status flags and passes the set to the base class. The later handlers see only these
 * clones, so they judge a row by its flags, ID and address. Whatever needs the live stream goes to
 * the main panel, by a direct lookup or a posted message.
 */
#include "mainwindow/stations/currently_playing_list_ctrl.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "media/song.h"
#include "stations/station.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using namespace stationlist;

CCurrentlyPlayingListCtrl::CCurrentlyPlayingListCtrl(QWidget* parent)
    : CStationsListCtrl(parent)
{
    SetProfileSection(QString::fromLatin1(kCurrentlyPlayingListName), true);
    SetDragDrop(false);
    GetLangManager().SetCommandKey(win::UINT(ID_STATION_INFORMATION), QStringLiteral("ID_STATION_INFORMATION"));
}

CCurrentlyPlayingListCtrl::~CCurrentlyPlayingListCtrl() = default;

void CCurrentlyPlayingListCtrl::InitControl()
{
    if (IsInitialised())
        return;
    CStationsListCtrl::InitControl();
    EnableGroupView(false);
    SetMultiSelect(false);
    SetDragDrop(false);
}

// Walks up the parents so that the panel holding this list is preferred; the application's main
// dialog serves a list placed outside one. The result is null without an application object, so
// callers test it.
CMainDlg* CCurrentlyPlayingListCtrl::Panel() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* panel = qobject_cast<CMainDlg*>(w))
            return panel;
    }
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetMainDlg() : nullptr;
}

void CCurrentlyPlayingListCtrl::FillFromStreams(const std::vector<CStream*>& streams)
{
    ClearStations();
    for (CStream* stream : streams) {
        // Null and inactive entries are skipped, so row numbers need not match positions in the
        // vector.
        if (!stream || !stream->IsActiveInt())
            continue;
        CStation* copy = stream->GetStation().Clone();
        if (stream->HasNoStation())
            copy->m_name = stream->GetCurrentSong().GetArtistTitle();
        // The flags are added to those the clone brought along. A stream being recorded carries
        // both bits, and GetCellToolTip later relies on the recording one.
        copy->m_statusFlags |= CStation::kStatusPlaying;
        if (stream->IsRecording())
            copy->m_statusFlags |= CStation::kStatusRecording;
        m_stations.Add(copy);
    }
    FillStations(m_stations, 0, 0, true);
    m_listMode = kModeCurrentlyPlaying;
}

int CCurrentlyPlayingListCtrl::GetItemMenuResource(int row) const
{
    const CStation* station = GetStationAt(row);
    if (!station)
        return 0;
    // Either an ID or an address is enough for the station menu; only a row with neither gets the
    // menu for stopping.
    return station->GetID().isEmpty() && station->GetURL().isEmpty() ? kStopPlayingMenu : kStationMenu;
}

void CCurrentlyPlayingListCtrl::InitMenuPopup(QMenu& menu)
{
    CStationsListCtrl::InitMenuPopup(menu);
    AddInformationItem(menu, QApplication::keyboardModifiers() & Qt::ControlModifier);
}

void CCurrentlyPlayingListCtrl::AddInformationItem(QMenu& menu, bool ctrlHeld)
{
    // The base class has filled the menu by now, so the search keeps the item from appearing
    // twice.
    if (!ctrlHeld || FindMenuCommand(menu, ID_STATION_INFORMATION))
        return;
    menu.addSeparator();
    QAction* action = menu.addAction(GetLangManager().GetString(QStringLiteral("ID_STATION_INFORMATION")));
    SetActionCommandId(action, win::UINT(ID_STATION_INFORMATION));
}

bool CCurrentlyPlayingListCtrl::OnCommand(int id)
{
    if (id == ID_STATION_INFORMATION) {
        if (const CStation* station = GetSelectedStation())
            PostToPanel(UM_SELECT_STREAM_OF, *station, 0);
        // The command counts as handled even when no row is selected and nothing was posted.
        return true;
    }
    if (id == ID_STOP_PLAYING)
        return false; // the main panel stops the stream
    return CStationsListCtrl::OnCommand(id);
}

// The column is ignored, so each cell of a row gives the same text. The flag dates from the last
// fill, while the stream is looked up now and may be gone, in which case there is no tooltip.
bool CCurrentlyPlayingListCtrl::GetCellToolTip(int item, int, QString& text) const
{
    const CStation* station = GetStationAt(item);
    if (!station || !(station->m_statusFlags & CStation::kStatusRecording))
        return false;
    CMainDlg* panel = Panel();
    CStream* stream = panel ? panel->FindStreamByStation(station) : nullptr;
    if (!stream)
        return false;
    text = GetLangManager().GetString(QStringLiteral("IDC_STATIC_REC_OUTPUT")) + QStringLiteral(": ")
        + stream->GetRecordFileName();
    // A bitrate of 128 appends " (128)"; zero appends nothing.
    if (stream->GetEncoderBitrate() > 0)
        text += QStringLiteral(" (%1)").arg(stream->GetEncoderBitrate());
    return true;
}

win::LRESULT CCurrentlyPlayingListCtrl::WindowProc(const win::Message& msg)
{
    // Swallowed here, so the base list never handles a settings change for this control.
    if (msg.message == app::UM_SETTINGS_CHANGED)
        return 0;
    return CStationsListCtrl::WindowProc(msg);
}
