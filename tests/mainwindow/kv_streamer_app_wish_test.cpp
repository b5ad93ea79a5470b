// The wish list and the exclude list in the running program: a song on a loopback station whose title a recording
// wish names is recorded into its own file, and a song the exclude list names never becomes a song at all.
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "media/song.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"

namespace {

CStation CatalogueStation(CKvStreamerApp& app, const QString& name, const QString& url)
{
    CStation station;
    station.m_name = name;
    station.m_url = url;
    station.m_id = MakeStationID(station);
    EXPECT_TRUE(app.m_dbStations.AddStation(station, false));
    return station;
}

} // namespace

TEST(KvStreamerAppWishes, ASongThatARecordingWishNamesIsRecordedIntoItsOwnFile)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);

    // What the wish dialog stores: record songs whose artist contains "wished" (case ignored).
    CRecordingWish wish;
    wish.m_artist = "<CR>wished";
    ASSERT_TRUE(CRecordingWishListRecordSet().AddWish(&wish, true));

    const CStation station =
        CatalogueStation(program.App(), "Loopback Wishes", QString::fromStdString(server->Url("/wish.mp3")));
    // The station plays its songs once, from when it starts: started last, however slowly the program came up,
    // it is heard from its first song.
    ASSERT_TRUE(server->StartToneStation(
        "/wish.mp3", "MP3",
        {{440, "Tone", "Plain"}, {550, "Wished Band", "Hit"}, {660, "Tone", "After"}, {770, "Tone", "Last"}}, 10));
    ASSERT_TRUE(server->WaitForMount("/wish.mp3"));
    ASSERT_TRUE(kvtest::RunSecondStart({"StationID=" + station.m_id, "Action=PlayOnly"}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() != nullptr; }, 60000))
        << program.Prompts().m_texts.join('\n').toStdString();

    // The wished song starts its recording; the next song ends it and its file stays.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && panel->GetCurrentStream()->IsRecording(); }, 60000));
    EXPECT_EQ(panel->GetCurrentStream()->GetCurrentSong().GetArtist(), "Wished Band");
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && !panel->GetCurrentStream()->IsRecording(); }, 60000));
    const QStringList files = kvtest::RecordedFiles();
    ASSERT_EQ(files.size(), 1) << files.join('\n').toStdString();
    EXPECT_TRUE(files[0].contains("Hit")) << files[0].toStdString();
    EXPECT_GT(QFileInfo(files[0]).size(), 10000);
}

TEST(KvStreamerAppWishes, AnExcludedTitleNeverBecomesASongNorAFile)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(
        server &&
        server->StartToneStation(
            "/exclude.mp3", "MP3",
            {{440, "Tone", "First"}, {550, "Hidden Act", "Secret"}, {660, "Tone", "Last"}, {770, "Tone", "Tail"}}, 8));
    ASSERT_TRUE(server->WaitForMount("/exclude.mp3"));

    // What the exclude dialog stores: songs whose artist contains "hidden" (case ignored), whatever their title.
    CExcludeTags entry;
    entry.m_artist = "hidden";
    ASSERT_TRUE(CExcludeListRecordSet().AddExcludeTag(&entry));

    const CStation station =
        CatalogueStation(program.App(), "Loopback Excludes", QString::fromStdString(server->Url("/exclude.mp3")));
    ASSERT_TRUE(kvtest::RunSecondStart({"StationID=" + station.m_id, "Duration=1", "Action=PlayAndRecordSplit"}));
    QStringList titles;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = panel->GetCurrentStream();
            if (!stream)
                return false;
            const QString title = stream->GetCurrentSong().GetTitle();
            if (!title.isEmpty() && (titles.isEmpty() || titles.last() != title))
                titles << title;
            return title == "Tail";
        },
        90000))
        << titles.join(", ").toStdString() << "\n"
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_FALSE(titles.contains("Secret")) << titles.join(", ").toStdString();
    panel->CloseAllStreams();
    for (const QString& file : kvtest::RecordedFiles())
        EXPECT_FALSE(file.contains("Secret") || file.contains("Hidden")) << file.toStdString();
    EXPECT_FALSE(kvtest::RecordedFiles().isEmpty());
}
