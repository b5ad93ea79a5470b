/*
 * Reads a station list file into station objects. Load takes the bytes whole, picks an encoding,
 * decodes, and refuses text whose first block holds too few "|" before Parse goes through it line
 * by line. Parse knows two kinds of line: five fixed fields while no header has been seen, and
 * records under a header, which SplitFields cuts and CRecordBuilder applies column by column. Load
 * fills a list of its own and replaces the caller's stations only after Parse has succeeded, so a
 * refused file leaves them as they were.
 */
#include "stations/station_list_file.h"

#include <QtCore/QStringDecoder>

#include "core/text/number_text.h"
#include "core/text/text_encoding.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/tv_station.h"

namespace {

// How much of a file decides whether it is a station list at all.
constexpr qsizetype kFirstBlockBytes = 1023;
// Four separators are what a single five-field line has, so a list of one station passes.
constexpr int kMinimumSeparators = 4;
constexpr int kMaxColumns = 20;
constexpr int kMaxURLs = 10;

struct Category
{
    std::initializer_list<const char*> words;
    const char* genre;
};
// Searched from top to bottom, and the first word found anywhere in the comment wins, so the order
// decides: "Music News" gives News, and "University music" gives Educational rather than Music.
const Category kTVCategories[] = {
    {{"News"}, "News"},
    {{"Movie", "Film"}, "Movies"},
    {{"Documentaries", "Documentary"}, "Documentaries"},
    {{"Education", "University"}, "Educational"},
    {{"Music"}, "Music"},
    {{"Children"}, "Kids"},
    {{"Christian"}, "Religious"},
    {{"Religious"}, "Religious"},
    {{"Sport"}, "Sport"},
    {{"Shopping"}, "Shopping"},
    {{"Weather"}, "Weather"},
    {{"Government", "Parliament", "Congress"}, "Government"},
    {{"Business", "Financial"}, "Business"},
    {{"Entertainment"}, "Entertainment"},
    {{"Local TV"}, "Local TV"},
    {{"General"}, "General"},
};

QString CategoryGenre(const QString& comment)
{
    for (const Category& category : kTVCategories) {
        for (const char* word : category.words) {
            if (comment.contains(QLatin1String(word), Qt::CaseInsensitive))
                return QString::fromLatin1(category.genre);
        }
    }
    return {};
}

// The fields of one line. A "|" directly followed by "<" belongs to the field (HTML in a comment). From field
// `restFrom` on, the rest of the line is one field.
QStringList SplitFields(const QString& line, int restFrom = -1)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Tested after the separator has been stepped over: with restFrom 4 the fifth field starts
        // behind the fourth "|" and keeps any further "|" in its text. With -1 this never applies.
        if (restFrom >= 0 && fields.size() == restFrom) {
            fields << line.mid(i);
            return fields;
        }
        const QChar c = line[i];
        // For "a|b|<c|d" the second "|" stays in the text, giving "a", "b|<c" and "d".
        if (c == u'|' && !(i + 1 < line.size() && line[i + 1] == u'<')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// A multi-URL value: parts between runs of separators, at most ten.
QStringList SplitURLs(const QString& value, QChar separator)
{
    QStringList urls = value.split(separator, Qt::SkipEmptyParts);
    if (urls.size() > kMaxURLs)
        urls = urls.mid(0, kMaxURLs);
    return urls;
}

// Accepts CR, LF and CR LF, the pair counting as one break. Empty lines are kept because Parse
// stops at one; a break at the very end adds no line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// One record under a header: the columns' values applied in column order.
class CRecordBuilder
{
public:
    explicit CRecordBuilder(QChar urlSeparator)
        : m_urlSeparator(urlSeparator)
    {
    }

    // Columns without a value are applied with an empty string, and values beyond the last column
    // are ignored. The finished station is handed over, so each call starts with a new one.
    std::unique_ptr<CStation> Build(const QStringList& columns, const QStringList& values)
    {
        m_station = std::make_unique<CStation>();
        m_websiteMarker = false;
        for (int i = 0; i < columns.size(); ++i)
            Apply(columns[i], i < values.size() ? values[i] : QString());
        return std::move(m_station);
    }

private:
    bool IsTV() const { return m_station->IsTVStation(); }

    void Apply(const QString& column, const QString& value)
    {
        CStation& s = *m_station;
        if (column == QLatin1String("Format")) {
            // A new object replaces the plain station, so values applied before Format are lost
            // and that column has to come first. `s` then refers to the destroyed station, which
            // is why the format text is set through m_station.
            if (value == QLatin1String("TV"))
                m_station = std::make_unique<CTVStation>();
            m_station->m_formatText = value;
        } else if (column == QLatin1String("ID")) {
            s.m_id = value;
        } else if (column == QLatin1String("Name")) {
            s.m_name = value;
        } else if (column == QLatin1String("URL")) {
            for (const QString& url : SplitURLs(value, m_urlSeparator))
                s.AddURL(url);
        } else if (column == QLatin1String("Country")) {
            s.m_country = value;
            // The cut is at the earliest of "[", "(" and the apostrophe, then trailing spaces go:
            // "Italy (north)" is cut at 6 to "Italy " and ends as "Italy". An apostrophe without a
            // bracket cuts nothing.
            if (IsTV() && (value.contains(u'(') || value.contains(u'['))) {
                qsizetype cut = value.size();
                for (const QChar stop : {u'[', u'(', u'\''}) {
                    const qsizetype at = value.indexOf(stop);
                    if (at >= 0)
                        cut = std::min(cut, at);
                }
                s.m_country = value.left(cut);
                while (!s.m_country.isEmpty() && s.m_country.back().isSpace())
                    s.m_country.chop(1);
            }
        } else if (column == QLatin1String("State")) {
            s.m_countryState = value;
        } else if (column == QLatin1String("City")) {
            s.m_city = value;
        } else if (column == QLatin1String("Region")) {
            s.m_region = value;
        } else if (column == QLatin1String("Network")) {
            s.m_network = value;
        } else if (column == QLatin1String("Genre")) {
            s.m_genre = value;
        } else if (column == QLatin1String("Website")) {
            s.m_webSite = value;
            // Only a TV entry can be a web site instead of a stream.
            if (m_websiteMarker && IsTV()) {
                // Replaces whatever the URL column gave. The marker comes from Bitrate, so that
                // column has to stand before Website for this to take effect.
                s.m_url = value;
                static_cast<CTVStation&>(s).m_externalWebsite = 1;
            }
        } else if (column == QLatin1String("Rating")) {
            s.SetRating(TextToInt32(value));
        } else if (column == QLatin1String("Played")) {
            s.m_played = TextToInt32(value);
        } else if (column == QLatin1String("DateAdded")) {
            s.m_dateAdded = CStation::ParseUSDate(value);
        } else if (column == QLatin1String("Bitrate")) {
            // "128k" is read up to the k, a plain "128" whole. The word "website" has no k, so it
            // reaches the second test and leaves the bitrate unset.
            const qsizetype k = value.indexOf(u'k', 0, Qt::CaseInsensitive);
            if (k >= 0)
                s.m_bitrate = TextToInt32(value.left(k));
            else if (value.contains(QLatin1String("website"), Qt::CaseInsensitive))
                m_websiteMarker = true;
            else
                s.m_bitrate = TextToInt32(value);
        } else if (column == QLatin1String("Type")) {
            s.SetStreamType(TextToInt32(value));
        } else if (column == QLatin1String("Action")) {
            s.m_actionText = value;
        } else if (column == QLatin1String("Logo")) {
            s.m_logo = value;
            s.m_logoChanged = true;
        } else if (column == QLatin1String("UserID")) {
            s.m_userID = value;
        } else if (column == QLatin1String("Comment")) {
            // The genre is taken from the comment only while it is empty. A Genre column applied
            // later overwrites it, even with an empty value.
            if (IsTV() && s.m_genre.isEmpty())
                s.m_genre = CategoryGenre(value);
            s.SetComment(value);
        }
    }

    QChar m_urlSeparator;
    std::unique_ptr<CStation> m_station;
    bool m_websiteMarker = false;
};

} // namespace

// The surest signs come first: the caller's demand, then a byte order mark, then the count of zero
// bytes. Only text that passes none of these and is not valid UTF-8 is taken as Windows-1252.
CStationListFile::Encoding CStationListFile::DetectEncoding(const QByteArray& bytes, bool forceUtf8)
{
    if (forceUtf8)
        return Encoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    // Text without a mark: station lists are mostly ASCII, so UTF-16 shows as a zero in one byte of most units.
    const qsizetype units = std::min<qsizetype>(bytes.size(), 65536) / 2;
    if (units >= 2) {
        qsizetype zeroHigh = 0;
        qsizetype zeroLow = 0;
        // The names follow little-endian order: "ab" is 61 00 62 00 there, so zeroHigh becomes 2
        // and zeroLow stays 0. Big-endian text gives the reverse.
        for (qsizetype i = 0; i < units; ++i) {
            zeroLow += bytes[2 * i] == 0;
            zeroHigh += bytes[2 * i + 1] == 0;
        }
        // At least half the units need a zero on one side, and that side must have more than four
        // times the zeros of the other. With 100 units, 50 high and 12 low pass, but 13 low do
        // not; data of nothing but zeros fits neither order.
        if (zeroHigh * 2 >= units && zeroLow * 4 < zeroHigh)
            return Encoding::Utf16LE;
        if (zeroLow * 2 >= units && zeroHigh * 4 < zeroLow)
            return Encoding::Utf16BE;
    }
    return IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString CStationListFile::Decode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    case Encoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    case Encoding::Utf8: return QStringDecoder(QStringDecoder::Utf8).decode(bytes);
    case Encoding::Windows1252: break;
    }
    return DecodeAnsiText(bytes);
}

