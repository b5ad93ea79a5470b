#include "stations/station_files_import.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "core/settings/app_folders.h"
#include "core/system/file_paths.h"
#include "core/text/printf_text.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/base_database.h"
#include "stations/base_record_set.h"
#include "stations/memory_mapped_file.h"
#include "stations/station.h"
#include "stations/station_address_check.h"
#include "stations/station_constants.h"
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

// Text folded one UTF-16 unit at a time, so that places in it are places in the original.
QString FoldCase(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        c = QChar(QChar::toCaseFolded(c.unicode()));
    return folded;
}

// Where each of a set of words last begins in a text, all found in one pass over the text (a trie of the words with
// links to the longest word-end that is also a suffix, walked once). A word that does not occur after a place
// needs no search from there: without this, each ID missing from "url.txt" searched the whole rest of the file.
class CLastPlaces
{
public:
    // `words` and `text` folded alike.
    CLastPlaces(const QStringList& words, const QString& text)
    {
        m_nodes.emplace_back();
        for (const QString& word : words) {
            if (word.isEmpty() || m_terminal.contains(word))
                continue;
            int node = 0;
            for (const QChar c : word) {
                int next = Step(node, c.unicode());
                if (next < 0) {
                    next = int(m_nodes.size());
                    m_nodes.emplace_back();
                    m_nodes[std::size_t(node)].children.emplace_back(c.unicode(), next);
                    m_edges.insert(Key(node, c.unicode()), next);
                }
                node = next;
            }
            m_terminal.insert(word, node);
        }
        // Links in breadth-first order: a node's link is shorter than the node, so it is ready when needed.
        std::vector<int> order{0};
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int node = order[i];
            for (const auto& [c, child] : m_nodes[std::size_t(node)].children) {
                int link = m_nodes[std::size_t(node)].link;
                while (node != 0 && link != 0 && Step(link, c) < 0)
                    link = m_nodes[std::size_t(link)].link;
                const int target = node == 0 ? -1 : Step(link, c);
                m_nodes[std::size_t(child)].link = target >= 0 && target != child ? target : 0;
                order.push_back(child);
            }
        }
        int node = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            while (node != 0 && Step(node, c) < 0)
                node = m_nodes[std::size_t(node)].link;
            node = std::max(Step(node, c), 0);
            m_nodes[std::size_t(node)].lastEnd = i;
        }
        // A node's words end wherever the node, or a longer one linking to it, was last reached.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            CNode& n = m_nodes[std::size_t(*it)];
            CNode& linked = m_nodes[std::size_t(n.link)];
            if (*it != 0)
                linked.lastEnd = std::max(linked.lastEnd, n.lastEnd);
        }
    }

    // Where the word last begins in the text; -1 when nowhere; for a word not given, the largest place there is
    // (it may stand anywhere).
    qsizetype LastStart(const QString& word) const
    {
        const auto found = m_terminal.constFind(word);
        if (found == m_terminal.constEnd())
            return std::numeric_limits<qsizetype>::max();
        const qsizetype end = m_nodes[std::size_t(*found)].lastEnd;
        return end < 0 ? -1 : end - word.size() + 1;
    }

private:
    struct CNode
    {
        int link = 0;
        qsizetype lastEnd = -1;
        std::vector<std::pair<char16_t, int>> children;
    };

    static quint64 Key(int node, char16_t c) { return (quint64(quint32(node)) << 16) | c; }
    int Step(int node, char16_t c) const { return m_edges.value(Key(node, c), -1); }

    std::vector<CNode> m_nodes;
    QHash<quint64, int> m_edges;
    QHash<QString, int> m_terminal;
};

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

// Where a word next stands in a text from a place on: a place found answers every later question up to it, and "not
// there" every later question at all, so a reader moving forward searches each stretch of the text once. A file
// with one group of many stations would otherwise search the rest of the group for its end once per station.
class CForwardFinder
{
public:
    CForwardFinder(const QString& text, QLatin1String word)
        : m_text(text)
        , m_word(word)
    {
    }

