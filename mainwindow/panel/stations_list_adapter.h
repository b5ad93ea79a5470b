// The main panel's stations list as the panel asks for it (IStationListView): each query runs on the stations
// list with the catalogues and the query limit the panel gives (the radio catalogue and no limit of its own by
// default: the list itself shows at most MaxStationsList rows and names the whole count), and the bit-rate limit
// of the call. The list is not owned; it is a child of the panel and lives as long as it. UI thread only.
#pragma once

#include <QtCore/QPointer>

#include "mainwindow/panel/station_list_view.h"
#include "stations/db_stations.h"

class CStationsListCtrl;

class CStationsListAdapter : public IStationListView
{
public:
    explicit CStationsListAdapter(CStationsListCtrl* list);

    // The catalogues searched (CDBStations::kRadioDatabase, kTVDatabase, both) and the most stations a query
    // reads (0: all).
    void SetDatabases(int databases) { m_databases = databases; }
    void SetQueryLimit(int limit) { m_queryLimit = limit; }
    int GetFilterMode() const { return m_filterMode; }
    CStationsListCtrl* GetList() const { return m_list; }

    QWidget* GetWindow() override;
    void ShowGenre(const QString& genre, int bitrateLimit) override;
    void ShowStationsByBitrate(int bitrate) override;
    void ShowStationByID(const QString& id) override;
    void ShowStationsByName(const QString& name, int bitrateLimit) override;
    void ShowStationsByURL(const QString& url, int bitrateLimit) override;
    void ShowNetwork(const QString& network, int bitrateLimit) override;
    void ShowRegion(const QString& region, int bitrateLimit) override;
    void ShowCountry(const QString& countryKey, int bitrateLimit) override;
    void ShowCountryState(const QString& state, int bitrateLimit) override;
    void ShowStationsAddedSince(const QString& dateText, int bitrateLimit) override;
    void ShowStationsByComment(const QString& text, int bitrateLimit) override;
    void ShowStationsByPlayed(int played, int bitrateLimit) override;
    void ShowStationsByWebSite(const QString& site, int bitrateLimit) override;
    void ShowStationsByState() override;
    void ShowStationsByFlags(int state, int bitrateLimit) override;
    void ShowPresets(int bitrateLimit) override;
    void ShowRecordingDevices() override;
    void ShowRecentlyPlayed() override;
    void ShowMostPlayed(int bitrateLimit) override;
    void ShowFavoritesFolder(const QString& folder) override;
    void ShowTVByCountry(const QString& country) override;
    void ShowTVByCountryAndGenre(const QString& text) override;
    void ShowTVByGenre(const QString& genre) override;
    void ShowTVByCountryAndState(const QString& text) override;

    // The first row whose station has that name (exactly) is selected and scrolled to; none: nothing changes.
    void SelectStationByName(const QString& name) override;
    // The list has no filter of its own for the mode: it is kept for the queries that follow.
    void SetStationFilter(int mode) override { m_filterMode = mode; }

private:
    QPointer<CStationsListCtrl> m_list;
    int m_databases = CDBStations::kRadioDatabase;
    int m_queryLimit = 0;
    int m_filterMode = 0;
};
