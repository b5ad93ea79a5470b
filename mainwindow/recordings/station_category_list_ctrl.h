// The category tiles of the main panel: one 64 x 64 tile per item of a category (the sub-folders of the
// recording folder, the album artists, the TV genres, the names of a genre list). Activating a tile sends
// UM_SHOW_VIEW (0x8009) to the parent with the tile's text as the message's value (a QString) and its view code in
// lParam; the parent decides what to show.
//
// Each row owns its CSC_ItemData. Only folder rows (code 38) can be deleted, and only when their path is an
// absolute path inside the recording folder (never the folder itself): the folder goes to the trash, or for good
// with Shift held. UI thread only.
#pragma once

#include "uiframework/base_list_ctrl.h"

class CGenreFile;
class CSong;

// The data of a category row.
class CSC_ItemData
{
public:
    CSC_ItemData(int type, const QString& text = {})
        : m_text(text)
        , m_type(type)
    {
    }

    // Folder rows: the folder's full path; empty for rows that carry none.
    QString m_text;
    // The view code sent when the row is activated.
    int m_type = 0;
};

class CStationCategoryListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    static constexpr win::UINT UM_SHOW_VIEW = 0x8009;
    // View codes of the rows.
    static constexpr int kTypeGenreName = 30;
    static constexpr int kTypeRecordingFolder = 38;
    static constexpr int kTypeAlbumArtist = 39;
    static constexpr int kTypeTVStation = 56;
    static constexpr int kTileSize = 64;
    // Icon resources loaded at set-up; the folder icon's place is taken by "folder_sound.png" when it loads.
    static constexpr int kIconFolder = 179;
    static constexpr int kIconAlbumArtist = 301;
    static constexpr int kIconGenre = 330;

    explicit CStationCategoryListCtrl(QWidget* parent = nullptr);
    ~CStationCategoryListCtrl() override;

    void InitControl() override;

    // One row per sub-folder of `path`, hidden ones and those whose name contains "CoverArt" (this letter case)
    // left out.
    void FillFolders(const QString& path);
    void FillRecordingFolders();
    // One row per album artist, alphabetically; a database error is reported and leaves the rows read so far.
    void FillAlbumArtists();
    // One row per TV genre of the TV station database.
    void FillTVStations();
    // Sub-genres ("-" lines longer than two characters, from their third character) of `genres`; without it the
    // program's first genre list.
    void FillSubGenres(const CGenreFile* genres = nullptr);
    // Every non-empty line of `genres`; without it the program's second genre list.
    void FillGenreNames(const CGenreFile* genres = nullptr);

    // The row's song; null for rows without one.
    virtual CSong* GetSong(int row) const;
    virtual CSC_ItemData* GetCategoryData(int row) const;

    void OnItemActivate(int item) override;
    // Deletes a folder row's folder; false (the row stays) for every other row and when the folder stays.
    bool CanDeleteItem(int item) override;

    int GetFolderImage() const { return m_folderImage; }

protected:
    // Asks the person through the program's prompts with the list's delete text; Shift held as the delete was
    // asked for makes it a delete for good (which asks once more, naming it).
    bool ConfirmDelete(int count) override;
    // True when `path` is an absolute path strictly inside the recording folder.
    static bool IsInsideRecordingFolder(const QString& path);
    // Deletes `path` into the trash, or for good when the delete asked for it; on failure the person is told, with
    // the reason.
    bool DeletePath(const QString& path);
    int AddCategoryRow(const QString& text, int image, int type, const QString& path = {});
    void SendToParent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data);

    int m_folderImage = -1;
    int m_albumArtistImage = -1;
    int m_genreImage = -1;
    bool m_deleteForGood = false;
};