    // The first place of the word (any case) at or after `from`; -1 when there is none.
    qsizetype From(qsizetype from)
    {
        if (m_searchedFrom < 0 || from < m_searchedFrom || (m_found >= 0 && from > m_found)) {
            m_searchedFrom = from;
            m_found = m_text.indexOf(m_word, from, Qt::CaseInsensitive);
        }
        return m_found;
    }

private:
    const QString& m_text;
    const QLatin1String m_word;
    qsizetype m_searchedFrom = -1;
    qsizetype m_found = -1;
};

// A cursor over presets.xml that walks sections, groups and stations as the hand-written reader always did.
class CPresetsReader
{
public:
    explicit CPresetsReader(const QString& text)
        : m_text(text)
        , m_groupOpen(text, QLatin1String("<Group"))
        , m_groupClose(text, QLatin1String("</Group>"))
        , m_stationOpen(text, QLatin1String("<Station"))
        , m_stationClose(text, QLatin1String("</Station>"))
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
        if (!NextInGroup(m_groupOpen, open))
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
        if (!NextInGroup(m_stationOpen, open))
            return false;
        qsizetype end = m_stationClose.From(open);
        if (end < 0)
            end = m_text.size();
        // An element left open ends where the next one begins, and reading goes on there: its sources are its own,
        // not the rest of the file's.
        const qsizetype nextOpen = m_stationOpen.From(open + 1);
        const bool leftOpen = nextOpen >= 0 && nextOpen < end;
        if (leftOpen)
            end = nextOpen;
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
        const qsizetype next = leftOpen ? end : m_text.indexOf(u'<', std::min(end + 1, m_text.size()));
        m_pos = next < 0 ? m_text.size() : next;
        return true;
    }

private:
    // Finds the next `tag` of the open group into `open`; false when the group's "</Group>" comes first (it is
    // passed) or the text ends.
    bool NextInGroup(CForwardFinder& tag, qsizetype& open)
    {
        open = tag.From(m_pos);
        const qsizetype closing = m_groupClose.From(m_pos);
        if (open < 0 || (closing >= 0 && closing < open)) {
            m_pos = closing < 0 ? m_text.size() : closing + qsizetype(std::strlen("</Group>"));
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
    CForwardFinder m_groupOpen;
    CForwardFinder m_groupClose;
    CForwardFinder m_stationOpen;
    CForwardFinder m_stationClose;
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
    // The file is one the person opened here: its local files may be played, nothing the program cannot play.
    if (const QString refused = CStationAddressCheck::FirstRefused(s, true); !refused.isEmpty()) {
        ++m_failed;
        if (m_view)
            m_view->AddFailedRow(label + QStringLiteral(" - ") +
                                 FormatPrintfText(stations::StationText(stations::L_MESS_ADDRESS_NOT_PLAYABLE),
                                                  {ShowControlCharacters(refused)}));
        return;
    }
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

    // Every ID first, so that one pass over "url.txt" tells where each last stands.
    QStringList ids;
    {
        QString id;
        QString skipped;
        qsizetype at = 0;
        while (at < text.size() && ids.size() < kMaxTuples) {
            const qsizetype values = text.indexOf(QLatin1String("VALUES("), at, Qt::CaseInsensitive);
            if (values < 0)
                break;
            at = values + 7;
            if (!ReadQuoted(text, at, id) || !ReadQuoted(text, at, skipped) || !ReadQuoted(text, at, skipped))
                break;
            ReadBitrate(text, at);
            ids << FoldCase(id);
        }
    }
    const QString foldedUrls = FoldCase(urls);
    const CLastPlaces lastPlaces(ids, foldedUrls);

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
        const QString foldedId = FoldCase(station.m_id);
        const qsizetype id = station.m_id.isEmpty() || lastPlaces.LastStart(foldedId) < urlPos
            ? -1
            : foldedUrls.indexOf(foldedId, urlPos);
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
