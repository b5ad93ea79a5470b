// The station record: URL list, log-in in the comment, option tokens, older-form rating, columns, copies.
#include <utility>

#include <gtest/gtest.h>

#include "stations/base_stations.h"
#include "stations/recording_wish.h"
#include "stations/schedule.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/tv_station.h"

// m_url holds several addresses joined by "|", and GetFirstURL must give the same answer as the
// first entry of GetURLs.
TEST(Station, UrlListDropsEmptyParts)
{
    CStation s;
    EXPECT_TRUE(s.GetURLs().isEmpty());
    EXPECT_TRUE(s.GetFirstURL().isEmpty());
    s.m_url = QStringLiteral("http://a||http://b|");
    EXPECT_EQ(s.GetURLs(), (QStringList{QStringLiteral("http://a"), QStringLiteral("http://b")}));
    EXPECT_EQ(s.GetFirstURL(), QStringLiteral("http://a"));
    const std::pair<const char*, const char*> firsts[] = {
        {"||http://c|http://d", "http://c"}, {"|", ""}, {"http://e", "http://e"}, {"http://f|", "http://f"}};
    for (const auto& [url, first] : firsts) {
        s.m_url = QString::fromLatin1(url);
        EXPECT_EQ(s.GetFirstURL(), QString::fromLatin1(first)) << url;
    }
    s.m_url.clear();
    // The first address goes in without a bar, and the separator comes only with the second.
    s.AddURL(QStringLiteral("x"));
    s.AddURL(QStringLiteral("y"));
    EXPECT_EQ(s.m_url, QStringLiteral("x|y"));
}

TEST(Station, LoginInCommentKeepsThePasswordOutOfTheComment)
{
    CStation s;
    // A bar alone does not make a log-in block, so the comment comes back whole and both log-in
    // fields stay empty.
    s.m_comment = QStringLiteral("a|b");
    EXPECT_EQ(s.ParseComment(), QStringLiteral("a|b"));
    EXPECT_TRUE(s.GetUserName().isEmpty());
    EXPECT_TRUE(s.GetPassword().isEmpty());

    s.m_comment = QStringLiteral("Good music");
    // The block is appended straight after the text with no separator, and its password field is
    // left empty: the password is to be had from GetPassword, not from m_comment. GetComment cuts
    // the block off again.
    s.SetCredentials(QStringLiteral("bob"), QStringLiteral("s3cret"));
    EXPECT_EQ(s.m_comment, QStringLiteral("Good musicUsername=bob|Password=|"));
    EXPECT_EQ(s.GetPassword(), QStringLiteral("s3cret"));
    EXPECT_EQ(s.GetComment(), QStringLiteral("Good music"));

    // Editing the comment keeps the log-in.
    s.SetComment(QStringLiteral("Better music"));
    EXPECT_EQ(s.GetComment(), QStringLiteral("Better music"));
    EXPECT_EQ(s.GetUserName(), QStringLiteral("bob"));
    EXPECT_EQ(s.GetPassword(), QStringLiteral("s3cret"));

    s.SetCredentials(QString(), QString());
    EXPECT_EQ(s.m_comment, QStringLiteral("Better music"));
    // Clearing a log-in that is already gone must not cut anything from the comment.
    s.SetCredentials(QString(), QString());
    EXPECT_EQ(s.m_comment, QStringLiteral("Better music"));

    // An older comment still carrying its password is read, and stored without it.
    s.m_comment = QStringLiteral("oldusername=ann|password=pw|");
    EXPECT_EQ(s.ParseComment(), QStringLiteral("old"));
    EXPECT_EQ(s.GetUserName(), QStringLiteral("ann"));
    EXPECT_EQ(s.GetPassword(), QStringLiteral("pw"));
    EXPECT_EQ(s.GetStorableComment(), QStringLiteral("oldUsername=ann|Password=|"));
}