// Load clears both texts at its start and sets at most one of them, so this is empty after a
// success.
QString CStationListFile::GetErrorText() const
{
    return m_errorText.isEmpty() ? m_systemError : m_errorText;
}

bool CStationListFile::Load(const QString& path, CBaseStations<CStation>& stations, bool userImported, bool forceUtf8)
{
    m_errorText.clear();
    m_systemError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_systemError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_systemError = file.errorString();
        return false;
    }

    const Encoding encoding = DetectEncoding(bytes, forceUtf8);
    QString text = Decode(bytes, encoding);
    // A mark left in the text would stand before the first column name, and Parse would not
    // recognize the header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // For UTF-16 the 1023 bytes become 511 whole units, or 1022 bytes, so the block never ends in
    // the middle of a unit.
    const qsizetype firstBlockChars =
        encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ? kFirstBlockBytes / 2 : kFirstBlockBytes;
    const QString firstBlock =
        Decode(bytes.left(encoding == Encoding::Utf8 || encoding == Encoding::Windows1252 ? kFirstBlockBytes
                                                                                          : firstBlockChars * 2),
               encoding);
    if (firstBlock.count(u'|') < kMinimumSeparators) {
        // The online directory answers with these words when it has nothing to send.
        if (firstBlock.contains(QLatin1String("No station found with id:"), Qt::CaseInsensitive))
            m_errorText = stations::StationText(stations::L_MESS_NO_STATION_ONLINE_DATABASE);
        else if (firstBlock.contains(QLatin1String("No stations found"), Qt::CaseInsensitive))
            m_errorText = stations::StationText(stations::L_MENU_NOTHING_FOUND);
        else if (firstBlock.contains(QLatin1String("Exception:"), Qt::CaseInsensitive))
            m_errorText = firstBlock;
        else
            m_errorText = stations::StationText(stations::L_MESS_INCORRECT_FORMAT);
        // Covers an empty language text, so that a refused file still has a reason to show.
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("The file is not a station list.");
        return false;
    }

    CBaseStations<CStation> read(true);
    if (!Parse(text, read, userImported)) {
        m_errorText = QStringLiteral("Unknown Error!");
        return false;
    }
    stations.RemoveAll();
    for (CStation* station : read)
        stations.Add(station);
    // Both lists hold the same pointers now; without this, `read` would delete the stations it has
    // just passed on.
    read.SetOwns(false);
    return true;
}

