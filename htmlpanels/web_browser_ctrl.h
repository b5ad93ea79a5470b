// The web-browser panel: a full browser in the main window's view, with the browser bar, in which the person
// visits station web sites and directories. It turns what the person does there into streams of the program:
// links to playlists and "mms://" addresses, the play links of the known directory sites, pop-up player windows
// (through the pop-up catcher, CHtmlHiddenCtrl) and playlists the page offers as downloads. Ctrl's menu imports
// the stations a directory page links to.
//
// Streams reach the main panel by messages only (0x8012 an address, 0x8044 an address with a title, 0x801F a
// station). Only network addresses (http, https, mms, rtsp) ever become streams, and only http(s) links go to the
// person's own browser. Pages are fetched on workers; nothing here waits for the network on the UI thread.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include "uiframework/browser/html_ctrl.h"

class CHtmlHiddenCtrl;
class CStation;
template <class T>
class CBaseStations;

class CWebBrowserCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    static constexpr int kControlId = 1038;
    static constexpr int ID_BROWSER_IMPORT_STATIONS = 32900;
    static constexpr int kImportMenuId = 236;

    // The station dialogs the import uses; the program installs them. Until then the import goes on without a
    // folder (the add-to-favourites dialog answers cancelled) and adds nothing (the import dialog answers
    // cancelled), which the status bar says.
    struct CImportDialogs
    {
        // kAnswerOk with the chosen favourites folder's ID.
        std::function<int(int& folder)> addToFavorites;
        // kAnswerOk with the stations to add (the list may be edited).
        std::function<int(CBaseStations<CStation>& stations)> importStations;
    };
    static CImportDialogs& ImportDialogs();

    explicit CWebBrowserCtrl(QWidget* parent = nullptr);
    ~CWebBrowserCtrl() override;

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
    void OnNewWindow2(CUIHtmlView*& newView, bool& cancel) override;
    void OnFileDownload(bool activeDocument, bool& cancel) override;
    HRESULT HostShowContextMenu(int id, int x, int y) override;

    // "http://<tuner host>/WebTuner.aspx?" with the ids that are neither empty nor "0".
    static QString MakeWebTunerUrl(const QString& stationId, const QString& programId, const QString& topicId,
                                   const QString& streamId);
    // The stations the page links to (Go2URL("...")), each address once; imported after the person's choice.
    void ImportStations();
    // The links of a page's source an import takes, each once, with the text after the link's tag as the name.
    static QList<QPair<QString, QString>> FindImportLinks(const QString& source);

    QString GetRelayUrl() const { return m_relayUrl; }
    CHtmlHiddenCtrl* GetPopupCatcher() const { return m_popupCatcher; }
    // Downloads read for playlists so far (for tests: they wait for the worker).
    int GetPlaylistReads() const { return m_playlistReads; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void ReadDownloadedPlaylist(const QString& address);
    void OnTunerPlayLink(const QString& link);
    // The main panel, which the streams go to.
    static win::HWND MainPanel();

    QString m_relayUrl;
    QString m_tunerTitle;
    QString m_tunerGenre;
    CHtmlHiddenCtrl* m_popupCatcher = nullptr;
    int m_playlistReads = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
