// The dialogs and neighbours the main panel reaches without owning them: the station dialogs, the top panel's
// address history. Each is one function the window that provides it installs; until one is installed the panel
// behaves as if the person had cancelled (a dialog answers kAnswerCancel) or nobody listens, never as if
// something had been done. UI thread only.
#pragma once

#include <functional>

#include <QtCore/QString>

class CStation;
class CStream;

struct CMainDlgSeams
{
    // The new-station-URL dialog's button that plays the address without storing a station.
    static constexpr int kPlayWithoutSaving = 1114;

    // The new-station dialog on a copy of the station: kAnswerOk with the edited station and whether it goes
    // to the favourites, else kAnswerCancel.
    std::function<int(CStation& station, bool& favourite)> newStationDialog;
    // The new-station-URL dialog offering a dropped or typed text: kAnswerOk (store it as a station),
    // kPlayWithoutSaving or kAnswerCancel; the text may be edited.
    std::function<int(QString& text)> newStationUrlDialog;
    // The new-logo dialog offering a picture path for the current station: kAnswerOk with the (edited) path.
    std::function<int(QString& picture)> newStationLogoDialog;
    // The top panel's address box takes a local file or playlist into its history.
    std::function<void(const QString& text)> addToUrlHistory;
    // The tray icon's tooltip, with the current stream (or null).
    std::function<void(const QString& text, CStream* stream)> setTrayToolTip;
    // The stream-metadata dialog on a stream: mode 1 its metadata, 2 its header tags, 3 a summary. Nothing is
    // shown until it is installed.
    std::function<void(CStream& stream, int mode)> metadataDialog;
    // The browser dialog showing a page made by the panel (the Last.fm track page). Nothing until installed.
    std::function<void(const QString& html)> browserDialog;
    // The frame's own web-browser window instead of the panel. Nothing until installed.
    std::function<void()> showFrameBrowser;

    int NewStation(CStation& station, bool& favourite) const;
    int NewStationUrl(QString& text) const;
    int NewStationLogo(QString& picture) const;
    void AddToUrlHistory(const QString& text) const;
    void SetTrayToolTip(const QString& text, CStream* stream) const;
    void ShowMetadata(CStream& stream, int mode) const;
    void ShowBrowserPage(const QString& html) const;
    void ShowFrameBrowser() const;
};