// Appends to `stations`, and returns true also for text without a record. After an exception the
// stations added so far stay in the list.
bool CStationListFile::Parse(const QString& text, CBaseStations<CStation>& stations, bool userImported)
{
    try {
        QStringList columns;
        bool headerRead = false;
        bool actionForm = false;
        QChar urlSeparator = u',';
        for (const QString& line : SplitLines(text)) {
            // An empty line ends the list.
            if (line.isEmpty())
                break;
            if (!headerRead) {
                // A header is looked for on each line until one is found, so five-field lines may
                // come before it. After that, a line starting with "*" or "#" is read as a record.
                if (line.startsWith(u'*') || line.startsWith(u'#') || line.startsWith(QLatin1String("Format"))) {
                    actionForm = line.startsWith(u'*');
                    urlSeparator = actionForm ? u'|' : u',';
                    // The leading mark is dropped, but "Format" is itself the first column name
                    // and has to stay.
                    const QString names = line.startsWith(QLatin1String("Format")) ? line : line.mid(1);
                    columns = names.split(u'|', Qt::SkipEmptyParts);
                    if (columns.size() > kMaxColumns)
                        columns = columns.mid(0, kMaxColumns);
                    headerRead = true;
                    continue;
                }
                // Five-field form: country, name, network, genre, URLs to the end of the line.
                const QStringList fields = SplitFields(line, 4);
                auto station = std::make_unique<CStation>();
                station->m_country = fields.value(0);
                station->m_name = fields.value(1);
                const QString network = fields.value(2);
                const qsizetype site = network.indexOf(QLatin1String("(http://"), 0, Qt::CaseInsensitive);
                if (site >= 0) {
                    const qsizetype open = network.indexOf(u'(');
                    const qsizetype close = network.indexOf(u')', open + 1);
                    station->m_network = network.left(open);
                    station->m_webSite = network.mid(open + 1, close < 0 ? -1 : close - open - 1);
                } else {
                    station->m_network = network;
                }
                // Stations under a header do not get this network: userImported has an effect only
                // on five-field lines.
                if (station->m_network.isEmpty() && userImported)
                    station->m_network = stations::kUserImportedNetwork;
                station->m_genre = fields.value(3);
                for (const QString& url : SplitURLs(fields.value(4), u'|'))
                    station->AddURL(url);
                // Has to follow the adding of the URLs: the ID is a hash of the first one, and
                // stays empty when there is none.
                if (station->IsNew())
                    station->m_id = MakeStationID(*station);
                stations.Add(station.release());
                continue;
            }
            // Each line is one record: a line with too few or too many fields never shifts the next one.
            const int urlColumn = actionForm ? int(columns.indexOf(QStringLiteral("URL"))) : -1;
            // Under a "*" header the URLs are joined by "|" as well, so the URL column takes the
            // rest of the line and columns named after it get empty values. With -1, for other
            // headers or without a URL column, no field takes the rest.
            const QStringList values = SplitFields(line, urlColumn);
            std::unique_ptr<CStation> station = CRecordBuilder(urlSeparator).Build(columns, values);
            if (station->IsNew())
                station->m_id = MakeStationID(*station);
            stations.Add(station.release());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
