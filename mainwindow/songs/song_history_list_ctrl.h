// The song history: ended songs, newest first, shown from GetSongHistory(). Rows point at the history's songs
// without owning them; when the history drops its oldest songs their rows go first (RemoveSongRows), so a row
// never outlives its song. Clearing the list removes rows only; a refill shows the history again. Recorded rows
// (menu 220) play, show their folder, edit their file's tags, and "Delete" moves the recording to the desktop's
// trash after a question (the file can be had back from there); its row and its history song go with it.
#pragma once

#include <vector>

#include "mainwindow/songs/song_playing_list_ctrl.h"

class CSongHistoryListCtrl : public CSongPlayingListCtrl
{
    Q_OBJECT
public:
    static constexpr int kRecordedItemMenu = 220;
    enum EHistoryColumn { kHColArtist = 0, kHColTitle, kHColStatus, kHColDateFinished, kHColDuration, kHColStation };

    explicit CSongHistoryListCtrl(QWidget* parent = nullptr);

    // A row for a song of the history (appended), or the song's existing row updated.
    int InsertSongRow(const CSong& song) override;
    int FindRowById(std::int32_t songId) const override;
    // Newest first by the time each song was heard, whatever order the history holds them in.
    void AfterRefill() override;
    void RefillHistory();
    // Removes the rows of these songs (before the history deletes them).
    void RemoveSongRows(const std::vector<CSong*>& songs);
    CSong* GetRowSong(int row) const;
    CSH_ItemData* GetRowData(int) const override { return nullptr; }
    // Recorded songs (state 10) have a menu of their own.
    int GetItemMenuId(int first, int column, int next) const override;
    bool OnCommand(int id) override;

protected:
    std::vector<CColumnSpec> ColumnSpecs() const override;
    std::optional<CSong> GetRowSongCopy(int row) const override;
    // The history's own song is edited; after OK its tags are written to its file and the row shows the edit.
    void EditRowTags(int row) override;
    void DeleteRecording(int row);
    void OnSelChanged(int) override { }
    void OnItemActivate(int) override { }
};
