#include "stations/station_files_import.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include <QtCore/QRegularExpression>

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/base_database.h"
#include "stations/base_record_set.h"
#include "stations/memory_mapped_file.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"

namespace {

const QString kStationsFileName = QStringLiteral("stations.txt");
const QString kUrlFileName = QStringLiteral("url.txt");
const QString kPresetsFileName = QStringLiteral("presets.xml");
const QString kStationsAdded = QStringLiteral("L_MESS_STATIONS_ADDED");
constexpr int kMaxRating = 5;

// The fixed INSERT of an imported station; every value bound.
const QString kInsert = QStringLiteral("INSERT INTO Stations(ID,URL,WebSite,Network,Genre,Name,Country,Region,Comment,"
                                       "Rating,Bitrate) VALUES(?,?,?,?,?,?,?,?,?,?,?)");

// ---- Tuple files ----

// Reads the next single-quoted value from `pos`: the run of quotes that opens it is passed as a whole, two quotes
// inside stand for one. False when no quote follows.
bool ReadQuoted(const QString& text, qsizetype& pos, QString& value)
{
    value.clear();
    qsizetype at = text.indexOf(u'\'', pos);
    if (at < 0)
        return false;
    while (at < text.size() && text[at] == u'\'')
        ++at;
    while (at < text.size()) {
        if (text[at] == u'\'') {
            if (at + 1 < text.size() && text[at + 1] == u'\'') {
                value += u'\'';
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        value += text[at++];
    }
    pos = at;
    return true;
}

// The decimal number after the next comma, ending at a tab, a blank or ")".
int ReadBitrate(const QString& text, qsizetype& pos)
{
    const qsizetype comma = text.indexOf(u',', pos);
    if (comma < 0)
        return 0;
    qsizetype at = comma + 1;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    const qsizetype start = at;
    while (at < text.size() && text[at] != u'\t' && text[at] != u' ' && text[at] != u')')
        ++at;
    pos = at;
    return int(text.mid(start, at - start).toUInt());
}

// ---- Presets ----

struct CPresetStation
{
    QString name;
    QString webSite;
    QString urls;
};

// The value of `word` in a tag's text: the word (after a blank), blanks or tabs, an optional "=", blanks or tabs,
// an optional double quote, then the text up to the next double quote.
QString Attribute(QStringView tag, QLatin1String word)
{
    qsizetype at = -1;
    for (qsizetype from = 0; (at = tag.indexOf(word, from, Qt::CaseInsensitive)) >= 0; from = at + 1) {
        if (at > 0 && tag[at - 1].isSpace())
            break;
    }
    if (at < 0)
        return {};
    qsizetype p = at + word.size();
    auto skipBlanks = [&] {
        while (p < tag.size() && (tag[p] == u' ' || tag[p] == u'\t'))
            ++p;
    };
    skipBlanks();
    if (p < tag.size() && tag[p] == u'=')
        ++p;
    skipBlanks();
    if (p < tag.size() && tag[p] == u'"')
        ++p;
    const qsizetype end = tag.indexOf(u'"', p);
    return tag.mid(p, (end < 0 ? tag.size() : end) - p).toString();
}

// A cursor over presets.xml that walks sections, groups and stations as the hand-written reader always did.
class CPresetsReader
{
public:
    explicit CPresetsReader(const QString& text)
        : m_text(text)
    {
    }

    qsizetype Position() const { return m_pos; }

    // Moves past the section's word, searched from the start; false when the text has no such section.
    bool SeekSection(QLatin1String word)
    {
        const qsizetype at = m_text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        m_pos = at + word.size();
        return true;
    }

    // Opens the next group and answers its title; false when a "</Group>" comes first (the enclosing group ends
    // and is passed) or the text ends.
    bool NextGroup(QString& title)
    {
        qsizetype open = 0;
        if (!NextInGroup(QLatin1String("<Group"), open))
            return false;
        const qsizetype tagEnd = TagEnd(open);
        title = Attribute(QStringView(m_text).mid(open, tagEnd - open), QLatin1String("title"));
        m_pos = tagEnd;
        return true;
    }

    // Reads the next station of the open group; false when the group ends (its "</Group>" is passed).
    bool NextStation(CPresetStation& station)
    {
        qsizetype open = 0;
        if (!NextInGroup(QLatin1String("<Station"), open))
            return false;
        qsizetype end = m_text.indexOf(QLatin1String("</Station>"), open, Qt::CaseInsensitive);
        if (end < 0)
            end = m_text.size();
        const QStringView element = QStringView(m_text).mid(open, end - open);
        const qsizetype tagEnd = element.indexOf(u'>');
        const QStringView tag = element.left(tagEnd < 0 ? element.size() : tagEnd);
        station.name = Attribute(tag, QLatin1String("title"));
        station.webSite = Attribute(tag, QLatin1String("url"));
        station.urls.clear();
        for (qsizetype at = 0; (at = element.indexOf(QLatin1String("<Source"), at, Qt::CaseInsensitive)) >= 0;) {
            qsizetype start = element.indexOf(u'>', at);
            if (start < 0)
                break;
            ++start;
            while (start < element.size() && (element[start] == u' ' || element[start] == u'\t'))
                ++start;
            qsizetype stop = element.indexOf(QLatin1String("</Source"), start, Qt::CaseInsensitive);
            if (stop < 0)
                stop = element.size();
            if (!station.urls.isEmpty())
                station.urls += u'|';
            station.urls += element.mid(start, stop - start).toString();
            at = stop;
        }
        // Reading goes on at the next "<" after the station's end.
        const qsizetype next = m_text.indexOf(u'<', std::min(end + 1, m_text.size()));
        m_pos = next < 0 ? m_text.size() : next;
        return true;
    }

private:
    // Finds the next `tag` of the open group into `open`; false when the group's "</Group>" comes first (it is
    // passed) or the text ends.
    bool NextInGroup(QLatin1String tag, qsizetype& open)
    {
        static const QLatin1String close("</Group>");
        open = m_text.indexOf(tag, m_pos, Qt::CaseInsensitive);
        const qsizetype closing = m_text.indexOf(close, m_pos, Qt::CaseInsensitive);
        if (open < 0 || (closing >= 0 && closing < open)) {
            m_pos = closing < 0 ? m_text.size() : closing + close.size();
            return false;
        }
        return true;
    }

    qsizetype TagEnd(qsizetype from) const
    {
        const qsizetype end = m_text.indexOf(u'>', from);
        return end < 0 ? m_text.size() : end + 1;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

QString FillNumbers(QString format, int first, int second)
{
    for (int value : {first, second}) {
        const qsizetype at = format.indexOf(QRegularExpression(QStringLiteral("%[du]")));
        if (at < 0)
            break;
        format.replace(at, 2, QString::number(value));
    }
    return format;
}

} // namespace

CStationFilesImport::CStationFilesImport(IStationFilesImportView* view)
    : m_view(view)
    , m_olderForm(stations::GetStationServices().olderDatabase())
{
}

QString CStationFilesImport::GetSummaryText() const
{
    return FillNumbers(stations::StationText(kStationsAdded), m_added, m_failed);
}

bool CStationFilesImport::CancelRequested()
{
    return m_view && m_view->TakeCancelRequest();
}

void CStationFilesImport::Insert(dao::CDaoDatabase& db, const CStation& s, const QString& label)
{
    const quint32 rating = s.m_olderForm ? quint32(s.m_rating) >> 16 : quint32(std::min(s.m_rating, kMaxRating));
    const dao::CDaoSql sql(kInsert,
                           {s.m_id, s.GetFirstURL(), s.m_webSite, s.m_network, s.m_genre, s.m_name, s.m_country,
                            s.m_region, s.GetComment(), rating, quint32(s.m_bitrate)});
    try {
        db.Execute(sql, dao::dbFailOnError);
        ++m_added;
    } catch (const dao::CDaoException& error) {
        ++m_failed;
        if (m_view)
            m_view->AddFailedRow(label + QStringLiteral(" - ") + error.GetDescription());
    }
}

CStationFilesImport::Result CStationFilesImport::Import(const QString& path, dao::CDaoDatabase* database)
{
    m_added = 0;
    m_failed = 0;
    const bool tuples = path.contains(kStationsFileName);
    const bool presets = path.contains(kPresetsFileName);
    if (!tuples && !presets)
        return Result::kDone;

    CBaseDatabase own;
    dao::CDaoDatabase* db = database;
    try {
        if (!db) {
            own.Open(stations::GetStationServices().databaseFile(kDatabaseStations), false, false);
            own.Execute(dao::CDaoSql("BEGIN"));
            db = &own;
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
        return Result::kDone;
    }

    Result result = Result::kDone;
    if (tuples)
        result = ImportTuples(path, *db);
    if (result == Result::kDone && presets)
        result = ImportPresets(path, *db);

    if (db == &own) {
        try {
            own.Execute(dao::CDaoSql("COMMIT"));
        } catch (const dao::CDaoException& error) {
            ReportDaoException(error, QString(), nullptr, true);
            m_failed += m_added;
            m_added = 0;
        }
    }
    return result;
}

CStationFilesImport::Result CStationFilesImport::ImportTuples(const QString& path, dao::CDaoDatabase& db)
{
    QString urlPath = path;
    urlPath.replace(path.lastIndexOf(kStationsFileName), kStationsFileName.size(), kUrlFileName);
    CMemoryMappedFile stationsFile;
    CMemoryMappedFile urlFile;
    if (!stationsFile.OpenForRead(path)) {
        stationsFile.ShowError();
        return Result::kFileError;
    }
    if (!urlFile.OpenForRead(urlPath)) {
        urlFile.ShowError();
        return Result::kFileError;
    }
    const QString text = stationsFile.GetText();
    const QString urls = urlFile.GetText();
    // Progress runs over the characters of the text, which is what "read so far" counts.
    if (m_view)
        m_view->SetProgressRange(1, int(std::min<qsizetype>(text.size(), INT_MAX)));

    CStation station;
    station.m_olderForm = m_olderForm;
    qsizetype pos = 0;
    qsizetype urlPos = 0;
    int tuples = 0;
    while (pos < text.size() && tuples < kMaxTuples) {
        const qsizetype values = text.indexOf(QLatin1String("VALUES("), pos, Qt::CaseInsensitive);
        if (values < 0)
            break;
        pos = values + 7;
        if (!ReadQuoted(text, pos, station.m_id) || !ReadQuoted(text, pos, station.m_name) ||
            !ReadQuoted(text, pos, station.m_genre))
            break;
        station.m_bitrate = ReadBitrate(text, pos);
        if (m_view) {
            m_view->SetCountText(QStringLiteral("%1 stations found...").arg(tuples));
            m_view->SetStationName(station.GetName());
        }

        station.m_url.clear();
        const qsizetype id = station.m_id.isEmpty() ? -1 : urls.indexOf(station.m_id, urlPos, Qt::CaseInsensitive);
        if (id >= 0) {
            urlPos = id + station.m_id.size();
            if (urlPos < urls.size() && urls[urlPos] == u'\'')
                ++urlPos;
            ReadQuoted(urls, urlPos, station.m_url);
        }
        if (station.m_url.isEmpty()) {
            // A station without a stream would be a row nobody can play: it is listed instead of written.
            ++m_failed;
            if (m_view)
                m_view->AddFailedRow(station.m_id + QStringLiteral(" - no stream URL in ") + kUrlFileName);
        } else {
            Insert(db, station, station.m_id);
        }
        ++tuples;
        if (m_view)
            m_view->SetProgressPos(int(std::min<qsizetype>(pos, INT_MAX)));
        if (CancelRequested())
            break;
    }
    return Result::kDone;
}

CStationFilesImport::Result CStationFilesImport::ImportPresets(const QString& path, dao::CDaoDatabase& db)
{
    CMemoryMappedFile file;
    if (!file.OpenForRead(path)) {
        file.ShowError();
        return Result::kFileError;
    }
    const QString text = file.GetText();
    if (m_view)
        m_view->SetProgressRange(1, int(std::min<qsizetype>(text.size(), INT_MAX)));

    // By name, in ordinal order; a later station of the same name takes the earlier one's place.
    std::map<QString, std::unique_ptr<CStation>> stationsByName;
    CStation templateStation;
    templateStation.m_olderForm = m_olderForm;
    auto makeStation = [&](const CPresetStation& preset) {
        auto station = std::make_unique<CStation>(templateStation);
        station->m_name = preset.name;
        station->m_webSite = preset.webSite;
        station->m_url = preset.urls;
        return station;
    };
    auto showProgress = [&](const CPresetsReader& reader) {
        if (m_view)
            m_view->SetProgressPos(int(std::min<qsizetype>(reader.Position(), INT_MAX)));
    };

    CPresetsReader reader(text);
    CPresetStation preset;
    QString title;
    if (reader.SeekSection(QLatin1String("By Genre"))) {
        while (reader.NextGroup(title)) {
            while (reader.NextStation(preset)) {
                auto station = makeStation(preset);
                station->m_genre = title;
                stationsByName[preset.name] = std::move(station);
                showProgress(reader);
            }
        }
    }
    if (reader.SeekSection(QLatin1String("By Network"))) {
        while (reader.NextGroup(title)) {
            while (reader.NextStation(preset)) {
                auto& station = stationsByName[preset.name];
                if (!station)
                    station = makeStation(preset);
                station->m_network = title;
                showProgress(reader);
            }
        }
    }
    if (reader.SeekSection(QLatin1String("By Region"))) {
        QString country;
        while (reader.NextGroup(title)) {
            while (reader.NextGroup(country)) {
                while (reader.NextStation(preset)) {
                    auto& station = stationsByName[preset.name];
                    if (!station)
                        station = makeStation(preset);
                    station->m_region = title;
                    station->m_country = country;
                    showProgress(reader);
                }
            }
        }
    }

    if (m_view)
        m_view->SetProgressRange(0, int(stationsByName.size()));
    int written = 0;
    for (auto it = stationsByName.begin(); it != stationsByName.end(); it = stationsByName.erase(it)) {
        CStation& station = *it->second;
        // The ID every other way of adding this station gives it: the hash of its first URL.
        station.m_id = MakeStationID(station);
        Insert(db, station, station.m_name);
        if (m_view)
            m_view->SetProgressPos(++written);
        if (CancelRequested())
            break;
    }
    return Result::kDone;
}