TEST(Station, OptionTokens)
{
    CStation s;
    s.m_dspPlugin = QStringLiteral("dsp_lame.so");
    // Options are kept as tokens behind the plug-in's file name, without separators. Setting one
    // twice must leave a single "S=1", and taking it out later must leave the "F=1" beside it
    // alone.
    s.SetScrobble(true);
    s.SetScrobble(true);
    s.SetFavUploaded(true);
    EXPECT_EQ(s.m_dspPlugin, QStringLiteral("dsp_lame.soS=1F=1"));
    EXPECT_TRUE(s.GetScrobble());
    s.SetScrobble(false);
    EXPECT_FALSE(s.GetScrobble());
    EXPECT_TRUE(s.GetFavUploaded());

    // Only the encoder token changes, never the same text inside the plug-in's file name.
    s.m_dspPlugin = QStringLiteral("dsp_lame.so");
    s.SetEncoderName(QStringLiteral("lame"));
    EXPECT_EQ(s.m_dspPlugin, QStringLiteral("dsp_lame.soE=|lame|"));
    EXPECT_EQ(s.GetEncoderName(), QStringLiteral("lame"));
    s.SetEncoderName(QStringLiteral("oggenc"));
    EXPECT_EQ(s.m_dspPlugin, QStringLiteral("dsp_lame.soE=|oggenc|"));
    s.SetEncoderName(QString());
    EXPECT_EQ(s.m_dspPlugin, QStringLiteral("dsp_lame.so"));
    EXPECT_TRUE(s.GetEncoderName().isEmpty());
    // The encoder key is also read in lower case and without the opening bar; the value then ends
    // at the next bar, so "S=1" does not become part of the name.
    s.m_dspPlugin = QStringLiteral("e=WMA|S=1");
    EXPECT_EQ(s.GetEncoderName(), QStringLiteral("WMA"));
}

TEST(Station, RatingAndStreamTypeInBothForms)
{
    CStation older;
    older.m_olderForm = true;
    // The older form packs two values into one number: the rating in the bits from 16 up, the
    // stream type below them. (3 << 16) | 1 is 196609, read as rating 3 and type 1. Each setter
    // must replace its own half and keep the other.
    older.m_rating = (3 << 16) | 1;
    EXPECT_EQ(older.GetRating(), 3);
    EXPECT_EQ(older.GetStreamType(), 1);
    EXPECT_TRUE(older.IsMP3());
    older.SetRating(5);
    EXPECT_EQ(older.m_rating, (5 << 16) | 1);
    older.SetStreamTypeName(QStringLiteral("AAC"));
    EXPECT_EQ(older.GetRating(), 5);
    EXPECT_EQ(older.GetStreamTypeName(), QStringLiteral("AAC"));
    // Reset keeps the form flag, since that flag decides how m_rating is read and written.
    older.Reset();
    EXPECT_TRUE(older.m_olderForm);

    CStation current;
    // In the current form m_rating is the rating itself, and a value above the scale reads as the
    // top one, 5.
    current.m_rating = 9;
    EXPECT_EQ(current.GetRating(), 5);
    EXPECT_EQ(current.GetRatingText(), QStringLiteral("5"));
    current.SetStreamTypeName(QStringLiteral("aac"));
    EXPECT_EQ(current.GetStreamType(), 0);
}

