/*
 * Turns the filters set in m_station into a local SELECT on table Stations, or into a form post to
 * the station directory. The filters must be filled in before the set is opened or
 * DownloadStationList runs. Whether the older table form applies is read once, at construction,
 * and holds for the life of the set; filters without a rule here fall through to the base class.
 */
#include "stations/stations_record_set.h"

#include "core/system/program_temp_folder.h"
#include "stations/station_address_check.h"
#include "stations/station_constants.h"
#include "stations/station_list_file.h"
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
        return OlderFormSQL(m_station);
    return CurrentFormSQL(m_station);
}

// Rating goes before stream type, and that before state; the first one set decides. Rating 3 finds
// ratings above 3, where the older form finds exactly 3.
CDaoSql CStationsRecordSet::CurrentFormSQL(CStation& rowBuffer)
{
    const CStation& s = rowBuffer;
    // These filters take no bit-rate limit and keep the engine's order.
    CQuery q;
    q.takesBitrateLimit = false;
    // With this off BuildSQL leaves m_orderLeftOut false too, so ReadParts does not split such a
    // read over several connections.
    q.defaultOrder = false;
    if (s.m_rating != 0) {
        q.where = QStringLiteral("Rating>?");
        q.values = {s.m_rating};
    } else if (s.m_streamType != 0) {
        q.where = QStringLiteral("StreamType=?");
        q.values = {s.m_streamType};
    } else if (!s.m_countryState.isEmpty()) {
        // kNationalState together with a country asks for that country's rows without a state;
        // NULL needs its own test because it never equals ''.
        if (!s.m_country.isEmpty() && s.m_countryState == stations::kNationalState) {
            q.where = QStringLiteral("Country=? AND (CountryState='' OR CountryState IS NULL)");
            q.values = {s.m_country};
        } else {
            q.where = QStringLiteral("CountryState=?");
            q.values = {s.m_countryState};
        }
    } else {
        // q is dropped here. The base class takes a pending m_statement first, and may clear the
        // bit rate in rowBuffer, so the buffer cannot be const.
        return OlderFormSQL(rowBuffer);
    }
    return BuildSQL(q, rowBuffer);
}

bool CStationsRecordSet::UpdateStation(const CStation& s, bool full)
{
    if (m_olderDatabase)
        return CStationsRecordSet1::UpdateStation(s, full);
    // The name is bound as it is: a double quote in it is stored intact, never doubled.
    return RunUpdate(s, full, QStringLiteral("Update Station"));
}

namespace {

const QString kDirectoryListPage = QStringLiteral("/stations.aspx");
const QByteArray kDocTypeMarker = "<!DOCTYPE";

void AddFormField(QByteArray& body, const char* name, const QString& value)
{
    if (!body.isEmpty())
        body += '&';
    body += name;
    body += '=';
    body += stations::EncodeFormText(value).toUtf8();
}

} // namespace

QByteArray CStationsRecordSet::DirectoryRequestBody() const
{
    // The first filter the local query would use, in the same order of precedence.
    const CStation& s = m_station;
    struct Filter
    {
        const char* field;
        QString value;
    };
    // An empty value means the filter is not set, so an unset number must become empty text, not
    // "0".
    const Filter filters[] = {
        {"Rating", s.m_rating != 0 ? QString::number(s.m_rating) : QString()},
        {"StreamType", s.m_streamType != 0 ? QString::number(s.m_streamType) : QString()},
        {"CountryState", s.m_countryState},
        {"ID", s.m_id},
        {"URL", s.m_url},
        {"WebSite", s.m_webSite},
        {"Genre", s.m_genre},
        {"Name", s.m_name},
        {"Network", s.m_network},
        {"Region", s.m_region},
        {"Country", s.m_country},
        {"Comment", s.m_comment},
        {"Played", s.m_played >= 1 ? QString::number(s.m_played) : QString()},
        {"State", s.m_state >= 1 ? QString::number(s.m_state) : QString()},
        {"Favorite", s.m_favorite != 0 ? QString::number(s.m_favorite) : QString()},
        {"Preset", s.m_preset != 0 ? QString::number(s.m_preset) : QString()},
        {"Top10", m_nTop10 != 0 ? QStringLiteral("1") : QString()},
        {"DateAdded", s.IsDateAddedSet() ? CStation::FormatUSDate(s.m_dateAdded, false) : QString()},
    };
    QByteArray body;
    // Genre "Jazz" and name "Blue", without exact match or bit rate, send
    // Field=Genre&Value=Jazz&Exact=0: the break drops the name. With no filter set only the
    // switches are sent.
    for (const Filter& filter : filters) {
        if (!filter.value.isEmpty()) {
            AddFormField(body, "Field", QString::fromLatin1(filter.field));
            AddFormField(body, "Value", filter.value);
            if (QByteArrayView(filter.field) == "Country")
                AddFormField(body, "State", s.m_countryState);
            break;
        }
    }
    AddFormField(body, "Exact", m_nExactMatch != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    if (s.m_bitrate != 0)
        AddFormField(body, "MaxBitrate", QString::number(quint32(s.m_bitrate)));
    return body;
}

bool CStationsRecordSet::DownloadStationList(CBaseStations<CStation>& list)
{
    auto& services = stations::GetStationServices();
    QByteArray reply;
    QString error;
    if (!services.postDirectoryForm(kDirectoryListPage, DirectoryRequestBody(), reply, error)) {
        if (!error.isEmpty())
            services.showMessage(error);
        return false;
    }
    // Everything from the marker on is cut off; a reply that starts with it (position 0) becomes
    // an empty list text.
    const qsizetype page = reply.indexOf(kDocTypeMarker);
    if (page >= 0)
        reply.truncate(page);

    const QString folder = services.tempFolder();
    const QString path = folder + QStringLiteral("stations.txt");
    // Set before the test because an empty folder name short-circuits it: WriteFileInPlace is then
    // not called, and this is the text shown.
    error = QDir::tempPath() + QStringLiteral("\nNo private temporary folder");
    if (folder.isEmpty() || !WriteFileInPlace(path, "\xEF\xBB\xBF" + reply, &error)) {
        services.showMessage(error);
        return false;
    }

    CStationListFile reader;
    if (!reader.Load(path, list, false, true)) {
        services.showMessage(reader.GetErrorText());
        return false;
    }
    // The directory's list shows only what can be played, and never a file of this computer.
    CStationAddressCheck::RemoveUnplayable(list, false);
    for (CStation* station : list)
        station->m_userID = QStringLiteral("1");
    // A list left empty by the removal still answers true.
    return true;
}
