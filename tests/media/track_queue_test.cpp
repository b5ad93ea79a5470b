// The track-processing queue: order of songs pushed from several threads, the refused "Unknown_" files, the cover
// and lyrics files beside the recording, and stopping.
#include <atomic>
#include <thread>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "media/lastfm_session.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/track_process_queue_thread.h"
#include "media/track_processing.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

namespace {

QString Home(const QString& name)
{
    return kvtest::CurrentHome() + QLatin1Char('/') + name;
}

// Makes a real MP3 for the tag writer: sox synthesizes one second of a 440 Hz tone as 16-bit
// stereo WAV at 44100 Hz, and lame encodes that to the given name. Both programs must be
// installed. Each call writes the same queue.wav, so two calls must not overlap. A failed program
// is reported but the path is still returned.
QString Mp3(const QString& name)
{
    const QString wav = Home(QStringLiteral("queue.wav"));
    const QString path = Home(name);
    // The name may carry a folder, as in "rec/song.mp3", which has to exist before the encoder
    // opens its output.
    QDir().mkpath(QFileInfo(path).path());
    QProcess sox;
    sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440"});
    EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
    QProcess lame;
    lame.start(QStringLiteral("lame"), {"--silent", wav, path});
    EXPECT_TRUE(lame.waitForFinished(30000) && lame.exitCode() == 0);
    return path;
}

QString JpegFile(const QString& name)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = Home(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

// A file that cannot be opened reads as empty, so a wait that counts log lines simply sees zero
// until the log exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Artist and title are fixed because the lyrics file name expected below, "Artist - Title.txt", is
// built from them. The ID is made here, before the song is pushed, so that a test can compare it
// with the one in a notice.
CSong TagSong(const QString& path)
{
    CSong song;
    song.SetFilePath(path);
    song.SetArtist(QStringLiteral("Artist"));
    song.SetTitle(QStringLiteral("Title"));
    song.SetAlbum(QStringLiteral("Album: One"));
    song.SetSaveTagsRequested(true);
    song.MakeSongID();
    return song;
}

struct CNotices
{
    std::vector<win::Message> messages;
    // The function holds this object's address, so a CNotices must stay where it was made and not
    // be copied or moved. The messages are declared first and therefore outlive the target that
    // fills them.
    win::CFunctionTarget target{[this](const win::Message& m) -> win::LRESULT {
        messages.push_back(m);
        return 0;
    }};
};

} // namespace

// Only the order within one producer is fixed; songs of different producers may interleave freely.
// The log written by the queue is what shows the order.
TEST(TrackQueue, SongsPushedFromSeveralThreadsComeOutInTheirOrder)
{
    CAppSettings settings;
    CTrackProcessQueueThread queue(settings, nullptr);
    constexpr int kThreads = 4;
    constexpr int kSongs = 25;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, t] {
            for (int n = 0; n < kSongs; ++n) {
                CSong song;
                song.SetArtist(QStringLiteral("p%1").arg(t));
                song.SetTitle(QString::number(n));
                song.SetScrobbleRequested(true); // no session: each song leaves a log line, in order
                EXPECT_TRUE(queue.PushTrack(song, nullptr));
            }
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    // With neither artist nor title the song is refused at the push, so it adds no line to the
    // count awaited below.
    CSong nameless;
    nameless.SetScrobbleRequested(true);
    EXPECT_FALSE(queue.PushTrack(nameless, nullptr));

    const QString log = queue.GetScrobbleLogPath();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ReadAll(log).count('\n') == kThreads * kSongs; }, 20000));
    queue.StopTrackQueue();
    std::vector<int> next(kThreads, 0);
    // The log ends with a line end, so the split leaves an empty last piece that has to be
    // skipped.
    for (const QByteArray& line : ReadAll(log).split('\n')) {
        if (line.isEmpty())
            continue;
        // Fields 1 and 2 between the " - " separators are artist and title, and whatever follows a
        // '|' is cut off. A line whose fields are "p2" and "17|..." gives "p2 - 17", which means
        // producer 2, song 17.
        const QString name =
            QString::fromUtf8(line).section(QStringLiteral(" - "), 1, 2).section(QLatin1Char('|'), 0, 0);
        const int thread = name.section(QStringLiteral(" - "), 0, 0).mid(1).toInt();
        // Each producer has its own counter, so its titles must run 0, 1, 2 and so on. A swapped,
        // lost or repeated song breaks the run at that line.
        EXPECT_EQ(name.section(QStringLiteral(" - "), 1).toInt(), next[thread]++) << line.constData();
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kSongs));
}

