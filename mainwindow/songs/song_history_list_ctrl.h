// The song history: ended songs, newest first, shown from GetSongHistory(). Rows point at the history's songs
// without owning them; when the history drops its oldest songs their rows go first (RemoveSongRows), so a row
// never outlives its song. Clearing the list removes rows only; a refill shows the history again.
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
    void AfterRefill() override { }
    void RefillHistory();
    // Removes the rows of these songs (before the history deletes them).
    void RemoveSongRows(const std::vector<CSong*>& songs);
    CSong* GetRowSong(int row) const;

protected:
    std::vector<CColumnSpec> ColumnSpecs() const override;
    void OnSelChanged(int) override { }
    void OnItemActivate(int) override { }
};
