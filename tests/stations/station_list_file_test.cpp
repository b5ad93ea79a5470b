// Station-list files: every header form and encoding reads to the same stations; odd lines stay on their line.
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "kv_source_paths.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"
#include "stations/tv_station.h"

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(KV_TEST_DATA_DIR "/stations/") + QString::fromLatin1(name);
}

struct Loaded
{
    bool ok = false;
    QString error;
    CBaseStations<CStation> list{true};
};

std::unique_ptr<Loaded> Load(const QString& path, bool userImported = false, bool forceUtf8 = false)
{
    auto result = std::make_unique<Loaded>();
    CStationListFile file;
    result->ok = file.Load(path, result->list, userImported, forceUtf8);
    result->error = file.GetErrorText();
    return result;
}

// What every form of the three-station fixtures must read to.
void ExpectTheThreeStations(const CBaseStations<CStation>& list, bool withBitrates)
{
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0]->m_name, QStringLiteral("Café del Mar"));
    EXPECT_EQ(list[0]->m_country, QStringLiteral("Spain"));
    EXPECT_EQ(list[0]->m_genre, QStringLiteral("Chillout"));
    EXPECT_EQ(list[0]->GetURLs(),
              (QStringList{QStringLiteral("http://cafe.example/live"), QStringLiteral("http://cafe.example/backup")}));
    EXPECT_EQ(list[1]->m_name, QStringLiteral("Radio Zürich"));
    EXPECT_EQ(list[1]->m_url, QStringLiteral("http://zh.example:8000/"));
    EXPECT_EQ(list[2]->m_name, QStringLiteral("Rock \"Classic\" 100%"));
    EXPECT_EQ(list[2]->m_url, QStringLiteral("http://rock.example/;stream.mp3"));
    for (const CStation* s : list)
        EXPECT_EQ(s->m_id, MakeStationID(*s)) << s->m_name.toStdString();
    if (withBitrates) {
        EXPECT_EQ(list[0]->m_bitrate, 128);
        EXPECT_EQ(list[1]->m_bitrate, 64);
        EXPECT_EQ(list[2]->m_bitrate, 192);
    }
}

} // namespace

TEST(StationListFile, EveryHeaderFormAndEncodingReadsTheSameStations)
{
    struct Case
    {
        const char* file;
        bool bitrates;
    };
    const Case cases[] = {
        {"hash_header_utf16le_bom.txt", true},    // "#" header, UTF-16 with a byte-order mark, CR LF
        {"hash_header_utf16le_no_bom.txt", true}, // the same without a mark, as the older program wrote them
        {"hash_header_utf8.txt", true},           // UTF-8 without a mark, LF; first ID "0" must be replaced
        {"hash_header_windows1252.txt", true},    // 8-bit Windows-1252 ("é", "ü" as single bytes)
        {"action_header_windows1252.txt", true},  // "*" header: the URL column is last and joins URLs with "|"
        {"format_header_utf8_bom_cr.txt", true},  // "Format" header, UTF-8 with a mark, bare CR line ends
        {"five_fields_utf8.txt", false},          // no header: country|name|network|genre|URLs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto loaded = Load(Fixture(c.file));
        ASSERT_TRUE(loaded->ok) << loaded->error.toStdString();
        ExpectTheThreeStations(loaded->list, c.bitrates);
    }
    EXPECT_EQ(Load(Fixture("action_header_windows1252.txt"))->list[0]->m_actionText, QStringLiteral("insert"));
    // IDs are the same on every run and every computer.
    EXPECT_EQ(Load(Fixture("hash_header_utf8.txt"))->list[0]->m_id, QStringLiteral("5854CD60"));
}

TEST(StationListFile, FiveFieldLinesSplitNetworkAndSiteAndStopAtAnEmptyLine)
{
    // Non-Latin names, a network with its site in brackets, runs of URL separators, then an empty line.
    const auto loaded = Load(Fixture("five_fields_network_site.txt"), true);
    ASSERT_TRUE(loaded->ok);
    ASSERT_EQ(loaded->list.GetSize(), 2);
    const CStation& mayak = *loaded->list[0];
    EXPECT_EQ(mayak.m_name, QStringLiteral("Радио Маяк"));
    EXPECT_EQ(mayak.m_network, QStringLiteral("Маяк "));
    EXPECT_EQ(mayak.m_webSite, QStringLiteral("http://radiomayak.example"));
    EXPECT_EQ(mayak.GetURLs(), (QStringList{"http://mayak.example/a", "http://mayak.example/b"}));
    EXPECT_EQ(loaded->list[1]->m_name, QStringLiteral("東京 FM"));
    EXPECT_EQ(loaded->list[1]->m_network, stations::kUserImportedNetwork);
    EXPECT_TRUE(Load(Fixture("five_fields_network_site.txt"), false)->list[1]->m_network.isEmpty());
}

