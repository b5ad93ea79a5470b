// What the main panel asks of its stations list: the list window to show, the queries that fill it and the
// selection of a station row. The panel installs its own stations list through CStationsListAdapter when it makes
// its children; without an installed list a view code or search that needs one leaves the current view as it is.
// Each Show* operation empties the list and fills it with the stations of its query, the bit-rate filter given
// (0: none); the queries are CDBStations's of the same names. UI thread only.
#pragma once

#include <QtCore/QString>

class QWidget;

class IStationListView
{
public:
    virtual ~IStationListView() = default;

    virtual QWidget* GetWindow() = 0;

    virtual void ShowGenre(const QString& genre, int bitrateLimit) = 0;
    virtual void ShowStationsByBitrate(int bitrate) = 0;
    virtual void ShowStationByID(const QString& id) = 0;
    virtual void ShowStationsByName(const QString& name, int bitrateLimit) = 0;
    virtual void ShowStationsByURL(const QString& url, int bitrateLimit) = 0;
    virtual void ShowNetwork(const QString& network, int bitrateLimit) = 0;
    virtual void ShowRegion(const QString& region, int bitrateLimit) = 0;
    // By the country's key (FindCountryKey of the typed name).
    virtual void ShowCountry(const QString& countryKey, int bitrateLimit) = 0;
    virtual void ShowCountryState(const QString& state, int bitrateLimit) = 0;
    virtual void ShowStationsAddedSince(const QString& dateText, int bitrateLimit) = 0;
    virtual void ShowStationsByComment(const QString& text, int bitrateLimit) = 0;
    virtual void ShowStationsByPlayed(int played, int bitrateLimit) = 0;
    virtual void ShowStationsByWebSite(const QString& site, int bitrateLimit) = 0;
    // The stations that were off the air.
    virtual void ShowStationsByState() = 0;
    // The stations in a state of StatusTextToCode (2 playing, 4 recording).
    virtual void ShowStationsByFlags(int state, int bitrateLimit) = 0;
    virtual void ShowPresets(int bitrateLimit) = 0;
    virtual void ShowRecordingDevices() = 0;
    virtual void ShowRecentlyPlayed() = 0;
    virtual void ShowMostPlayed(int bitrateLimit) = 0;
    // The favourites folder of that name; an empty name shows every favourite.
    virtual void ShowFavoritesFolder(const QString& folder) = 0;
    // TV stations: of a country, of "genre|country", of a genre, of "state|country".
    virtual void ShowTVByCountry(const QString& country) = 0;
    virtual void ShowTVByCountryAndGenre(const QString& text) = 0;
    virtual void ShowTVByGenre(const QString& genre) = 0;
    virtual void ShowTVByCountryAndState(const QString& text) = 0;

    virtual void SelectStationByName(const QString& name) = 0;
    virtual void SetStationFilter(int mode) = 0;
};
