// What the main panel shows of its streams and keeps of them: the now-playing fields and their texts, the
// playing-songs rows, and what the station database learns from a playing stream.
#include "mainwindow/now_playing.h"
#include "media/media_constants.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/stations/station_database_fixture.h"
#include "tests/support/event_loop.h"

using namespace paneltest;
using streams::StreamText;

// Needs neither a panel nor a server: the first three helpers are called on the class itself, and
// the field checks use a CNowPlaying of their own.
TEST(NowPlayingTexts, DisplayNameBitrateLineAndSampleRate)
{
    // QString::left returns the whole text when the limit is not below its length, so the last row
    // proves the cut only while kMaxDisplayName stays under 150.
    const QString longName(150, u'x');
    // The station's name wins while showTag is off; with it on the header wins, unless it is
    // empty.
    const struct
    {
        const char* station;
        QString header;
        bool showTag;
        QString shown;
    } names[] = {
        {"Station", QStringLiteral("Server"), false, QStringLiteral("Station")},
        {"Station", QStringLiteral("Server"), true, QStringLiteral("Server")},
        // A server without a name leaves the station's.
        {"Station", QString(), true, QStringLiteral("Station")},
        {"", QString(), true, QString()},
        {"", longName, true, longName.left(CNowPlaying::kMaxDisplayName)},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.station);
        EXPECT_EQ(CNowPlaying::DisplayName(QString::fromLatin1(c.station), c.header, c.showTag), c.shown);
    }

    // Either half of the line may be missing: an empty text leaves "96 kbps", a rate of 0 leaves
    // the bare "64", and with both missing the line is empty rather than "0 kbps".
    EXPECT_EQ(CNowPlaying::BitrateLine(QStringLiteral("128"), 128), QStringLiteral("128 - 128 kbps"));
    EXPECT_EQ(CNowPlaying::BitrateLine(QString(), 96), QStringLiteral("96 kbps"));
    EXPECT_EQ(CNowPlaying::BitrateLine(QStringLiteral("64"), 0), QStringLiteral("64"));
    EXPECT_EQ(CNowPlaying::BitrateLine(QString(), 0), QString());
    EXPECT_EQ(CNowPlaying::SampleRateText(44100), QStringLiteral("44100Hz"));
    EXPECT_EQ(CNowPlaying::SampleRateText(0), QString());

    CNowPlaying shown;
    // Field kinds count from 1, so 0 is refused as well as 12, which lies past the last kind.
    // Adding a kind numbered 12 would turn the second expectation around.
    EXPECT_FALSE(shown.SetField(0, QStringLiteral("x")));
    EXPECT_FALSE(shown.SetField(12, QStringLiteral("x")));
    // Escaping happens on the way out, in FieldHtml; Field hands back the raw text, as the next
    // test shows with the station name.
    ASSERT_TRUE(shown.SetField(CNowPlaying::kFieldArtist, QStringLiteral("<script>a & b</script>")));
    EXPECT_EQ(shown.FieldHtml(CNowPlaying::kFieldArtist), QStringLiteral("&lt;script&gt;a &amp; b&lt;/script&gt;"));
}