TEST(Station, ComparesAndMatches)
{
    CStation a;
    CStation b;
    // Two stations without an address do not count as the same, or all blank records would match
    // one another.
    EXPECT_FALSE(a.IsSameStation(b));
    a.m_url = b.m_url = QStringLiteral("http://x");
    EXPECT_TRUE(a.IsSameStation(b));
    a.m_name = QStringLiteral("R&B & Soul");
    // The flag doubles each ampersand, as menu texts need it, where a single one marks the
    // shortcut letter.
    EXPECT_EQ(a.GetName(true), QStringLiteral("R&&B && Soul"));
    CStation c(a);
    // -1 means no difference was found; otherwise the number tells which field differs. A region
    // alone gives 5, and once the country differs as well the answer is 6, so the country takes
    // precedence.
    EXPECT_EQ(a.CompareWith(&c), -1);
    c.m_region = QStringLiteral("r");
    EXPECT_EQ(a.CompareWith(&c), 5);
    c.m_country = QStringLiteral("c");
    EXPECT_EQ(a.CompareWith(&c), 6);

    CStation rm;
    rm.m_url = QStringLiteral("http://x/a.RM");
    EXPECT_FALSE(rm.IsRealMedia());
    rm.m_url = QStringLiteral("RTSP://x/a");
    EXPECT_TRUE(rm.IsRealMedia());
    rm.m_url = QStringLiteral("http://x/a.ram");
    EXPECT_TRUE(rm.IsRealMedia());

    // The address kinds ignore case as Qt's case folding does, for ASCII addresses and others alike (a Kelvin sign
    // folds to k, a long s to s).
    struct CKind
    {
        const char16_t* url;
        bool asx, mms, wmv, m3u;
    };
    const CKind kinds[] = {
        {u"http://x/a.ASX", true, false, false, false},   {u"MmS://x/a", false, true, false, false},
        {u"http://x/a.wMv?x=1", false, false, true, false}, {u"http://x/list.M3U8", false, false, false, true},
        {u"http://x/asx", false, false, false, false},    {u"http://x/a.as", false, false, false, false},
        {u"http://ü/a.AsX", true, false, false, false},    {u"\u212Ams:x", false, false, false, false},
        {u"mm\u017F:x", false, true, false, false},        {u"http://x/\u212A.wmv", false, false, true, false},
        {u"", false, false, false, false},
    };
    for (const CKind& k : kinds) {
        CStation station;
        station.m_url = QString::fromUtf16(k.url);
        EXPECT_EQ(station.IsASX(), k.asx) << station.m_url.toStdString();
        EXPECT_EQ(station.IsMMS(), k.mms) << station.m_url.toStdString();
        EXPECT_EQ(station.IsWMV(), k.wmv) << station.m_url.toStdString();
        EXPECT_EQ(station.IsM3U(), k.m3u) << station.m_url.toStdString();
    }
}

TEST(Station, CopyTakesEverythingButTheTempIDAndAnEncoderlessSourceClearsTheEncoder)
{
    CStation source;
    source.m_name = QStringLiteral("n");
    source.m_tempID = QStringLiteral("1");
    source.m_schedule.m_action = QStringLiteral("PlayOnly");
    CStation target;
    // The encoder is an opaque shared copy here; an aliasing pointer stands for one.
    static int token;
    // Aliasing an empty shared_ptr gives a pointer that is not null yet owns nothing, so no
    // deleter ever runs on the token. It must not be dereferenced, as no CEncoder lives there.
    target.SetEncoder(
        std::shared_ptr<const CEncoder>(std::shared_ptr<int>(), reinterpret_cast<const CEncoder*>(&token)));
    ASSERT_TRUE(target.GetOwnEncoder());
    // The source has no encoder, and the assignment must carry that over too instead of leaving
    // the target's old one in place. The source's temporary ID "1" stays behind.
    target = source;
    EXPECT_EQ(target.m_name, QStringLiteral("n"));
    EXPECT_TRUE(target.m_tempID.isEmpty());
    EXPECT_EQ(target.m_schedule.m_action, QStringLiteral("PlayOnly"));
    EXPECT_FALSE(target.GetOwnEncoder());

    CTVStation tv;
    tv.m_externalWebsite = 1;
    // Clone is called for its dynamic type: a copy sliced to a plain CStation would fail the TV
    // check, which also has to pass before the cast below is valid.
    std::unique_ptr<CStation> copy(tv.Clone());
    ASSERT_TRUE(copy->IsTVStation());
    EXPECT_EQ(static_cast<CTVStation*>(copy.get())->m_externalWebsite, 1);
}

