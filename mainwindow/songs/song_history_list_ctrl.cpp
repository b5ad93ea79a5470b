#include "mainwindow/songs/song_history_list_ctrl.h"

#include <algorithm>

#include "core/system/wait_cursor.h"
#include "media/song.h"
#include "media/song_history.h"

CSongHistoryListCtrl::CSongHistoryListCtrl(QWidget* parent)
    : CSongPlayingListCtrl(parent)
{
    m_colStatus = kHColStatus;
    m_colDuration = kHColDuration;
}

std::vector<CSongPlayingListCtrl::CColumnSpec> CSongHistoryListCtrl::ColumnSpecs() const
{
    return {{"COL_ARTIST", 150},        {"COL_SONG_TITLE", 150}, {"COL_STATUS", 100},
            {"COL_DATE_FINISHED", 150}, {"COL_DURATION", -2},    {"COL_STATION", 200}};
}

CSong* CSongHistoryListCtrl::GetRowSong(int row) const
{
    return static_cast<CSong*>(GetItemUserData(row));
}

int CSongHistoryListCtrl::FindRowById(std::int32_t songId) const
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (const CSong* song = GetRowSong(row); song && song->GetSongID() == songId)
            return row;
    return -1;
}

int CSongHistoryListCtrl::InsertSongRow(const CSong& song)
{
    int row = FindRowById(song.GetSongID());
    if (row < 0) {
        row = AddItem();
        SetItemUserData(row, const_cast<CSong*>(&song), false);
    } else {
        // The row now stands for the newer of two songs with one ID.
        SetItemUserData(row, const_cast<CSong*>(&song), false);
    }
    SetItemImage(row, GetIconIndex(GetStateImage(song.GetState())));
    SetCellText(row, kHColArtist, song.GetArtist());
    SetCellText(row, kHColTitle, song.GetTitle());
    SetCellText(row, kHColStatus, song.GetStateText());
    SetCellText(row, kHColDateFinished, song.GetTimeText(false));
    SetCellText(row, kHColDuration, ElapsedText(song.GetDuration()));
    SetCellText(row, kHColStation, song.GetStationName());
    SetFormatImageFromSong(row, song);
    return row;
}

void CSongHistoryListCtrl::RemoveSongRows(const std::vector<CSong*>& songs)
{
    for (int row = GetItemCount(); row-- > 0;)
        if (std::find(songs.begin(), songs.end(), GetRowSong(row)) != songs.end())
            DeleteItem(row);
}

void CSongHistoryListCtrl::RefillHistory()
{
    SetRedraw(false);
    CWaitCursor wait;
    DeleteAllItems();
    // Newest first.
    const CSongs& history = GetSongHistory();
    for (int i = history.GetSize(); i-- > 0;)
        InsertSongRow(*history.GetAt(i));
    AfterRefill();
    SetRedraw(true);
}