TEST_F(MainPanel, TheNowPlayingFieldsShowWhatTheServerSaysEscapedForThePage)
{
    ASSERT_TRUE(CIcecastFixture::Shared());
    const QString url = StartHeaderStation({{"icy-name", "<b>Night</b> & Day"},
                                            {"icy-genre", "Jazz"},
                                            {"icy-br", "128"},
                                            {"icy-url", "http://night.test/"}});
    // A station that is not in the database, without a name: it takes the server's name and bit rate.
    CStation station;
    station.SetURL(url);
    // Set before the refresh below, which chooses between the server's name and the station's.
    m_settings.SetShowTagStationName(true);
    CStream* stream = Panel().StartStation(&station, true, false);
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    // The fields are read straight after this call with no events run in between, so the refresh
    // has to fill them before it returns.
    ASSERT_EQ(Panel().RefreshNowPlaying(false), 1);

    const QString name = QStringLiteral("<b>Night</b> & Day");
    // The adopted name and bit rate are looked up in the stream's own station, not in the local
    // one passed to StartStation. The name keeps its markup there; only the HTML form is escaped.
    EXPECT_EQ(stream->GetStation().GetName(), name);
    EXPECT_EQ(stream->GetStation().m_bitrate, 128);
    const CNowPlaying& shown = Panel().GetNowPlaying();
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldStation), name);
    EXPECT_EQ(shown.FieldHtml(CNowPlaying::kFieldStation), QStringLiteral("&lt;b&gt;Night&lt;/b&gt; &amp; Day"));
    EXPECT_EQ(shown.m_frameTitle, name);
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldGenre), QStringLiteral("Jazz"));
    // The single icy-url header feeds both links.
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldFirstLink), QStringLiteral("http://night.test/"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldSecondLink), QStringLiteral("http://night.test/"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldBitrate), QStringLiteral("128 - 128 kbps"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldSampleRate), QStringLiteral("44100Hz"));
    EXPECT_FALSE(shown.Field(CNowPlaying::kFieldType).isEmpty());
    EXPECT_TRUE(shown.m_levelMetersShown);

    // With the server's names switched off, a station in the database shows its own name.
    m_settings.SetShowTagStationName(false);
    // GetStation gives access to the stream's own station, so a name and an id set here make it
    // count as a stored one without any database being created.
    stream->GetStation().m_name = QStringLiteral("Own name");
    stream->GetStation().m_id = QStringLiteral("55");
    Panel().RefreshNowPlaying(false);
    // The reference taken before the first refresh is read again here, so the panel must go on
    // updating the same CNowPlaying object instead of replacing it.
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldStation), QStringLiteral("Own name"));
    EXPECT_EQ(stream->GetStation().GetName(), QStringLiteral("Own name"));

    // Stopping the current stream empties every field.
    ASSERT_EQ(Panel().CloseCurrentStream(), 1);
    for (int kind = 1; kind <= CNowPlaying::kFieldCount; ++kind)
        EXPECT_TRUE(shown.Field(kind).isEmpty()) << kind;
    EXPECT_EQ(shown.m_pictureFile, CMainDlg::DefaultPictureFile());
    EXPECT_FALSE(shown.m_levelMetersShown);
}

TEST_F(MainPanel, TheStationDatabaseLearnsWhatAPlayingStreamSaysAndReportsGoOutOncePerStream)
{
    ASSERT_TRUE(CIcecastFixture::Shared());
    // A server's texts are data: quotes and a script address must neither break a statement nor become the
    // station's web site.
    const QString url = StartHeaderStation({{"icy-genre", "Rock'n'Roll\"; DROP TABLE Stations; --"},
                                            {"icy-br", "96"},
                                            {"icy-url", "javascript:alert(1)"}});
    CStation station;
    station.m_name = QStringLiteral("Stored");
    station.SetURL(url);
    // The row has to exist before the station starts, because the playing stream's genre, bit rate
    // and play count are written into it.
    const QString db = CreateStationDatabase(station);
    QList<int> reports;
    m_settings.SetSendUsageData(true);
    // Installed before the start so that the stream type's report, the first one expected, is not
    // missed.
    Panel().SetDirectoryReporter([&](const CStation&, int action) { reports << action; });

    CStream* stream = Panel().StartStation(&station, true, false);
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    // Reads the database file itself, not the panel's copy. A column name cannot be a bound value,
    // so it is put into the statement's text; pass only literals. There is no WHERE, which is
    // enough while the table holds one station.
    const auto stored = [&](const char* column) {
        return ReadFirstText(
            db, QStringLiteral("SELECT %1 FROM Stations").arg(QLatin1String(column)).toUtf8().constData(), column);
    };
    // Only Genre is waited for. The columns after it are read at once, so they must be written no
    // later than Genre.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stored("Genre").startsWith(QStringLiteral("Rock")); }))
        << m_log.join(u'\n').toStdString();
    EXPECT_EQ(stored("Genre"), QStringLiteral("Rock'n'Roll\"; DROP TABLE Stations; --"));
    EXPECT_EQ(stored("Bitrate"), QStringLiteral("96"));
    EXPECT_EQ(stored("WebSite"), QString());
    EXPECT_EQ(stored("Played"), QStringLiteral("1"));
    EXPECT_FALSE(stored("DateLastPlayed").isEmpty());

    // The play result fills the low half of State, the titles flag the high half; each change is written.
    Panel().SetStationPlayResult(stream->GetStation(), 1);
    EXPECT_EQ(stored("State"), QStringLiteral("1"));
    Panel().SetStationMetadataFlag(stream, 1);
    EXPECT_EQ(stored("State"), QString::number(0x10001));
    Panel().SetStationPlayResult(stream->GetStation(), 0);
    EXPECT_EQ(stored("State"), QString::number(0x10000));

    // The stream type and the titles are reported once per stream, however often they come.
    win::SendMessage(Panel().GetSafeHwnd(), StreamMsg::UM_STREAM_TYPE, W(stream), 0);
    Panel().SetStationMetadataFlag(stream, 1);
    // The list is in call order, with 8 ahead of 64: play result 1 was set before the titles flag.
    // Going back to 0 and repeating the type and the flag add nothing.
    EXPECT_EQ(reports, QList<int>({48, 8, 64})) << "stream type, offline, titles";
}

