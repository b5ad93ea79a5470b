#include "stations/stations_record_set.h"

#include "stations/station_constants.h"
#include "stations/station_services.h"

using dao::CDaoSql;

CStationsRecordSet::CStationsRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet1(database)
    , m_olderDatabase(stations::GetStationServices().olderDatabase())
{
    m_station.m_olderForm = m_olderDatabase;
}

void CStationsRecordSet::Reopen()
{
    if (IsOpen())
        Close();
    Open();
}

CDaoSql CStationsRecordSet::GetDefaultSQL()
{
    if (m_olderDatabase)
        return OlderFormSQL();
    const CStation& s = m_station;
    if (s.m_rating != 0)
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Rating>?"), {s.m_rating});
    if (s.m_streamType != 0)
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE StreamType=?"), {s.m_streamType});
    if (!s.m_countryState.isEmpty()) {
        if (!s.m_country.isEmpty() && s.m_countryState == stations::kNationalState)
            return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE Country=? AND "
                                          "(CountryState='' OR CountryState IS NULL)"),
                           {s.m_country});
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE CountryState=?"), {s.m_countryState});
    }
    return OlderFormSQL();
}

bool CStationsRecordSet::UpdateStation(const CStation& s, bool full)
{
    if (m_olderDatabase)
        return CStationsRecordSet1::UpdateStation(s, full);
    long affected = 0;
    bool ran;
    // The name is bound as it is: a double quote in it is stored intact, never doubled.
    if (full) {
        ran = RunRowStatement(QStringLiteral("UPDATE Stations SET Name=?,Genre=?,Country=?,CountryState=?,Region=?,"
                                             "Network=?,URL=?,WebSite=?,Bitrate=?,Logo=?,DelaySeconds=?,RecLimit=?,"
                                             "State=?,CompressorLevel=?,DownloadAlbumCovers=?,DSPPlugin=?,"
                                             "DSPPluginEnabled=?,Rating=?,Comment=?,Regex=?,Scrobble=?,StreamType=? "
                                             "WHERE ID=?"),
                              {s.m_name, s.m_genre, s.m_country, s.m_countryState, s.m_region, s.m_network, s.m_url,
                               s.m_webSite, s.m_bitrate, s.m_logo, s.m_delaySeconds, quint32(s.m_recLimit),
                               s.m_state, s.m_compressorLevel, s.m_downloadAlbumCovers, s.m_dspPlugin,
                               s.m_dspPluginEnabled, quint32(s.m_rating), s.GetStorableComment(),
                               quint32(s.m_regex), quint32(s.m_scrobble), quint32(s.m_streamType), s.m_id},
                              OnError::Report, QStringLiteral("Update Station"), &affected);
    } else {
        ran = RunRowStatement(QStringLiteral("UPDATE Stations SET Name=?,Genre=?,Country=?,CountryState=?,Region=?,"
                                             "Network=?,URL=?,WebSite=? WHERE ID=?"),
                              {s.m_name, s.m_genre, s.m_country, s.m_countryState, s.m_region, s.m_network, s.m_url,
                               s.m_webSite, s.m_id},
                              OnError::Report, QStringLiteral("Update Station"), &affected);
    }
    if (ran && full)
        StoreLogin(s);
    return ran && affected > 0;
}
