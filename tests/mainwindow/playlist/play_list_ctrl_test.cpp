// The playlist view driven offscreen: filled from an M3U of real files, played to the end through local-file
// streams by a parent that does what the main panel does with a row, random picks that find nothing, the two
// choices kept in the settings, dropped files, and the playlist text window.
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "audio/playlist_file.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/playlist_dlg.h"
#include "mainwindow/playlist/song_map.h"
#include "media/song.h"
#include "media/songs.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"

namespace {

// The main panel's part: a row to play becomes a local-file stream on its song, and a song that ends moves the
// list on when Continuous Play is set.
class CPanel : public QWidget, public win::CMessageTarget
{
public:
    CPanel()
        : m_list(new CPlayListCtrl(this, &m_songs))
    {
        resize(640, 260);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        m_list->InitControl();
    }
    // The destructor body runs before any member is destroyed, so the message target is taken down
    // while the m_list and m_stream that WindowProc uses still exist.
    ~CPanel() override { DestroyTarget(); }

    CPlayListCtrl& List() { return *m_list; }

    QStringList m_asked;  // every song the list asked to play
    QStringList m_played; // those that played
    // Counts every end message, whether or not Continuous Play then moves the list on.
    int m_ends = 0;

protected:
    // The result is the list's answer to its request: 1 when the song plays, 0 when it could not
    // be opened. On 0 a random pick goes on to another row.
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        if (msg.message == CPlayListCtrl::UM_OPEN_WITH_CURRENT) {
            const auto* song = reinterpret_cast<const CSong*>(msg.wParam);
            // Noted before the attempt, so a song that fails to open is in m_asked but not in
            // m_played.
            m_asked << song->GetFileName();
            // The old stream is destroyed first. Assigning the new one directly would construct it
            // while the old one still existed.
            m_stream.reset();
            m_stream = std::make_unique<CLocalStream>();
            m_stream->SetCurrentSong(*song);
            // The panel passes its own handle, and the stream's end comes back to this WindowProc
            // as UM_STREAM_ENDED.
            if (!m_stream->Play(GetSafeHwnd(), true, false, false))
                return 0;
            m_played << song->GetFileName();
            return 1;
        }
        if (msg.message == StreamMsg::UM_STREAM_ENDED) {
            ++m_ends;
            // SelectNextSong leads back to the UM_OPEN_WITH_CURRENT branch above, so one started
            // row is enough to carry the list to its end.
            if (m_list->IsContinuous())
                m_list->SelectNextSong(0);
        }
        return 0;
    }

private:
    CSongMap m_songs;
    CPlayListCtrl* m_list;
    std::unique_ptr<CLocalStream> m_stream;
};

class PlayListCtrl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }
    // The services hold only a pointer to the fixture's settings. It is set before a test builds
    // its panel, and TearDown drops it before m_settings is destroyed.
    void SetUp() override { streams::GetStreamServices().settings = &m_settings; }
    void TearDown() override { streams::ResetStreamServices(); }

    // Has sox write a 0.4 second stereo sine into the test's folder and returns its full path. If
    // sox is missing or fails, the test is marked failed but the path is still returned.
    QString Tone(const QString& name, int hz)
    {
        const QString path = m_dir.filePath(name);
        QProcess sox;
        sox.start("sox", {"-n", "-r", "44100", "-c", "2", path, "synth", "0.4", "sine", QString::number(hz)});
        EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0);
        return path;
    }

    QTemporaryDir m_dir;
    CAppSettings m_settings;
};

