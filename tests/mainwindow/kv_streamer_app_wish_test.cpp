// The wish list and the exclude list in the running program, their entries typed into Edit > Recording Lists as a
// person types them: a song a recording wish names (by its artist, its title alone, or both) is recorded into its
// own file from a catalogue station or an address typed into the strip, an activating wish brings its station to
// the front, and a song the exclude list names never becomes a song at all.
#include <algorithm>

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/scheduling/wish_entries_list_ctrl.h"
#include "mainwindow/scheduling/wish_entries_list_dlg.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "media/song.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kWaitMs = 90000;

// One entry as the person fills the entry dialog; the action is the place in its list (0 record, 1 make the
// station current, 2 both).
struct CTypedEntry
{
    QString artist;
    QString title;
    int action = 0;
};

// Edit > Recording Lists > (the list of `command`): New and the entry's texts for each entry, then OK.
void EnterInList(kvtest::CRunningProgram& program, int command, const std::vector<CTypedEntry>& entries)
{
    bool stored = false;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* list = qobject_cast<CWishEntriesListDlg*>(modal);
        ASSERT_NE(list, nullptr);
        for (const CTypedEntry& entry : entries) {
            kvtest::CRunningProgram::OnNextModal([entry](QWidget* opened) {
                auto* dialog = qobject_cast<CRecordingWishDlg*>(opened);
                ASSERT_NE(dialog, nullptr);
                QTest::keyClicks(dialog->GetArtistEdit(), entry.artist);
                QTest::keyClicks(dialog->GetTitleEdit(), entry.title);
                if (dialog->GetActionList()->isVisible())
                    dialog->GetActionList()->setCurrentIndex(entry.action);
                QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId)), Qt::LeftButton);
            });
            QTest::mouseClick(list->GetButton(CBaseListDlg::kNewId), Qt::LeftButton);
        }
        // Each row shows whole as it is added: no column is narrower than its texts or its header.
        CWishEntriesListCtrl* rows = list->GetListCtrl();
        EXPECT_EQ(rows->GetItemCount(), int(entries.size()));
        for (int column = 0; column < rows->GetColumnCount(); ++column) {
            int widest = rows->GetTreeView()->header()->sectionSizeHint(column);
            for (int row = 0; row < rows->GetItemCount(); ++row)
                widest = std::max(widest, rows->GetTreeView()->fontMetrics().horizontalAdvance(
                                              rows->GetItemText(row, column)));
            EXPECT_GE(rows->GetColumnWidth(column), widest) << column;
        }
        QTest::mouseClick(list->GetButton(CBaseDlg::kOkId), Qt::LeftButton);
        stored = true;
    });
    ASSERT_TRUE(program.Choose(command));
    ASSERT_TRUE(stored);
}

// The address typed into the strip and Enter pressed, as a person opens a stream they know the address of.
void OpenAddress(kvtest::CRunningProgram& program, const QString& address)
{
    CURLComboBox* box = program.App().GetTopPanel()->GetAddressBox();
    box->setFocus();
    QTest::keyClicks(box, address);
    QTest::keyClick(box, Qt::Key_Return);
}

CStation CatalogueStation(CKvStreamerApp& app, const QString& name, const QString& url)
{
    CStation station;
    station.m_name = name;
    station.m_url = url;
    station.m_id = MakeStationID(station);
    EXPECT_TRUE(app.m_dbStations.AddStation(station, false));
    return station;
}

CStream* StreamOf(CMainDlg* panel, const QString& url)
{
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    for (CStream* stream : streams)
        if (stream->GetStation().GetFirstURL() == url)
            return stream;
    return nullptr;
}

} // namespace

TEST(KvStreamerAppWishes, WishesByTitleAloneAndByBothPartsRecordTheirSongsFromATypedAddress)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);

    // A title with no artist, and an artist with a title: each names one song.
    EnterInList(program, scheduling::ID_REC_WISH_LIST,
                {{QString(), QStringLiteral("Back In Black")}, {QStringLiteral("U2"), QStringLiteral("Song Two")}});
    // The list shows them again with every header whole, however short (or empty) the artists.
    bool looked = false;
    kvtest::CRunningProgram::OnNextModal([&looked](QWidget* modal) {
        auto* dialog = qobject_cast<CWishEntriesListDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        CWishEntriesListCtrl* list = dialog->GetListCtrl();
        EXPECT_EQ(list->GetItemCount(), 2);
        for (int column = 0; column < list->GetColumnCount(); ++column)
            EXPECT_GE(list->GetColumnWidth(column), list->GetTreeView()->header()->sectionSizeHint(column)) << column;
        looked = true;
        dialog->reject();
    });
    ASSERT_TRUE(program.Choose(scheduling::ID_REC_WISH_LIST));
    EXPECT_TRUE(looked);

    const QString url = QString::fromStdString(server->Url("/typed.mp3"));
    ASSERT_TRUE(server->StartToneStation("/typed.mp3", "MP3",
                                         {{440, "Tone", "Plain"},
                                          {550, "AC/DC", "Back In Black"},
                                          {660, "U2", "Other Song"},
                                          {770, "U2", "Song Two"},
                                          {880, "Tone", "After"}},
                                         10));
    OpenAddress(program, url);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StreamOf(panel, url) != nullptr; }, kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();

    // Both wished songs are kept, each in a file of its own; the others are not recorded.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = StreamOf(panel, url);
            return stream && stream->GetCurrentSong().GetTitle() == u"After" && !stream->IsRecording();
        },
        kWaitMs));
    QStringList files = kvtest::RecordedFiles();
    files.sort();
    ASSERT_EQ(files.size(), 2) << files.join('\n').toStdString();
    EXPECT_TRUE(files.filter("Back In Black").size() == 1) << files.join('\n').toStdString();
    EXPECT_TRUE(files.filter("Song Two").size() == 1) << files.join('\n').toStdString();
    for (const QString& file : files)
        EXPECT_GT(QFileInfo(file).size(), 10000) << file.toStdString();
}

