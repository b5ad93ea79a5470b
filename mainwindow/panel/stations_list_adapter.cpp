/*
 * Turns the panel's view requests into calls on one stations list, adding the stored catalogues
 * and query limit where the list's query takes them. Results appear in the list and are not
 * returned. The list is held by a QPointer, so once the widget is destroyed the requests do
 * nothing and GetWindow gives null. New catalogues or a new limit take effect with the next query;
 * rows already shown are not fetched again.
 */
#include "mainwindow/panel/stations_list_adapter.h"

#include "mainwindow/stations/stations_list_ctrl.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "stations/station.h"

CStationsListAdapter::CStationsListAdapter(CStationsListCtrl* list)
    : m_list(list)
{
}

QWidget* CStationsListAdapter::GetWindow()
{
    return m_list;
}

void CStationsListAdapter::ShowGenre(const QString& genre, int bitrateLimit)
{
    // The query limit goes before the bit-rate limit. Both are int, so swapping them would still
    // compile: with the default limit and a filter of 128 the list gets 0, then 128.
    if (m_list)
        m_list->ShowGenre(m_databases, genre, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsByBitrate(int bitrate)
{
    // Here the bit rate is what is searched for, not a filter on another query, and the catalogue
    // choice is not passed.
    if (m_list)
        m_list->ShowStationsByBitrate(m_queryLimit, bitrate);
}

void CStationsListAdapter::ShowStationByID(const QString& id)
{
    if (m_list)
        m_list->ShowStationByID(id);
}

void CStationsListAdapter::ShowStationsByName(const QString& name, int bitrateLimit)
{
    if (m_list)
        m_list->ShowStationsByName(m_databases, name, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsByURL(const QString& url, int bitrateLimit)
{
    if (m_list)
        m_list->ShowStationsByURL(m_databases, url, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowNetwork(const QString& network, int bitrateLimit)
{
    // The first argument is fixed at false, and the interface gives the panel no way to choose
    // otherwise.
    if (m_list)
        m_list->ShowNetwork(false, m_databases, network, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowRegion(const QString& region, int bitrateLimit)
{
    if (m_list)
        m_list->ShowRegion(m_databases, region, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowCountry(const QString& countryKey, int bitrateLimit)
{
    if (m_list)
        m_list->ShowCountry(m_databases, countryKey, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowCountryState(const QString& state, int bitrateLimit)
{
    if (m_list)
        m_list->ShowCountryState(m_databases, state, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsAddedSince(const QString& dateText, int bitrateLimit)
{
    if (m_list)
        m_list->ShowStationsAddedSince(m_databases, dateText, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsByComment(const QString& text, int bitrateLimit)
{
    if (m_list)
        m_list->ShowStationsByComment(m_databases, text, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsByPlayed(int played, int bitrateLimit)
{
    if (m_list)
        m_list->ShowStationsByPlayed(m_databases, played, m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowStationsByWebSite(const QString& site, int)
{
    // Only the catalogues and the site are handed over, so neither the query limit nor the
    // caller's bit-rate limit narrows this view.
    if (m_list)
        m_list->ShowStationsByWebSite(false, m_databases, site);
}

void CStationsListAdapter::ShowStationsByState()
{
    if (m_list)
        m_list->ShowStationsByState(m_queryLimit);
}

void CStationsListAdapter::ShowStationsByFlags(int state, int bitrateLimit)
{
    // The list takes the state as an unsigned 32-bit value, so a negative state would arrive as a
    // very large number.
    if (m_list)
        m_list->ShowStationsByFlags(m_databases, quint32(state), m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowPresets(int bitrateLimit)
{
    if (m_list)
        m_list->ShowPresets(m_queryLimit, bitrateLimit);
}

void CStationsListAdapter::ShowRecordingDevices()
{
    if (m_list)
        m_list->ShowRecordingDevices();
}

void CStationsListAdapter::ShowRecentlyPlayed()
{
    // The interface has no bit-rate limit for this view, so the second argument is a fixed 0.
    if (m_list)
        m_list->ShowRecentlyPlayed(m_queryLimit, 0);
}

void CStationsListAdapter::ShowMostPlayed(int bitrateLimit)
{
    // The stored query limit is not passed here; the bit-rate limit is the only restriction given.
    if (m_list)
        m_list->ShowMostPlayed(bitrateLimit);
}

void CStationsListAdapter::ShowFavoritesFolder(const QString& folder)
{
    // The folder name comes last, after the two numbers. An empty name is passed on as it is, so
    // showing every favourite then is up to the list.
    if (m_list)
        m_list->ShowFavoritesFolder(m_queryLimit, 0, folder);
}

void CStationsListAdapter::ShowTVByCountry(const QString& country)
{
    if (m_list)
        m_list->ShowTVByCountry(country);
}

void CStationsListAdapter::ShowTVByCountryAndGenre(const QString& text)
{
    // The joined "genre|country" text is passed on whole; nothing is split or checked here.
    if (m_list)
        m_list->ShowTVByCountryAndGenre(text);
}

void CStationsListAdapter::ShowTVByGenre(const QString& genre)
{
    if (m_list)
        m_list->ShowTVByGenre(genre);
}

void CStationsListAdapter::ShowTVByCountryAndState(const QString& text)
{
    if (m_list)
        m_list->ShowTVByCountryAndState(text);
}

void CStationsListAdapter::SelectStationByName(const QString& name)
{
    if (!m_list)
        return;
    // Rows are searched from the top in their present order, so of several stations with the same
    // name the uppermost is taken, and sorting the list can change which one that is.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const CStation* station = m_list->GetListedStationAt(row);
        // A row may have no station and is then skipped. The comparison is case-sensitive: "Jazz"
        // does not find "jazz".
        if (station && station->GetName() == name) {
            // The station's row alone is selected: the list's commands act on every selected row.
            m_list->GetTreeView()->clearSelection();
            // Selecting has to follow the clearing, which would otherwise remove this row's
            // selection as well.
            m_list->SelectItem(row);
            m_list->EnsureItemVisible(row);
            return;
        }
    }
}
