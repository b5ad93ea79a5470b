// The tag editor: artist, album, title and comment of one song, its file, its cover (a search on the album
// catalogue browsed one result at a time or chosen on a page of covers, or a picture file of the person's own),
// its lyrics and artist and title taken from the file name.
//
// The dialog edits its own copy of the caller's song; only OK hands the edited fields back (artist, album, title,
// comment, the cover location, and the lyrics when the copy has some), and the caller writes the tags. The copy
// shares the caller's picture, so Cancel leaves the caller's song exactly as it was.
//
// Searches run on the dialog's own cover worker: the dialog stays responsive, shows the search in its status text
// and takes the outcome when the worker's UM_ALBUM_COVER_READY arrives. Only the outcome of the request made last
// is taken. Lyrics from a search replace the copy's only when the lyrics page had lyrics. UI thread only.
#pragma once

#include <memory>

#include "media/album_cover_thread.h"
#include "media/song.h"
#include "uiframework/base_dlg.h"

class CAppButton;
class CImageDisplay;
class QLabel;
class QLineEdit;
class QTextBrowser;

class CMediaTagsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 202;
    enum EControl : int {
        kArtistId = 1066,
        kTitleId = 1067,
        kAlbumId = 1077,
        kCommentId = 1078,
        kPictureId = 1080,
        kTagsFromFileNameId = 1081,
        kBrowseImageId = 1082,
        kSearchId = 1083,
        kResultLabelId = 1087,
        kNextImageId = 1052,
        kPrevImageId = 1055,
        kFilePathId = 1149,
        kLyricsId = 1450,
    };
    enum ECommand : int { kSearchBoth = 33099, kSearchLyrics = 33100, kSearchAlbumCover = 33101 };
    static constexpr int kSearchMenu = 338;
    // The catalogue site the editor searches (USA).
    static constexpr int kSearchSource = 1;

    // `song` stays the caller's; it changes only on OK.
    explicit CMediaTagsDlg(CSong& song, QWidget* parent = nullptr);
    ~CMediaTagsDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    void OnSearchAlbumCover() { Search(CAlbumCoverThread::kSearchOnly); }
    void OnSearchLyrics() { Search(CAlbumCoverThread::kLyrics); }
    void OnSearchBoth() { Search(CAlbumCoverThread::kSearchOnly | CAlbumCoverThread::kLyrics); }
    void OnNextImage();
    void OnPrevImage();
    void OnBrowseImage();
    void OnTagsFromFileName();
    // The page of covers on the results; the picked one becomes the chosen result.
    void ChooseAlbum();
    void OnOK();

    // A search or a change of the chosen result is under way.
    bool IsSearching() const { return m_pending != 0; }
    const CSong& GetCopy() const { return m_copy; }
    CAlbumCoverThread& GetWorker() { return m_worker; }
    QString GetStatusText() const { return m_statusText; }

    // Artist (up to the first "-", trailing blanks dropped) and title (after the dashes and blanks, up to the next
    // ".") of a file name without folder and extension.
    static void SplitFileTitle(const QString& fileTitle, QString& artist, QString& title);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    // The picture file the person picks; empty when none. A seam for tests: the file dialog blocks.
    virtual QString AskImageFile();
    // The album choice dialog on the results; answers the picked index, -1 when none. A seam for tests.
    virtual int AskAlbumChoice(const std::vector<AlbumInfo>& results, int current);

private:
    void Search(int flags);
    // Hands a request to the worker; its outcome is taken in OnWorkerReady.
    void StartRequest(int flags);
    void OnWorkerReady();
    void ShowChosenResult();
    void ShowLyrics();
    void SetStatus(const QString& text);
    void FinalStatus();
    void TakeEdits();
    void ShowEdits();

    CSong& m_song;
    CSong m_copy;
    CAlbumCoverThread m_worker;
    QLineEdit* m_artist;
    QLineEdit* m_album;
    QLineEdit* m_title;
    QLineEdit* m_comment;
    QLineEdit* m_filePath;
    QLabel* m_resultLabel;
    QTextBrowser* m_lyrics;
    CAppButton* m_search;
    CImageDisplay* m_picture;
    // The request flags whose outcome the dialog waits for; 0 when none.
    int m_pending = 0;
    QString m_statusText;
};