TEST(KvStreamerAppWishes, AnArtistWishRecordsItsSongFromACatalogueStation)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);

    // Songs whose artist contains "wished" (case ignored), whatever their title.
    EnterInList(program, scheduling::ID_REC_WISH_LIST, {{QStringLiteral("wished"), QString()}});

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
    // The song list names the station as the catalogue has it, not as its stream names itself (a source that
    // gives no name is "no name" to Icecast's listeners).
    ASSERT_NE(panel->GetCurrentStream()->GetStreamName(), station.m_name);
    CSongPlayingListCtrl* songs = panel->GetSongList();
    const auto songRow = [&] {
        for (int row = 0; row < songs->GetItemCount(); ++row)
            if (songs->GetItemText(row, CSongPlayingListCtrl::kColArtist) == u"Wished Band")
                return row;
        return -1;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return songRow() >= 0; }));
    EXPECT_EQ(songs->GetItemText(songRow(), CSongPlayingListCtrl::kColName), station.m_name);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && !panel->GetCurrentStream()->IsRecording(); }, 60000));
    const QStringList files = kvtest::RecordedFiles();
    ASSERT_EQ(files.size(), 1) << files.join('\n').toStdString();
    EXPECT_TRUE(files[0].contains("Hit")) << files[0].toStdString();
    EXPECT_GT(QFileInfo(files[0]).size(), 10000);
}

TEST(KvStreamerAppWishes, AnActivatingWishBringsItsStationToTheFrontAndRecordsNothing)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    EnterInList(program, scheduling::ID_REC_WISH_LIST, {{QStringLiteral("Front Band"), QString(), 1}});

    // The station plays first; a file opened after it is the current stream when the wished song comes.
    const QString url = QString::fromStdString(server->Url("/front.mp3"));
    ASSERT_TRUE(server->StartToneStation(
        "/front.mp3", "MP3", {{440, "Tone", "Plain"}, {550, "Front Band", "Bring Me"}, {660, "Tone", "After"}}, 20));
    OpenAddress(program, url);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = StreamOf(panel, url);
            return stream && stream->IsPlayingNow();
        },
        kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    const QString file = QDir::homePath() + QStringLiteral("/beside.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(file, 60, false));
    CSong song;
    song.SetFilePath(file);
    ASSERT_TRUE(panel->PlaySong(song, true));
    ASSERT_TRUE(dynamic_cast<CLocalStream*>(panel->GetCurrentStream()));
    ASSERT_EQ(StreamOf(panel, url)->GetCurrentSong().GetTitle(), "Plain") << "the wished song came too early";

    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() == StreamOf(panel, url); }, kWaitMs));
    EXPECT_EQ(panel->GetCurrentStream()->GetCurrentSong().GetTitle(), "Bring Me");
    EXPECT_FALSE(panel->GetCurrentStream()->IsRecording());
    EXPECT_EQ(kvtest::RecordedFiles(), QStringList{file});
}

TEST(KvStreamerAppWishes, AnExcludedTitleNeverBecomesASongNorAFile)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);

    // A title alone: whoever sings it.
    EnterInList(program, scheduling::ID_EDIT_EXCLUDEDTAGSLIST, {{QString(), QStringLiteral("secret")}});

    ASSERT_TRUE(server->StartToneStation(
        "/exclude.mp3", "MP3",
        {{440, "Tone", "First"}, {550, "Hidden Act", "Secret"}, {660, "Tone", "Last"}, {770, "Tone", "Tail"}}, 8));
    ASSERT_TRUE(server->WaitForMount("/exclude.mp3"));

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
        kWaitMs))
        << titles.join(", ").toStdString() << "\n"
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_FALSE(titles.contains("Secret")) << titles.join(", ").toStdString();
    panel->CloseAllStreams();
    for (const QString& file : kvtest::RecordedFiles())
        EXPECT_FALSE(file.contains("Secret") || file.contains("Hidden")) << file.toStdString();
    EXPECT_FALSE(kvtest::RecordedFiles().isEmpty());
}