TEST(StationListFile, TVRowsWebsiteMarkerHtmlFieldAndCategory)
{
    // "|<" keeps HTML in a field; "Website" as a bit rate makes the later web site the TV station's address.
    const auto loaded = Load(Fixture("tv_format_header.txt"));
    ASSERT_TRUE(loaded->ok) << loaded->error.toStdString();
    ASSERT_EQ(loaded->list.GetSize(), 2);
    ASSERT_TRUE(loaded->list[0]->IsTVStation());
    const auto& tv = static_cast<const CTVStation&>(*loaded->list[0]);
    EXPECT_EQ(tv.m_name, QStringLiteral("Channel <b>One</b>|<i>x</i>"));
    EXPECT_EQ(tv.m_country, QStringLiteral("Germany"));
    EXPECT_EQ(tv.m_url, QStringLiteral("http://tv.example/watch"));
    EXPECT_EQ(tv.m_externalWebsite, 1);
    EXPECT_EQ(tv.m_genre, QStringLiteral("News"));
    EXPECT_EQ(tv.m_formatText, QStringLiteral("TV"));
    EXPECT_FALSE(loaded->list[1]->IsTVStation());
    EXPECT_EQ(loaded->list[1]->m_bitrate, 96);
    EXPECT_TRUE(loaded->list[1]->m_url.isEmpty());
    EXPECT_TRUE(loaded->list[1]->m_id.isEmpty()) << "a record without URL keeps an empty ID";
}

TEST(StationListFile, ARecordWithTheWrongFieldCountDoesNotShiftTheNext)
{
    // Line 2 has two fields too many, line 3 one too few.
    const auto loaded = Load(Fixture("shifted_fields.txt"));
    ASSERT_TRUE(loaded->ok);
    ASSERT_EQ(loaded->list.GetSize(), 3);
    EXPECT_EQ(loaded->list[0]->m_genre, QStringLiteral("Rock"));
    EXPECT_EQ(loaded->list[1]->m_name, QStringLiteral("Too Few"));
    EXPECT_TRUE(loaded->list[1]->m_genre.isEmpty());
    EXPECT_EQ(loaded->list[2]->m_name, QStringLiteral("Right"));
    EXPECT_EQ(loaded->list[2]->m_genre, QStringLiteral("Jazz"));
}

TEST(StationListFile, RefusedFilesLeaveTheListAsItWas)
{
    stations::GetStationServices().languageText = [](const QString& key) { return QStringLiteral("T:") + key; };
    CBaseStations<CStation> list(true);
    list.Add(new CStation);
    CStationListFile file;
    // Three bars are not enough to be a list.
    EXPECT_FALSE(file.Load(Fixture("three_bars.txt"), list, false, false));
    EXPECT_EQ(file.GetErrorText(), QStringLiteral("T:") + stations::L_MESS_INCORRECT_FORMAT);
    // The directory's answer when it found nothing.
    EXPECT_FALSE(file.Load(Fixture("directory_nothing_found.txt"), list, false, true));
    EXPECT_EQ(file.GetErrorText(), QStringLiteral("T:") + stations::L_MENU_NOTHING_FOUND);
    EXPECT_FALSE(file.Load(Fixture("no_such_file.txt"), list, false, false));
    EXPECT_FALSE(file.GetErrorText().isEmpty());
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(file.Load(Fixture("hash_header_utf8.txt"), list, false, false));
    EXPECT_EQ(list.GetSize(), 3);
    stations::ResetStationServices();
}

TEST(StationListFile, EncodingRule)
{
    using E = CStationListFile::Encoding;
    struct Case
    {
        QByteArray bytes;
        bool force;
        E expected;
    };
    const Case cases[] = {
        {QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         false, E::Utf16LE},
        {QByteArray("\xFE\xFF\0a", 4), false, E::Utf16BE},
        {QByteArray("a\0|\0b\0", 6), false, E::Utf16LE},
        {QByteArray("\xEF\xBB\xBF"
                    "abc"),
         false, E::Utf8},
        {QByteArray("Z\xC3\xBCrich"), false, E::Utf8},
        {QByteArray("Z\xFCrich"), false, E::Windows1252},
        {QByteArray("Z\xFCrich"), true, E::Utf8},
        {QByteArray("plain|ascii"), false, E::Utf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStationListFile::DetectEncoding(c.bytes, c.force), c.expected) << c.bytes.toHex().toStdString();
    EXPECT_EQ(CStationListFile::Decode(QByteArray("\x80\x9C"), E::Windows1252), QStringLiteral("€œ"));
}