TEST(TrackQueue, UnknownFilesAreRefusedAndTheOwnerIsTold)
{
    CAppSettings settings;
    CNotices owner;
    CTrackProcessQueueThread queue(settings, nullptr);
    const QString path = Mp3(QStringLiteral("rec/Unknown_x.mp3"));
    const CSong song = TagSong(path);
    // The push itself succeeds; the refusal happens later on the queue's thread and reaches the
    // owner as a message, so events must run here before it can be seen.
    ASSERT_TRUE(queue.PushTrack(song, owner.target.GetSafeHwnd()));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !owner.messages.empty(); }, 20000));
    EXPECT_EQ(owner.messages[0].message, media::UM_TAG_SAVE_FAILED);
    // The song's ID travels in wParam, which lets an owner with several songs under way tell which
    // one failed.
    EXPECT_EQ(owner.messages[0].wParam, static_cast<win::WPARAM>(song.GetSongID()));
    EXPECT_EQ(owner.messages[0].lParam, 2);
    EXPECT_EQ(queue.GetLastErrorText(), QStringLiteral("Unknown Tags"));
    queue.StopTrackQueue();

    // Only the marker after the first character refuses: a path that begins with it goes to the tag writer.
    CTrackProcessQueueThread fresh(settings, nullptr);
    // Here the marker stands at index 0. The save still fails because the file does not exist, so
    // the error texts are what tell this failure from a refusal.
    CSong own = TagSong(QStringLiteral("Unknown_y.mp3"));
    EXPECT_FALSE(fresh.SaveTags(own)); // no such file
    EXPECT_TRUE(fresh.GetLastErrorText().isEmpty());
    EXPECT_NE(own.GetErrorText(), QStringLiteral("Unknown Tags"));
}