TEST(Station, ColumnsReadAndWriteText)
{
    // The services are shared by the whole process, so whatever an earlier test put there is
    // dropped first.
    stations::ResetStationServices();
    CStation s;
    struct Case
    {
        int column;
        const char* in;
        const char* out;
    };
    // Number columns take the leading digits, so "128 kbps" gives 128, and text without any gives
    // 0. The folder column and the unknown number 99 accept the call and read back empty.
    const Case cases[] = {
        {CStation::ColBitrate, "128 kbps", "128"},
        {CStation::ColPlayed, "abc", "0"},
        {CStation::ColFavorite, "-1", "-1"},
        {CStation::ColType, "OGG", "OGG"},
        {CStation::ColRating, "4", "4"},
        {CStation::ColFolder, "x", ""},
        {99, "x", ""},
    };
    for (const Case& c : cases) {
        s.SetFieldText(c.column, QString::fromUtf8(c.in));
        EXPECT_EQ(s.GetFieldText(c.column), QString::fromUtf8(c.out)) << c.column;
    }
    // With the flag set, percent codes are decoded but a plus stays a plus. GetFieldText with its
    // flag writes a space as "+" and a real plus as "%2B".
    s.SetFieldByCaption(QStringLiteral("COL_NAME"), QStringLiteral("Jazz%20FM+1"), true);
    EXPECT_EQ(s.m_name, QStringLiteral("Jazz FM+1"));
    // Captions are matched by exact case, so this one finds no column and the name stays.
    s.SetFieldByCaption(QStringLiteral("col_name"), QStringLiteral("ignored"));
    EXPECT_EQ(s.m_name, QStringLiteral("Jazz FM+1"));
    EXPECT_EQ(s.GetFieldText(CStation::ColName, true), QStringLiteral("Jazz+FM%2B1"));
    // Form text is ASCII: other letters go as their UTF-8 bytes, and read back whole.
    s.m_name = QStringLiteral("Радио 1");
    EXPECT_EQ(s.GetFieldText(CStation::ColName, true), QStringLiteral("%D0%A0%D0%B0%D0%B4%D0%B8%D0%BE+1"));
    // The Cyrillic letters arrive as UTF-8 bytes, but the lone E9 at the end is not valid UTF-8
    // and is read as the single-byte letter "é".
    s.SetFieldByCaption(QStringLiteral("COL_NAME"), QStringLiteral("%D0%A0%D0%B0%D0%B4%D0%B8%D0%BE%20%E9"), true);
    EXPECT_EQ(s.m_name, QStringLiteral("Радио é"));

    // Dates are month first with a 12-hour clock: 3:45 PM is stored as 15:45.
    s.SetFieldText(CStation::ColDateAdded, QStringLiteral("1/15/2007 3:45:00 PM"));
    EXPECT_EQ(s.m_dateAdded, QDateTime(QDate(2007, 1, 15), QTime(15, 45)));
    EXPECT_EQ(s.GetDateAddedText(true), QStringLiteral("1/15/2007 3:45:00 PM"));
    // Text that is no date clears the date set above; it does not leave the old one standing.
    s.SetFieldText(CStation::ColDateAdded, QStringLiteral("not a date"));
    EXPECT_FALSE(s.IsDateAddedSet());
    EXPECT_TRUE(s.GetFieldText(CStation::ColDateAdded).isEmpty());
}

TEST(Station, TVUrlScrambleRoundTripsOverUtf16Units)
{
    const QString id = QStringLiteral("1B226");
    const QString url = QStringLiteral("mms://tv.example/ström");
    const QString scrambled = CStation::ScrambleURL(url, id);
    EXPECT_TRUE(scrambled.startsWith(u'#'));
    // After the "#" mark, each of these units is the original plus the ID's second character plus
    // its position: 109 + 66 + 0 = 175, then 176 for the second "m".
    EXPECT_EQ(scrambled[1].unicode(), u'm' + u'B' + 0);
    EXPECT_EQ(scrambled[2].unicode(), u'm' + u'B' + 1);
    EXPECT_EQ(CStation::UnscrambleURL(scrambled, id), url);
    // Without the leading "#" the text is taken as plain and returned unchanged.
    EXPECT_EQ(CStation::UnscrambleURL(url, id), url);
}

