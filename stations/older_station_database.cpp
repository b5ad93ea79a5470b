/*
 * Reads favourite stations, folders and wishes from a Jet or ACE database file through mdbtools.
 * Open has to succeed first: it checks the file's head, opens the file and reads its catalogue,
 * and only then stores the handle in m_file. ReadTable fetches every column as text and calls a
 * callback for each row with a map from column name to text, from which the public readers build
 * their objects. Failures pass through Fail, whose reason GetErrorText puts into the message
 * together with the path.
 */
#include "stations/older_station_database.h"

#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <mdbtools.h>

#include "core/lang/lang_manager.h"
#include "core/text/printf_text.h"

// Owns the mdbtools handle. Since the destructor closes it, the early returns in Open need no
// clean-up of their own.
struct COlderStationDatabase::CFile
{
    MdbHandle* mdb = nullptr;
    ~CFile()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

namespace {

// Must produce the same layout as the pattern in Date; if the two differ, the dates read come out
// invalid.
constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";

// Frees a table definition read from the file.
struct CTable
{
    MdbTableDef* def = nullptr;
    ~CTable()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

// Parses 64 bits and then narrows, so "4294967295" and "-1" both give -1. Empty text or text that
// is no number gives 0.
int Number(const QString& text)
{
    return int(text.toLongLong());
}

QDateTime Date(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

COlderStationDatabase::COlderStationDatabase() = default;
// Defined after CFile because destroying m_file needs the complete type.
COlderStationDatabase::~COlderStationDatabase() = default;

bool COlderStationDatabase::IsJetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The head is 4 bytes followed by a 15-character name, 19 in all; a shorter file is refused by
    // the size test. The 4-byte prefix is built with an explicit length because it begins with a
    // zero byte, which would end a C string at once.
    const QByteArray head = file.read(19);
    return head.size() == 19 && head.startsWith(QByteArray("\0\1\0\0", 4)) &&
        (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

bool COlderStationDatabase::Open(const QString& path)
{
    // Dropped before any check, so after a failed Open the previous file is closed too and
    // ReadTable answers that no file is open.
    m_file.reset();
    m_path = path;
    m_reason.clear();
    if (!QFileInfo(path).isFile())
        return Fail(QStringLiteral("the file does not exist"));
    if (!IsJetFile(path))
        return Fail(QStringLiteral("it is not a database file of the older program"));
    auto file = std::make_unique<CFile>();
    file->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!file->mdb)
        return Fail(QStringLiteral("the file cannot be opened"));
    // Has to be set before rows are fetched, since mdbtools formats dates into the bound text with
    // it.
    mdb_set_date_fmt(file->mdb, kDateFormat);
    if (!mdb_read_catalog(file->mdb, MDB_TABLE))
        return Fail(QStringLiteral("its list of tables cannot be read"));
    m_file = std::move(file);
    return true;
}

bool COlderStationDatabase::Fail(const QString& reason)
{
    m_reason = reason;
    return false;
}

QString COlderStationDatabase::GetErrorText() const
{
    return FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_OLDER_DATABASE_UNREADABLE")),
                            {m_path, m_reason});
}

bool COlderStationDatabase::ReadTable(const char* table, const std::function<void(const CRow&)>& row)
{
    if (!m_file)
        return Fail(QStringLiteral("the file is not open"));
    MdbHandle* mdb = m_file->mdb;
    const QString missing = QStringLiteral("its table %1 is missing or damaged").arg(QLatin1String(table));
    // Frees the definition on every way out, including the failure return below.
    CTable read;
    // The catalogue was read by Open; this looks the table up in it again.
    read.def = mdb_read_table_by_name(mdb, const_cast<gchar*>(table), MDB_TABLE);
    if (!read.def || !mdb_read_columns(read.def))
        return Fail(missing);
    MdbTableDef* def = read.def;
    const unsigned columns = def->num_cols;
    QStringList names;
    // Sized once and not resized afterwards: mdbtools keeps the addresses of these buffers and of
    // the lengths and writes to them on every fetch.
    std::vector<std::vector<char>> values(columns);
    std::vector<int> lengths(columns, 0);
    for (unsigned i = 0; i < columns; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        names.append(QString::fromUtf8(column->name));
        // Long binary data is nothing a station or a wish holds.
        if (column->col_type == MDB_OLE)
            continue;
        values[i].assign(mdb->bind_size + 1, '\0');
        // mdbtools counts bound columns from 1, while the arrays here count from 0.
        mdb_bind_column(def, int(i + 1), values[i].data(), &lengths[i]);
    }
    mdb_rewind_table(def);
    CRow fields;
    // A NULL leaves the bound text empty, never the row before's.
    const auto clear = [&values] {
        for (std::vector<char>& value : values)
            if (!value.empty())
                value[0] = '\0';
    };
    for (clear(); mdb_fetch_row(def); clear()) {
        fields.clear();
        // A column skipped above has no buffer, so its name is still in the map, with a null text.
        for (unsigned i = 0; i < columns; ++i)
            fields.insert(names[int(i)], values[i].empty() ? QString() : QString::fromUtf8(values[i].data()));
        // The map is reused for the next row, so the callback must copy what it keeps.
        row(fields);
    }
    return true;
}

bool COlderStationDatabase::ReadFavoriteStations(CBaseStations<CStation>& stations)
{
    return ReadTable("Stations", [&stations](const CRow& row) {
        const int favorite = Number(row.value(QStringLiteral("Favorite")));
        // Only 0 is skipped; negative values such as -1, the mark for a favourite in the root, are
        // kept.
        if (favorite == 0)
            return;
        auto* station = new CStation;
        // Looking up a column the file does not have gives an empty text, so the member becomes
        // empty, 0 or an invalid date and the read goes on.
        station->m_id = row.value(QStringLiteral("ID"));
        station->SetURL(row.value(QStringLiteral("URL")));
        station->m_webSite = row.value(QStringLiteral("WebSite"));
        station->m_genre = row.value(QStringLiteral("Genre"));
        station->m_name = row.value(QStringLiteral("Name"));
        station->m_region = row.value(QStringLiteral("Region"));
        station->m_country = row.value(QStringLiteral("Country"));
        station->m_network = row.value(QStringLiteral("Network"));
        station->m_comment = row.value(QStringLiteral("Comment"));
        // One column holds two values: the stream type in the low 16 bits and the rating above
        // them. 327682 is 5 * 65536 + 2, so the rating is 5 and the type 2. The unsigned type
        // makes the shift fill with zeros even when the stored number is negative.
        const quint32 packed = quint32(row.value(QStringLiteral("Rating")).toLongLong());
        station->m_streamType = int(packed & 0xFFFF);
        station->m_rating = int(packed >> 16);
        station->m_bitrate = Number(row.value(QStringLiteral("Bitrate")));
        station->m_state = Number(row.value(QStringLiteral("State")));
        station->m_played = Number(row.value(QStringLiteral("Played")));
        station->m_compressorLevel = Number(row.value(QStringLiteral("CompressorLevel")));
        station->m_favorite = favorite;
        station->m_scheduled = Number(row.value(QStringLiteral("Scheduled")));
        station->m_downloadAlbumCovers = Number(row.value(QStringLiteral("DownloadAlbumCovers")));
        station->m_delaySeconds = Number(row.value(QStringLiteral("DelaySeconds")));
        station->m_preset = Number(row.value(QStringLiteral("Preset")));
        station->m_logo = row.value(QStringLiteral("Logo"));
        station->m_dspPlugin = row.value(QStringLiteral("DSPPlugin"));
        station->m_dspPluginEnabled = Number(row.value(QStringLiteral("DSPPluginEnabled")));
        station->m_dateAdded = Date(row.value(QStringLiteral("DateAdded")));
        station->m_dateLastPlayed = Date(row.value(QStringLiteral("DateLastPlayed")));
        stations.Add(station);
    });
}

bool COlderStationDatabase::ReadFavFolders(CFavFolders& folders)
{
    return ReadTable("FavFolders", [&folders](const CRow& row) {
        auto* folder = new CFavFolder;
        // The column may hold the ID as a signed number; the cast turns -1294967296 back into
        // 3000000000.
        folder->m_favID = quint32(row.value(QStringLiteral("FavID")).toLongLong());
        folder->m_name = row.value(QStringLiteral("FavFolder"));
        folders.Add(folder);
    });
}

bool COlderStationDatabase::ReadWishes(CBaseWishList<CRecordingWish>& wishes)
{
    return ReadTable("RecWishList", [&wishes](const CRow& row) {
        // Only the ID, artist and title are taken over; the other members keep the values a new
        // wish starts with.
        auto* wish = new CRecordingWish;
        wish->m_id = Number(row.value(QStringLiteral("ID")));
        wish->m_artist = row.value(QStringLiteral("Artist"));
        wish->m_songTitle = row.value(QStringLiteral("SongTitle"));
        wishes.Add(wish);
    });
}