TEST_F(PlayListCtrl, AnM3uPlaysToItsEndOneSongAfterAnother)
{
    QByteArray m3u = "#EXTM3U\n";
    QStringList names;
    // Makes "song 1.ogg" at 400 Hz up to "song 5.ogg" at 800 Hz. The playlist gets the bare names,
    // so reading it has to resolve them against its own folder; the path check on row 2 below
    // relies on that.
    for (int i = 1; i <= 5; ++i) {
        names << QStringLiteral("song %1.ogg").arg(i);
        Tone(names.back(), 300 + 100 * i);
        m3u += "#EXTINF:0,x\n" + names.back().toUtf8() + "\n";
    }
    QFile file(m_dir.filePath(QStringLiteral("list.m3u")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m3u);
    file.close();
    CSongs songs;
    ASSERT_TRUE(ReadM3uFile(file.fileName(), songs));

    // Without this the first end would only be counted, and m_played would stay at one song.
    m_settings.SetContinuousPlay(true);
    CPanel panel;
    panel.List().SetSongs(songs);
    panel.show();
    ASSERT_EQ(panel.List().GetItemCount(), 5);
    EXPECT_EQ(panel.List().GetItemText(2, 4), m_dir.filePath(names[2]));
    EXPECT_EQ(panel.List().GetColumnCount(), 5);

    ASSERT_TRUE(panel.List().PlayRow(0, 0));
    // The fifth entry appears when the last song starts, not when it ends, so row 4 is still the
    // current one in the checks below.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel.m_played.size() == 5; }, 20000))
        << panel.m_played.join(u'|').toStdString();
    EXPECT_EQ(panel.m_played, names);
    EXPECT_EQ(panel.List().GetCurrentRow(), 4);
    EXPECT_EQ(panel.List().GetCellTextColor(4, 0), CPlayListCtrl::kCurrentColor);
    EXPECT_NE(panel.List().GetCellTextColor(3, 0), CPlayListCtrl::kCurrentColor);
    panel.grab().save(kvtest::PicturePath("playlist_current_row.png"));
    // The last song ends: nothing follows it.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel.m_ends == 5; }, 10000));
    // A list that wrapped round to row 0 would have asked a sixth time.
    EXPECT_EQ(panel.m_asked.size(), 5);
}

TEST_F(PlayListCtrl, APathIsListedOnceAndItsSongIsShared)
{
    CPanel panel;
    const QString path = m_dir.filePath(QStringLiteral("missing.mp3"));
    panel.List().AddFile(path);
    panel.List().AddFile(path);
    ASSERT_EQ(panel.List().GetItemCount(), 1);
    CSong tagged;
    tagged.SetFilePath(path);
    tagged.SetArtist(QStringLiteral("Artist"));
    tagged.SetTitle(QStringLiteral("Title"));
    // The same path with tags adds no row, but the existing row takes the tags over: column 0 now
    // shows the artist.
    panel.List().AddSong(tagged);
    EXPECT_EQ(panel.List().GetItemCount(), 1);
    EXPECT_EQ(panel.List().GetItemText(0, 0), QStringLiteral("Artist"));
    EXPECT_EQ(panel.List().FindSong(tagged), 0);
    CSongs listed(false);
    panel.List().GetSongs(listed);
    ASSERT_EQ(listed.GetSize(), 1);
    EXPECT_EQ(listed[0]->GetFilePath(), path);
}

// A playlist file's songs are handed over: a new file's song becomes the shared one itself, a file the map knows
// keeps the map's song, a path twice gets one row, and the list read from the file is left empty.
TEST_F(PlayListCtrl, ASongListIsHandedOverWithoutCopies)
{
    CPanel panel;
    const QString known = m_dir.filePath(QStringLiteral("known.mp3"));
    panel.List().AddFile(known);
    CSong* shared = panel.List().GetRowSong(0);
    // Clearing removes the rows but not the map's song, which is why the same pointer is expected
    // again further down.
    panel.List().ClearList();

    const QString fresh = Tone(QStringLiteral("fresh.ogg"), 440);
    CSongs songs;
    // The second "fresh" is the duplicate, so three songs give two rows: fresh in row 0 and known
    // in row 1.
    for (const QString& path : {fresh, known, fresh}) {
        auto* song = new CSong;
        song->SetFilePath(path);
        songs.Add(song);
    }
    // Taken now because AddSongs empties the list.
    CSong* first = songs[0];
    panel.List().AddSongs(songs);
    EXPECT_EQ(songs.GetSize(), 0);
    ASSERT_EQ(panel.List().GetItemCount(), 2);
    EXPECT_EQ(panel.List().GetRowSong(0), first);
    // Only the path was set above, so the tags and the bitrate were read from the file during the
    // hand-over. This needs a real sound file, not just a name.
    EXPECT_TRUE(first->AreTagsRead());
    EXPECT_GT(first->GetBitrate(), 0);
    EXPECT_EQ(panel.List().GetRowSong(1), shared);
    EXPECT_EQ(panel.List().GetItemText(0, 4), fresh);

    // A list that owns nothing keeps its songs; the rows point at the map's.
    CSong other;
    other.SetFilePath(m_dir.filePath(QStringLiteral("other.mp3")));
    // The list must not own its entry, because "other" lives on the stack. For the same reason no
    // row may point at it: it is destroyed before the panel.
    CSongs borrowed(false);
    borrowed.Add(&other);
    panel.List().AddSongs(borrowed);
    EXPECT_EQ(borrowed.GetSize(), 1);
    ASSERT_EQ(panel.List().GetItemCount(), 3);
    EXPECT_NE(panel.List().GetRowSong(2), &other);
    EXPECT_EQ(panel.List().GetItemText(2, 4), other.GetFilePath());
}

TEST_F(PlayListCtrl, ARandomPickTriesEachRowOnceAndGivesUp)
{
    m_settings.SetRandomPlay(true);
    CPanel panel;
    for (int i = 0; i < 4; ++i)
        panel.List().AddFile(m_dir.filePath(QStringLiteral("gone %1.mp3").arg(i)));
    // None of the files exists, so each request is answered with 0 and the pick moves on until all
    // four rows have been tried.
    EXPECT_FALSE(panel.List().SelectNextSong(0));
    EXPECT_EQ(panel.m_asked.size(), 4);
    // A row asked twice would leave fewer than four names here, even if the total had been right.
    panel.m_asked.removeDuplicates();
    EXPECT_EQ(panel.m_asked.size(), 4);
    EXPECT_EQ(panel.List().GetCurrentRow(), -1);

    // The last row playing: random play too stops there.
    const QString tone = Tone(QStringLiteral("last.ogg"), 440);
    panel.List().AddFile(tone);
    ASSERT_TRUE(panel.List().PlayRow(4, 0));
    // PlayRow has just recorded its own request. After the clear, any entry would mean that one of
    // the other four rows was tried.
    panel.m_asked.clear();
    EXPECT_FALSE(panel.List().SelectNextSong(0));
    EXPECT_TRUE(panel.m_asked.isEmpty());
}

TEST_F(PlayListCtrl, RandomAndContinuousAreKeptApartAcrossARestart)
{
    m_settings.SetRandomPlay(false);
    m_settings.SetContinuousPlay(true);
    {
        CPanel panel;
        EXPECT_FALSE(panel.List().IsRandom());
        EXPECT_TRUE(panel.List().IsContinuous());
        // Each command flips its choice. Random goes from false to true; Continuous, flipped three
        // times, goes from true through false and true to false. The two end up different, so
        // values swapped in the settings would show.
        panel.List().OnCommand(CPlayListCtrl::ID_RANDOM_PLAY);
        EXPECT_TRUE(m_settings.IsModified());
        panel.List().OnCommand(CPlayListCtrl::ID_CONTINUOUS_PLAY);
        panel.List().OnCommand(CPlayListCtrl::ID_CONTINUOUS_PLAY);
        panel.List().OnCommand(CPlayListCtrl::ID_CONTINUOUS_PLAY);
    }
    ASSERT_TRUE(m_settings.Save());
    // A separate object loads what was saved, so the choices have to pass through the stored
    // settings and not through memory.
    CAppSettings restarted;
    restarted.Load();
    streams::GetStreamServices().settings = &restarted;
    CPanel panel;
    EXPECT_TRUE(panel.List().IsRandom());
    EXPECT_FALSE(panel.List().IsContinuous());
}

TEST_F(PlayListCtrl, DroppedFilesAreAdded)
{
    CPanel panel;
    QMimeData data;
    // The web address in the middle is not a local file and gets no row, so b.mp3 lands in row 1.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.mp3")), QUrl(QStringLiteral("http://x/y.mp3")),
                  QUrl::fromLocalFile(QStringLiteral("/music/b.mp3"))});
    CDD_OleDropTargetInfo info(nullptr, {}, &data);
    EXPECT_TRUE(panel.List().OnDragOver(info));
    EXPECT_TRUE(panel.List().OnDrop(info));
    ASSERT_EQ(panel.List().GetItemCount(), 2);
    EXPECT_EQ(panel.List().GetItemText(1, 4), QStringLiteral("/music/b.mp3"));
}

TEST(PlaylistDlg, ShowsTheTextLineByLine)
{
    CPlaylistDlg dialog;
    dialog.SetText(QStringLiteral("[playlist]\nFile1=http://a/\r\nTitle1=A\n"));
    // Bare line feeds become CR LF, while the pair already present after File1 is not doubled.
    EXPECT_EQ(dialog.GetText(), QStringLiteral("[playlist]\r\nFile1=http://a/\r\nTitle1=A\r\n"));
    dialog.show();
    // Three lines, each with its line end, plus the empty block after the last one make four.
    EXPECT_EQ(dialog.GetEdit()->document()->blockCount(), 4);
    EXPECT_TRUE(dialog.GetEdit()->isReadOnly());
}

} // namespace