TEST(StationID, HashIsReproducibleOverUtf16)
{
    // Unit number i is weighted by 33 to the power i, so order matters: "ab" is 97 + 33 * 98 =
    // 3331, "ba" is 98 + 33 * 97 = 3299. Stored IDs depend on these values.
    EXPECT_EQ(HashString(QStringLiteral("abc")), 0x1B226u);
    EXPECT_EQ(HashString(QStringLiteral("ab")), 3331u);
    EXPECT_EQ(HashString(QStringLiteral("ba")), 3299u);
    EXPECT_EQ(HashString(QString()), 0u);
    // A character outside the BMP counts as its two UTF-16 units.
    EXPECT_EQ(HashString(QString::fromUtf8("\xF0\x9F\x8E\xB5")), 0xD83Cu + 33u * 0xDFB5u);

    CStation a;
    // The ID comes from the first address alone, so neither a backup address nor another name
    // changes it.
    a.m_url = QStringLiteral("http://stream.example/live|http://backup");
    CStation b;
    b.m_url = QStringLiteral("http://stream.example/live");
    b.m_name = QStringLiteral("other");
    EXPECT_EQ(MakeStationID(a), MakeStationID(b));
    EXPECT_EQ(MakeStationID(a),
              QString::number(HashString(QStringLiteral("http://stream.example/live")), 16).toUpper());
    // A station without an address gets an empty ID, not the "0" that the hash of an empty text
    // would give.
    EXPECT_TRUE(MakeStationID(CStation()).isEmpty());
    CStation long_;
    // The sum overflows many times over here and must wrap to 32 bits, which is at most eight hex
    // digits.
    long_.m_url = QString(5000, u'z');
    EXPECT_LE(MakeStationID(long_).size(), 8);
}

TEST(Records, WishArtistOptionBlock)
{
    CRecordingWish wish;
    // A block in angle brackets at the start carries the action and the compare mode; it is cut
    // off together with the blanks and tabs after it.
    wish.m_artist = QStringLiteral("<RC>  \tThe Band");
    EXPECT_EQ(wish.ParseArtist(), QStringLiteral("The Band"));
    EXPECT_EQ(wish.m_action, u'R');
    EXPECT_EQ(wish.m_compareMode, u'C');
    // This block names no compare mode, so the "C" left from the previous parse must be cleared.
    wish.m_artist = QStringLiteral("<AV>x");
    wish.ParseArtist();
    EXPECT_EQ(wish.m_action, u'V');
    EXPECT_TRUE(wish.m_compareMode.isNull());
    // A block that is not at the start belongs to the name, and the action keeps its earlier value
    // "V".
    wish.m_artist = QStringLiteral("Band <R>");
    EXPECT_EQ(wish.ParseArtist(), QStringLiteral("Band <R>"));
    EXPECT_EQ(wish.m_action, u'V');

    CSchedule schedule;
    EXPECT_TRUE(schedule.m_startTime.isNull());
    schedule.m_recurrence.m_dayBlock[47] = 9;
    // Assigning a schedule to itself must not wipe the day block while copying it.
    schedule = schedule;
    EXPECT_EQ(schedule.m_recurrence.m_dayBlock[47], 9);
}

TEST(StationList, OwnershipDecidesWhoDeletes)
{
    // The counter covers the whole process, so the test compares with this starting value rather
    // than with zero.
    const long before = CStation::HeapCounters().Live();
    {
        CBaseStations<CStation> owning(true);
        CBaseStations<CStation> view(false);
        for (int i = 0; i < 1001; ++i) {
            CStation* s = i % 2 ? new CTVStation : new CStation;
            owning.Add(s);
            view.Add(s);
        }
        EXPECT_EQ(CStation::HeapCounters().Live(), before + 1001);
        // The view lets go of its pointers before the owning list deletes a station, so it is
        // never left holding a dead one.
        view.RemoveAll();
        EXPECT_EQ(CStation::HeapCounters().Live(), before + 1001) << "a list that does not own leaves them alive";
        owning.RemoveStation(owning[0]);
        EXPECT_EQ(owning.GetSize(), 1000);
        EXPECT_EQ(CStation::HeapCounters().Live(), before + 1000);
        // This station is on the stack and not in the list; removing it must neither delete it nor
        // take out another entry.
        CStation stranger;
        owning.RemoveStation(&stranger);
        EXPECT_EQ(owning.GetSize(), 1000);
    }
    // Leaving the block destroyed the owning list, and with it the 1000 stations it still held.
    EXPECT_EQ(CStation::HeapCounters().Live(), before);
}