TEST(TrackQueue, LyricsFilesOnlyForLongLyricsAndCoversCopiedOnlyWhenLocal)
{
    CAppSettings settings;
    settings.SetAutoSaveAlbumCovers(1);
    settings.SetAutoSaveAlbumCoverYesNo(true);
    settings.SetValueText(kSettingLyricsFolder, Home(QStringLiteral("lyrics")));
    CTrackProcessQueueThread queue(settings, nullptr);
    const QString path = Mp3(QStringLiteral("rec/song.mp3"));

    // The two lengths sit on either side of the limit. The last letter takes two bytes in UTF-8,
    // so 200 characters are 201 bytes, and a limit counted in bytes would wrongly write a file in
    // the first round. The shorter text must go first, since the file left by the longer one would
    // spoil its check.
    for (const int length : {200, 201}) {
        CSong song = TagSong(path);
        song.SetLyrics(QString(length - 1, QLatin1Char('x')) + QStringLiteral("й"));
        ASSERT_TRUE(queue.SaveTags(song)) << song.GetErrorText().toStdString();
        const QString lyricsFile = Home(QStringLiteral("lyrics/Artist - Title.txt"));
        EXPECT_EQ(QFile::exists(lyricsFile), length > 200) << length;
        if (length > 200) {
            // The file starts with the three-byte UTF-8 mark, followed by the lyrics unchanged.
            EXPECT_EQ(ReadAll(lyricsFile), "\xEF\xBB\xBF" + song.GetLyrics().toUtf8());
        }
        EXPECT_TRUE(song.GetComment().startsWith(QStringLiteral("rec - "))) << song.GetComment().toStdString();
    }

    CSong local = TagSong(path);
    local.SetCoverArt(JpegFile(QStringLiteral("elsewhere.jpg")));
    ASSERT_TRUE(queue.SaveTags(local)) << local.GetErrorText().toStdString();
    // Saving has replaced the song's cover path. The source lies in the home folder itself, so
    // finding the new path in the recording's folder proves that it names the copy, and the equal
    // bytes show that the picture was not encoded again.
    const QString copied = QFileInfo(local.GetCoverArt()).absoluteFilePath();
    EXPECT_EQ(QFileInfo(copied).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(ReadAll(copied), ReadAll(Home(QStringLiteral("elsewhere.jpg"))));
    EXPECT_TRUE(local.HasPicture());

    kvtest::CLocalHttpServer server;
    server.Route("/c.jpg", kvtest::CHttpReply::Text(ReadAll(Home(QStringLiteral("elsewhere.jpg"))), "image/jpeg"));
    queue.Tags().SetCoverCacheFolder(Home(QStringLiteral("cache")));
    CSong web = TagSong(path);
    // An album name of its own keeps this case apart from the local cover, which was copied into
    // the same folder just before.
    web.SetAlbum(QStringLiteral("Web"));
    web.SetCoverArt(server.Url(QStringLiteral("/c.jpg")));
    ASSERT_TRUE(queue.SaveTags(web)) << web.GetErrorText().toStdString();
    EXPECT_FALSE(QFile::exists(QFileInfo(path).absolutePath() + QStringLiteral("/Web.jpg")));
    EXPECT_EQ(server.RequestCount("/c.jpg"), 1); // the tag writer fetched it
    EXPECT_TRUE(web.HasPicture());
}

TEST(TrackQueue, StopEndsAfterTheSongInHandAndKeepsTheRestForTheNextStart)
{
    CAppSettings settings;
    CTrackProcessQueueThread queue(settings, nullptr);
    for (int n = 0; n < 200; ++n) {
        CSong song;
        song.SetArtist(QStringLiteral("a"));
        song.SetTitle(QString::number(n));
        song.SetScrobbleRequested(true);
        queue.PushTrack(song, nullptr);
    }
    // How many songs are done by now depends on timing, and the test does not rely on it. The call
    // returns only after the thread has ended, as the next check requires.
    queue.StopTrackQueue();
    EXPECT_FALSE(queue.IsRunning());
    CSong last;
    last.SetArtist(QStringLiteral("a"));
    last.SetTitle(QStringLiteral("last"));
    last.SetScrobbleRequested(true);
    // A push to a stopped queue starts its thread again, which then also works off what was left
    // over.
    ASSERT_TRUE(queue.PushTrack(last, nullptr));
    EXPECT_TRUE(queue.IsRunning());
    // If 30 songs were logged before the stop, the restart has to add the other 170 and the new
    // one. The total is 201 in every case, so nothing is lost or logged twice.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ReadAll(queue.GetScrobbleLogPath()).count('\n') == 201; }, 20000));
}

TEST(TrackQueue, TheInstalledQueueShowsItsPathsInTheStatusBarUntilItEnds)
{
    CAppSettings settings;
    settings.SetAutoSaveAlbumCovers(1);
    settings.SetValueText(kSettingLyricsFolder, Home(QStringLiteral("lyrics")));
    QStringList texts;
    // The handler writes into a local list, so the previous handler has to be put back before this
    // test returns.
    const StatusTextHandler previous = SetMainStatusTextHandler([&](const QString& text, int kind) {
        texts << text;
        EXPECT_EQ(kind, 1);
    });
    CSong song = TagSong(Mp3(QStringLiteral("rec/installed.mp3")));
    // At 201 characters the lyrics are just long enough to get a file, whose path is the text
    // awaited below.
    song.SetLyrics(QString(201, QLatin1Char('x')));
    {
        // While this object lives, the free PushTrack and GetLastFmSession have a queue and a
        // session to reach. The inner block ends it at a known point so that the checks after it
        // see both gone.
        CTrackProcessing processing(settings);
        EXPECT_TRUE(GetLastFmSession());
        ASSERT_TRUE(PushTrack(song, nullptr));
        // Announced by the queue's thread, shown on this one.
        EXPECT_TRUE(kvtest::RunEventsUntil(
            [&] { return texts.contains(Home(QStringLiteral("lyrics/Artist - Title.txt"))); }, 20000))
            << texts.join('\n').toStdString();
    }
    // Ended: the streams reach neither the queue nor the session any more.
    EXPECT_FALSE(GetLastFmSession());
    EXPECT_FALSE(PushTrack(song, nullptr));
    SetMainStatusTextHandler(previous);
}