TEST_F(MainPanel, SongsEnterThePlayingSongsListWithTheirStates)
{
    ASSERT_TRUE(StartServer());
    QList<CSongNotification> notes;
    // Set before the start, so the first song's notification is caught too.
    Panel().SetSongNotifier([&](const CSongNotification& note) { notes << note; });
    CStream* stream = Start(QStringLiteral("101"));
    ASSERT_TRUE(stream);
    const CNowPlaying& shown = Panel().GetNowPlaying();
    // The title arrives with the stream's data, so the list fills only while events run.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !shown.m_songs.empty(); }, kPlayWaitMs))
        << m_log.join(u'\n').toStdString();

    const CSong& song = shown.m_songs.back().song;
    EXPECT_EQ(song.GetArtist(), QStringLiteral("Tone"));
    EXPECT_EQ(song.GetTitle(), QStringLiteral("One"));
    EXPECT_EQ(song.GetState(), media::kSongPlaying);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.back().forced) << "the current stream's song is always shown";
    EXPECT_TRUE(notes.back().heading.startsWith(QStringLiteral("Station 101")));
    // The closing bracket comes from the text table, so the check does not depend on the
    // language's wording.
    EXPECT_TRUE(notes.back().heading.endsWith(StreamText(QStringLiteral("L_END_BRACKET"))));
    Panel().RefreshNowPlaying(false);
    // Despite its name, the artist field holds artist and title joined.
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldArtist), QStringLiteral("Tone - One"));
    EXPECT_EQ(shown.m_nowPlayingText, QStringLiteral("Tone - One"));

    const win::HWND panel = Panel().GetSafeHwnd();
    // Fetches the last row anew on each call, as a reference kept from earlier could dangle if the
    // list grew.
    const auto state = [&] { return shown.m_songs.back().song.GetState(); };
    // The rows run in order on one song, each starting from the state the one before left. lParam
    // tells the two cases of a message apart: 0 stalls and 1 resumes; for a finished song 1 means
    // skipped and 0 played out.
    const struct
    {
        win::UINT message;
        win::LPARAM lParam;
        int state;
    } steps[] = {
        {StreamMsg::UM_STREAM_STALLED, 0, media::kSongStalled},
        {StreamMsg::UM_STREAM_STALLED, 1, media::kSongPlaying},
        {StreamMsg::UM_RECORDING_STARTED, 0, media::kSongRecording},
        {StreamMsg::UM_RECORDING_STOPPED, 0, media::kSongRecorded},
        {StreamMsg::UM_SONG_FINISHED, 1, media::kSongSkipped},
        {StreamMsg::UM_SONG_FINISHED, 0, media::kSongFinishedToo},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        // Sent, not posted: the handler has run by the time the state is compared.
        win::SendMessage(panel, step.message, W(stream), step.lParam);
        EXPECT_EQ(state(), step.state);
    }
    EXPECT_FALSE(shown.m_recordingShown);
    // Recording is switched on again so that closing the stream has a mark to clear.
    win::SendMessage(panel, StreamMsg::UM_RECORDING_STARTED, W(stream), 0);
    EXPECT_TRUE(shown.m_recordingShown);

    ASSERT_EQ(Panel().CloseStream(stream, true), 1);
    // The song's row outlives its stream: closing marks it stopped and leaves it in the list.
    EXPECT_EQ(shown.m_songs.back().song.GetState(), media::kSongStopped);
    EXPECT_FALSE(shown.m_recordingShown);
}
