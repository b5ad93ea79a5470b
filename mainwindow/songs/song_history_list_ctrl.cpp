/*
 * Lists the songs of the shared history, each row holding a plain pointer to the history's own
 * CSong. InsertSongRow makes or updates rows by song ID; RefillHistory runs it over the whole
 * history and AfterRefill then sorts. A row must go before its song does, or its pointer would
 * dangle. Editing and deleting open dialogs during which the history can change, so both remember
 * the song ID and look the row up again afterwards.
 */
#include "mainwindow/songs/song_history_list_ctrl.h"

#include <algorithm>

#include <QtCore/QFileInfo>

#include "core/lang/lang_manager.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "media/media_constants.h"
#include "media/media_tags.h"
#include "media/song.h"
#include "media/song_history.h"
#include "uiframework/lists/base_ui_list_ctrl_data.h"
#include "uiframework/lists/ui_od_list_ctrl_sort_info.h"
#include "uiframework/shell/shell_file_operations.h"

CSongHistoryListCtrl::CSongHistoryListCtrl(QWidget* parent)
    : CSongPlayingListCtrl(parent)
{
    // This list orders its columns differently, so the base class is told where status and
    // duration stand.
    m_colStatus = kHColStatus;
    m_colDuration = kHColDuration;
}

std::vector<CSongPlayingListCtrl::CColumnSpec> CSongHistoryListCtrl::ColumnSpecs() const
{
    // The order must match EHistoryColumn, whose values are used as column indexes when the cells
    // are filled.
    return {{"COL_ARTIST", 150},        {"COL_SONG_TITLE", 150}, {"COL_STATUS", 100},
            {"COL_DATE_FINISHED", 150}, {"COL_DURATION", -2},    {"COL_STATION", 200}};
}

CSong* CSongHistoryListCtrl::GetRowSong(int row) const
{
    // The cast holds because InsertSongRow stores nothing but CSong pointers as user data.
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
        // The row keeps the address of `song` itself, so the argument must be the history's own
        // object and not a temporary copy.
        SetItemUserData(row, const_cast<CSong*>(&song), false);
    } else {
        // One row per song ID, showing its latest play: an older play of it changes nothing.
        const CSong* shown = GetRowSong(row);
        // With 10:05 on show, a play from 10:02 is ignored, while one of the same time or later
        // takes the row over. The same object always passes, which lets EditRowTags refresh its
        // cells.
        if (shown && shown != &song && shown->GetTimeHeard() > song.GetTimeHeard())
            return row;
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
    // Runs from the last row to the first, so a deletion does not shift rows still to be visited.
    // The test comes before the decrement: the body sees count - 1 down to 0 and is skipped for an
    // empty list.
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

void CSongHistoryListCtrl::AfterRefill()
{
    CUIODListCtrlSortInfo info;
    info.m_list = this;
    info.m_primaryColumn = kHColDateFinished;
    info.m_primaryAscending = false;
    // By the songs' own times: the column shows them in the person's locale, which does not sort as text.
    SortItems(
        [](const CBaseUIListCtrlData* a, const CBaseUIListCtrlData* b, const CUIODListCtrlSortInfo&) {
            const auto* first = static_cast<const CSong*>(a->GetUserData());
            const auto* second = static_cast<const CSong*>(b->GetUserData());
            const QDateTime firstTime = first ? first->GetTimeHeard() : QDateTime();
            const QDateTime secondTime = second ? second->GetTimeHeard() : QDateTime();
            // The later time answers -1 and so sorts first: 10:05 against 10:02 gives -1.
            return firstTime == secondTime ? 0 : (firstTime > secondTime ? -1 : 1);
        },
        info, true);
}

int CSongHistoryListCtrl::GetItemMenuId(int first, int column, int next) const
{
    const CSong* song = first >= 0 ? GetRowSong(first) : nullptr;
    // The recorded menu needs a song in the recorded state and `next` below 0; everything else
    // gets the base class's menu.
    if (song && next < 0 && song->GetState() == media::kSongRecorded)
        return kRecordedItemMenu;
    return CSongPlayingListCtrl::GetItemMenuId(first, column, next);
}

std::optional<CSong> CSongHistoryListCtrl::GetRowSongCopy(int row) const
{
    const CSong* song = GetRowSong(row);
    return song ? std::optional<CSong>(*song) : std::nullopt;
}

// The editor works on a copy, and the file is written before the history's song is touched. A
// failed write therefore shows its error and leaves both the history and the row as they were.
void CSongHistoryListCtrl::EditRowTags(int row)
{
    const CSong* song = GetRowSong(row);
    if (!song)
        return;
    CSong copy = *song;
    const std::int32_t id = copy.GetSongID();
    if (!RunTagEditor(copy))
        return;
    CMediaTags tags;
    if (!tags.WriteTags(copy)) {
        ShowUserMessageBox(QString(),
                           FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_FAILED_SAVE_TAGS")),
                                            {copy.GetErrorText()}),
                           EMessageBoxIcon::Error);
        return;
    }
    // The history may have dropped the song while the editor was open.
    const int now = FindRowById(id);
    if (CSong* kept = now >= 0 ? GetRowSong(now) : nullptr) {
        *kept = copy;
        // Passes the object the row already points at, so the row is kept and its cells are filled
        // again from the edited tags.
        InsertSongRow(*kept);
    }
}

void CSongHistoryListCtrl::DeleteRecording(int row)
{
    CSong* song = GetRowSong(row);
    if (!song || song->GetState() != media::kSongRecorded)
        return;
    // ID and path are copied now, because `song` may no longer exist once the question has been
    // answered.
    const std::int32_t id = song->GetSongID();
    const QString path = song->GetFilePath();
    const CLangManager& lang = GetLangManager();
    // If the file is already gone, there is nothing to ask or to move, and only the row and the
    // history song are removed.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (AskUser(QString(), FormatPrintfText(lang.GetString(QStringLiteral("L_MESS_DELETE_RECORDING")), {path}),
                    EQuestionButtons::YesNo) != kAnswerYes)
            return;
        // Into the trash through the shell views' one delete, which says why a file stays (no trash there, the
        // file being recorded into).
        if (shellui::DeleteShellItems({path}, false) == 0)
            return;
    }
    // The question ran an event loop: the row is found again by its song.
    const int now = FindRowById(id);
    CSong* held = now >= 0 ? GetRowSong(now) : nullptr;
    if (!held)
        return;
    // The row goes first because it points at the song that Remove takes out of the history.
    DeleteItem(now);
    GetSongHistory().Remove(held);
}

// Acts on the first selected row only. The folder and delete commands count as handled even when
// no song is selected, so they do not reach the base class.
bool CSongHistoryListCtrl::OnCommand(int id)
{
    const int row = GetFirstSelectedItem();
    const CSong* song = row >= 0 ? GetRowSong(row) : nullptr;
    switch (id) {
    case ID_EXPLORER:
        if (song && !song->GetFilePath().isEmpty())
            ShellOpenEx(QFileInfo(song->GetFilePath()).absolutePath());
        return true;
    case ID_DELETE:
        if (song)
            DeleteRecording(row);
        return true;
    default: return CSongPlayingListCtrl::OnCommand(id);
    }
}
