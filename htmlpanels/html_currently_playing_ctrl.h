// The now-playing panel: every open stream as a block of a generated page (its picture, status icons, a tooltip
// with the station, and a label with the song), and the clicks on that page turned into operations of the main
// panel. The tray variant (CHtmlTrayCurrentlyPlayingCtrl) shows the same page smaller, one block per row, with a
// control block of volume, mute, stop and record buttons.
//
// The page is written whole by BuildPage (UTF-8 with a byte-order mark, into the temporary folder) and then only
// changed in place: SetStatusImage, UpdateStreamTitle, UpdateStreamPicture and the scripts of its commands. All of
// them do nothing while no page is loaded. Every text that comes from outside (titles, names, paths) is escaped
// into the page; script arguments are quoted as script strings.
//
// A right click on a stream's picture opens that stream's menu (a TV stream's station commands, a Last.fm stream's
// coming tracks, else the album-picture commands), with the stream's station as the stations list's station for
// the time of the menu. Elsewhere the host's menu shows, the browser's own with Ctrl held; the tray variant shows
// its peak-meter menu where no other menu showed.
//
// Links are read in the before-navigate hook, cancelled there, and acted on a moment later: the engine is asking
// the hook, and an action may close a stream, show a box or rebuild this very page. The
// stream a link names is looked up by its key among the main panel's open streams at that later time, so a
// stream closed meanwhile is never touched.
#pragma once

#include <map>
#include <typeinfo>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>

#include "htmlpanels/html_base_ctrl.h"

class CMainDlg;
class CStream;

// What the page shows of one stream; made from a stream by CHtmlCurrentlyPlayingCtrl::MakeBlock.
struct CPlayingBlock
{
    QString key;
    bool active = false; // inactive streams get no block but count for the row breaks
    bool muted = false;
    bool recording = false;
    bool addNew = false; // the station is not in the catalogue
    bool canSkip = false;
    QString streamName;
    QString label;
    QString picture;
    QString logo;
};

class CHtmlCurrentlyPlayingCtrl : public CHtmlBaseCtrl
{
    Q_OBJECT
public:
    explicit CHtmlCurrentlyPlayingCtrl(QWidget* parent = nullptr);
    ~CHtmlCurrentlyPlayingCtrl() override;

    // The main panel the links act on; without one the links do nothing.
    void SetMainPanel(CMainDlg* panel) { m_mainPanel = panel; }

    // Writes and loads the page of `streams` (not owned). False when the page file
    // could not be written: the person is told, and the previous page stays.
    bool BuildPage(const std::vector<CStream*>& streams);
    // The page text of the blocks for a panel `clientWidth` pixels wide.
    QString BuildPageText(const std::vector<CPlayingBlock>& blocks, int clientWidth) const;
    // Shows or hides one status icon ("idPlaying", "idRecord", "idAddNew") of the stream's block. Hiding only
    // hides an icon this panel showed before; the entry is forgotten then.
    // These three hand the page its change without waiting for it: they run no event loop, so the stream stays
    // open while they run.
    void SetStatusImage(const QString& statusId, CStream* stream, bool show);
    // The tooltip title and the label of the stream's block.
    void UpdateStreamTitle(CStream* stream);
    // The stream's picture: `picture`, else its station's logo.
    void UpdateStreamPicture(CStream* stream, const QString& picture);
    // True when one of the shown streams is of the same class as `stream`.
    bool HasStreamOfType(const CStream* stream) const;
    // Rebuilds the page from the main panel's open streams (with `onlyWhenShown`, only while the panel is
    // visible), then tells the frame that the page is ready.
    void RefreshNowPlaying(bool onlyWhenShown);

    // The key of the stream's block: its station ID; else a new ID made from its first address, which the
    // station keeps as its second identifier (the station is not in the catalogue then).
    static QString GetStreamKey(CStream& stream);
    static bool IsStationNew(CStream& stream);
    static CPlayingBlock MakeBlock(CStream& stream);
    // Where the page was written last.
    QString GetPagePath() const;
    const std::map<QString, QString>& GetStatusMap() const { return m_statusMap; }

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
    void OnPageLook() override;

    // The menus the page shows (TV 239, Last.fm 246, album picture 169, peak meter 334), registered once.
    static void RegisterMenus();

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    HRESULT HostShowContextMenu(int id, int x, int y) override;
    // Where no stream's picture is under the mouse: the host's menu, or the browser's own with Ctrl held (not S_OK).
    virtual HRESULT ShowPageMenu(int id, const QPoint& global, bool ctrl);
    // A picture of no open stream was right-clicked: nothing shows.
    virtual void OnNoStreamMenu(const QPoint&) { }
    // The menu of the stream whose block holds the element `elementId`; false when it names no open stream.
    bool ShowStreamMenu(const QString& elementId, const QPoint& global);
    // Acts on a recognised link (see the top of this header for when).
    virtual void RunLink(const QString& url);
    CStream* FindStreamByKey(const QString& key) const;
    QString ControlBlockText() const;

    std::map<QString, QString> m_statusMap;
    int m_pictureWidth = 128;
    int m_pictureHeight = 128;
    int m_fontSize = 11;
    int m_columns = 0;
    bool m_labelsRow = true;
    bool m_breakRows = true;
    QString m_scrollMode = QStringLiteral("auto");
    QString m_pageName;
    // The classes of the streams of the last build; the streams themselves may be gone by now.
    std::vector<const std::type_info*> m_shownTypes;
    QPointer<CMainDlg> m_mainPanel;
    // The stream whose picture was right-clicked, while its menu is open.
    CStream* m_menuStream = nullptr;

private:
    void RunCommand(const QString& url);
    void RunStatus(const QString& url);
    void AskToConnect(const QString& url);
};

// The page of the tray's now-playing window: smaller pictures, one stream per row, no scroll bars, the control
// block; it neither reloads nor applies the look, and tells the frame once, when its first page is complete.
class CHtmlTrayCurrentlyPlayingCtrl : public CHtmlCurrentlyPlayingCtrl
{
    Q_OBJECT
public:
    explicit CHtmlTrayCurrentlyPlayingCtrl(QWidget* parent = nullptr);

    void OnPageComplete() override;
    bool IsPageLoadedOnce() const { return m_pageLoadedOnce; }
    // What the row of one stream needs: the picture's height, and whether a labels row goes under it.
    int GetPictureHeight() const { return m_pictureHeight; }
    bool HasLabelsRow() const { return m_labelsRow; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    HRESULT ShowPageMenu(int id, const QPoint& global, bool ctrl) override;
    void OnNoStreamMenu(const QPoint& global) override;

private:
    // The peak-meter menu (334), whose command comes back to this page.
    void ShowPeakMeterMenu(const QPoint& global);

    bool m_pageLoadedOnce = false;
};
