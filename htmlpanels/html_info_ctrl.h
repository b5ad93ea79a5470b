// The information panel of the main panel: the installed page (the setting HtmlMain in the HTML folder's
// "MainInfo" sub-folder) shows what the current stream plays: station, type, channels, bitrate, sample rate,
// genre, web site, artist and title, the album cover, the album's tracks and the lyrics. The panel fills the
// page's elements and calls its scripts; it keeps the values, so a page loaded again (another layout) shows them
// at once.
//
// Every text from outside (station, titles, album and track names, lyrics from a web service) reaches the page
// escaped: as element text, HTML-escaped in markup, percent-encoded in link parts and JSON-quoted in script
// arguments, the language's own texts included. Page updates are scripts the panel does not wait for; they reach
// the page in order. Links: "http://main_info_album_click" asks for a new cover (32788), a ".mp3" network
// address plays, "wexla:<address>" goes to the frame as 0x8041 (the frame opens only web addresses).
//
// The panel is also the program's link to the sibling TV program, a window titled "WexlaTV" of another process: it
// tells it what to play, its title, and to mute, show, hide or stop. Each order is one WM_COPYDATA whose dwData is
// the registered message of the order ("WM_WEXLATV_PLAY"...) and whose data is the text in UTF-8 with its byte
// count. Only the play order starts a program that is not running, and only from the program's own folder; its
// window is looked for every half second, up to ten seconds, while the panel goes on.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include "audio/tv_stream.h"
#include "htmlpanels/html_base_ctrl.h"

class CStation;
class CTvOrderQueue;

// What the album-cover service found for the song: the albums with their tracks, and the lyrics (markup made by
// the program from plain text).
struct CInfoAlbum
{
    QString name;
    QList<QPair<int, QString>> tracks; // number, title
    int currentTrack = 0;
};

struct CInfoTracks
{
    QString artist;
    QList<CInfoAlbum> albums;
    QString lyricsHtml;
};

class CHtmlInfoCtrl : public CHtmlBaseCtrl, public ITvController
{
    Q_OBJECT
public:
    static constexpr int kControlId = 1826;
    // The TV order thread's answer to the panel itself: wParam the order's number, lParam 1 when it was taken.
    static constexpr win::UINT UM_TV_ORDER_DONE = 0x8F41;
    static constexpr int kFieldCount = 12;
    static constexpr int ID_REFRESH_PICTURE = 32788;
    static constexpr int kPictureMenuId = 169;
    static constexpr int ID_FIRST_LAYOUT = 32918;
    static constexpr win::UINT UM_REFRESH_NOW_PLAYING = 0x8006;
    static constexpr int kTvProgramLooks = 20;
    static constexpr int kTvProgramLookMs = 500;

    explicit CHtmlInfoCtrl(QWidget* parent = nullptr);
    ~CHtmlInfoCtrl() override;

    // With `load` the page of the setting HtmlMain; without it the message that a restart is needed.
    void LoadInfoPage(bool load, bool tv);
    // The page file the panel loads now.
    static QString InfoPagePath();
    // Kind 1 to 12 (see the element table of the page); outside that, nothing.
    void SetInfoField(int kind, const QString& text);
    QString GetInfoField(int kind) const;
    // The markup of field 10: "artist - title" with the artist linked to the artist-information page.
    static QString ArtistLinkHtml(const QString& text);
    // The album picture: the busy picture, the default station picture (which hides the cover box), or a cover
    // at the size of the cover setting.
    void ShowAlbumPicture(const QString& path);
    QString GetAlbumPicture() const { return m_picture; }
    void ShowTracksAndLyrics(const CInfoTracks& tracks);
    // The track list's markup for `tracks`, the "no tracks" text when there is none.
    static QString TracksHtml(const CInfoTracks& tracks);
    void ClearTracksAndLyrics();
    // Plain text, shown with its line breaks.
    void SetLyricsText(const QString& text);
    void ShowLyrics();
    void HideLyrics();
    // The lyrics box's left position for a cover of this width ("46%" for 200); empty when the page stays.
    static QString LyricsLeftFor(int coverWidth);

    // ---- The TV program.
    // Its window, when it runs.
    static win::HWND FindTvProgram();
    // PLAY with the station's first address, then TITLE with its name. A TV program that is not running is started
    // first; `done` hears whether PLAY was sent: at once, or when the started program's window appeared (false when
    // it could not be started or showed no window in time). A second call drops the wait of the first, unheard.
    void PlayOnTvProgram(const CStation& station, std::function<void(bool)> done);
    // MUTE with "1" or "0"; the flag is kept even when no program runs.
    void MuteTvProgram(bool mute);
    bool IsTvPlaying() const override { return m_tvPlaying; }
    bool IsTvHidden() const override { return m_tvMuted; }
    void ShowTvProgram() override;
    void HideTvProgram() override;
    // STOP to a running program (a program that is not running is left so); a play order waiting for a program on
    // its way is dropped.
    void StopTvProgram() override;
    bool IsTvProgramStarting() const { return m_tvLookTimer.isActive(); }
    // Every order given to the TV program was carried out and answered.
    bool AreTvOrdersDone() const;

    void OnPageTexts() override;
    void OnPageLayout() override;
    void OnPageLook() override;
    void OnPageComplete() override;
    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
    void OnStatusTextChange(const QString& text) override;
    HRESULT HostShowContextMenu(int id, int x, int y) override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    // One order to the running TV program, without a text when `text` is null, carried out on the panel's TV
    // order thread; `answered` hears on this thread whether it was taken (false when no program runs).
    void SendToTvProgram(win::UINT message, const QString* text, std::function<void(bool)> answered = {});
    void OnTvOrderDone(win::WPARAM number, bool taken);
    void LookForTvProgram();
    // The TV program outlives nothing of the panel: closed with it.
    void CloseTvProgram();
    void EndTvStart(win::HWND tv);

    void ApplyFields();
    void ApplyField(int kind);
    void RunScript(const QString& script);
    void SetTracksScript();

    std::array<QString, kFieldCount + 1> m_fields;
    QString m_picture;
    QString m_tracksHtml;
    QString m_lyricsHtml;
    bool m_lyricsShown = false;
    bool m_tvPagePending = false;
    bool m_tvPlaying = false;
    bool m_tvMuted = false;
    // The start of the TV program under way: its looks left and what to do when its window comes (or does not).
    QTimer m_tvLookTimer;
    int m_tvLooksLeft = 0;
    std::function<void(win::HWND)> m_tvStarted;
    // The orders under way and what waits for their answers, by order number.
    std::unique_ptr<CTvOrderQueue> m_tvOrders;
    win::WPARAM m_tvOrderNumber = 0;
    std::map<win::WPARAM, std::function<void(bool)>> m_tvAnswers;
};
