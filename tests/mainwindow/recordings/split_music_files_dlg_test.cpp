// The track splitter window on a real MP3 with the TXT track list written beside it while recording: loading,
// marking at frame headers, cutting, and closing with marked songs left.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/recordings/split_files_list_ctrl.h"
#include "mainwindow/recordings/split_music_files_dlg.h"
#include "media/song.h"
#include "recording/split_file.h"
#include "recording/split_meta_data_file_txt.h"
#include "platform/audio/audio_engine.h"
#include "recording/mp3_cutter.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/support/test_mp3.h"
#include "uiframework/widget_ids.h"

namespace {

// Expected prompts and cell texts go through the same language lookup as the program, so the tests
// compare keys rather than one language's wording.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Gives each test its own folder with rec.mp3 and rec.mp3.txt, which names two songs, and collects
// the prompts in a log instead of showing them.
class SplitMusicFilesDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        // Done before the first ASSERT: GoogleTest runs TearDown even after a fatal failure in
        // SetUp, and it needs m_previous to put the earlier prompts back.
        m_previous = SetUserPrompts(m_prompts);
        m_mp3 = m_dir.filePath("rec.mp3");
        QString error;
        ASSERT_TRUE(kvtest::MakeTestMp3(m_mp3, 2, false, &error)) << error.toStdString();
        CTrackListState state;
        CSplitMetaDataFileTXT writer;
        for (const char* title : {"One", "Two"}) {
            CSong song;
            song.SetArtist("Band");
            song.SetTitle(title);
            // The list's name is the whole MP3 name plus ".txt". OpenFile gets only the MP3's path
            // and has to find the list from it.
            ASSERT_TRUE(writer.Write(m_mp3 + ".txt", song, 1.0, state));
        }
    }
    void TearDown() override { SetUserPrompts(m_previous); }

    QTemporaryDir m_dir;
    QString m_mp3;
    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    std::shared_ptr<IUserPrompts> m_previous;
};

} // namespace

TEST_F(SplitMusicFilesDlg, OpensAnMp3WithItsTrackListAndRefusesOtherFiles)
{
    CSplitMusicFilesDlg dlg;
    EXPECT_FALSE(dlg.OpenFile(m_mp3 + ".txt"));
    EXPECT_EQ(m_prompts->m_texts, QStringList{Text("L_MESS_FILE_TYPE")});

    ASSERT_TRUE(dlg.OpenFile(m_mp3));
    EXPECT_EQ(dlg.windowTitle(), m_mp3);
    // The list object outlives a second OpenFile, so this reference also serves the check on the
    // upper-case file, where the two old rows must have gone.
    CSplitFilesListCtrl& list = *dlg.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "Band - Two");
    EXPECT_EQ(list.GetCellTextColor(0, 0), CSplitFilesListCtrl::kUnmarkedColor);

    // An upper-case name is an MP3 too; without a track list the list starts empty.
    const QString upper = m_dir.filePath("X.MP3");
    ASSERT_TRUE(QFile::copy(m_mp3, upper));
    ASSERT_TRUE(dlg.OpenFile(upper));
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(SplitMusicFilesDlg, MarkedEntriesAreCutAndClosingAsksWhileSomeAreLeft)
{
    CSplitMusicFilesDlg dlg;
    ASSERT_TRUE(dlg.OpenFile(m_mp3));
    CSplitFilesListCtrl& list = *dlg.GetList();
    // Opening a file selects no row, so there is no song to mark: the call fails with a prompt.
    EXPECT_FALSE(dlg.SetMarkAt(true, 0, 0.0));
    EXPECT_EQ(m_prompts->m_texts, QStringList{Text("L_MESS_NOTHING_SELECTED")});

    list.SelectItem(0);
    // Byte 1 lies just past the start of this untagged file, so the mark has to move forward to a
    // later frame header.
    ASSERT_TRUE(dlg.SetMarkAt(true, 1, 0.0));
    ASSERT_TRUE(dlg.SetMarkAt(false, 20'001, 1.0));
    const CSplitFile& entry = *list.GetEntry(0);
    EXPECT_GT(entry.m_start.m_framePosition, 1);
    EXPECT_GT(entry.m_end.m_framePosition, 20'001);
    // The end may move on by less than two frames of at most 418 bytes: from 20,001 it must stay
    // below 20,837.
    EXPECT_LT(entry.m_end.m_framePosition, 20'001 + 2 * 418);
    EXPECT_EQ(list.GetCellTextColor(0, 0), CSplitFilesListCtrl::kMarkedColor);

    // A marked entry not cut yet: closing asks, and No keeps the window.
    EXPECT_FALSE(dlg.CanClose());
    // The log still holds the earlier "nothing selected" text, so only the newest entry is
    // compared.
    EXPECT_EQ(m_prompts->m_texts.last(), Text("L_MESS_SPLIT_CLOSE"));

    dlg.SplitAsMp3();
    const QString song = m_dir.filePath("Band - One.mp3");
    ASSERT_TRUE(QFileInfo(song).isFile());
    // The song's audio bytes follow the tag written into it.
    QFile source(m_mp3);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The end mark is the first byte not copied, so the length is end minus start. The range is
    // read before the row is deleted, while entry still stands for the first song.
    const QByteArray range = source.readAll().mid(entry.m_start.m_framePosition,
                                                  entry.m_end.m_framePosition - entry.m_start.m_framePosition);
    QFile cut(song);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cut.readAll().endsWith(range));
    EXPECT_EQ(list.GetItemText(0, 4), Text("L_MESS_SPLIT_FILE_CREATED"));
    // The second song is still uncut but was never marked, so it doesn't hold the window open.
    EXPECT_TRUE(dlg.CanClose());

    // The cut row deleted, an end past the last frame ends the next song with the file.
    ASSERT_TRUE(list.OnCommand(CSplitFilesListCtrl::ID_DELETE));
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SelectItem(0);
    // Row 0 is now "Band - Two". A frame header takes four bytes, so none fits in the last three
    // and the mark falls on the file size.
    ASSERT_TRUE(dlg.SetMarkAt(false, QFileInfo(m_mp3).size() - 3, 2.0));
    EXPECT_EQ(list.GetEntry(0)->m_end.m_framePosition, QFileInfo(m_mp3).size());

    ASSERT_TRUE(dlg.SaveCue());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("rec.cue")));
}

namespace {

// Seconds of the sound played so far.
double PlayedSeconds(CSplitMusicFilesDlg& dlg)
{
    CLocalStream* stream = dlg.GetStream();
    // Without a stream the result is -1, so a wait for "at least this many seconds" can't succeed
    // once playing has stopped.
    return stream ? stream->Bytes2Seconds(stream->GetPosition(audio::POS_BYTE)) : -1.0;
}

// Play, Stop, Set Start and Set End, enabled or not.
std::vector<bool> Buttons(CSplitMusicFilesDlg& dlg)
{
    std::vector<bool> enabled;
    for (const int id : {CSplitMusicFilesDlg::IDC_BUTT_PLAY, CSplitMusicFilesDlg::IDC_BUTT_STOP,
                         CSplitMusicFilesDlg::IDC_BUTT_EDIT_SET_START, CSplitMusicFilesDlg::IDC_BUTT_EDIT_SET_END})
        enabled.push_back(GetDlgItem(&dlg, id)->isEnabled());
    return enabled;
}

} // namespace

TEST_F(SplitMusicFilesDlg, MarksSetWhilePlayingLieAtTheFrameBeingHeard)
{
    audio::Init(audio::DEVICE_NOSOUND, 44100, 0);
    // 128 kbps CBR after an ID3v2 tag: 16,000 bytes a second from the first frame, 417 or 418 bytes a frame.
    const QString mp3 = m_dir.filePath("cbr.mp3");
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(mp3, 8, true, &error)) << error.toStdString();
    // A second cutter, independent of the window's, supplies the frame positions that the marks
    // are checked against.
    CMp3Cutter cutter;
    ASSERT_TRUE(cutter.Open(mp3));
    const std::int64_t audioStart = cutter.FindFrameAt(0);
    ASSERT_GT(audioStart, 0) << "after the tag";
    constexpr double kBytesPerSecond = 16000;
    // 836 bytes, about 0.05 seconds at 16,000 bytes a second: the slack for rounding a heard
    // position to a frame.
    constexpr std::int64_t kTwoFrames = 2 * 418;

    CSplitMusicFilesDlg dlg;
    ASSERT_TRUE(dlg.OpenFile(mp3));
    EXPECT_EQ(Buttons(dlg), std::vector<bool>({true, false, false, false}));
    dlg.AddEntry("Band - Song");
    CSplitFilesListCtrl& list = *dlg.GetList();
    list.SelectItem(0);
    ASSERT_TRUE(dlg.Play());
    EXPECT_EQ(Buttons(dlg), std::vector<bool>({false, true, true, true}));
    EXPECT_TRUE(dlg.GetInfoText().startsWith("MP3, 44100Hz, 12")) << dlg.GetInfoText().toStdString();
    EXPECT_TRUE(dlg.GetInfoText().contains(" kbps, Stereo; ")) << dlg.GetInfoText().toStdString();
    EXPECT_EQ(dlg.GetLengthText(), "00:00:08");
    // This rate counts decoded sound, not the 16,000 MP3 bytes a second used for the marks; mixing
    // the two would misplace every seek.
    EXPECT_NEAR(double(dlg.GetBytesPerSecond()), double(dlg.GetStream()->Seconds2Bytes(1.0)), 100.0)
        << "of the decoded sound the slider seeks in";
    EXPECT_EQ(static_cast<QSlider*>(GetDlgItem(&dlg, CSplitMusicFilesDlg::IDC_POSITION_SLIDER))->maximum(), 8);

    for (const double at : {1.2, 2.5}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlayedSeconds(dlg) >= at; }, 10000));
        // The pass at 1.2 seconds sets the start and the one at 2.5 the end, both on the same
        // selected row.
        const bool start = at < 2;
        // Sound plays on while SetMark runs, so the positions read before and after it bracket the
        // moment marked.
        const double before = PlayedSeconds(dlg);
        ASSERT_TRUE(dlg.SetMark(start));
        const double after = PlayedSeconds(dlg);
        const CSplitFile& entry = *list.GetEntry(0);
        const std::int64_t mark = start ? entry.m_start.m_framePosition : entry.m_end.m_framePosition;
        // Searching from a frame header returns that same offset; from anywhere else it would
        // return a different one.
        EXPECT_EQ(cutter.FindFrameAt(mark), mark) << "on a frame header";
        // With before at 1.2 seconds, the mark may lie no earlier than 19,200 - 836 = 18,364 bytes
        // after the first frame.
        EXPECT_GE(mark, audioStart + std::int64_t(before * kBytesPerSecond) - kTwoFrames);
        EXPECT_LE(mark, audioStart + std::int64_t(after * kBytesPerSecond) + kTwoFrames);
        EXPECT_NEAR(start ? entry.m_start.m_time : entry.m_end.m_time, before, after - before + 0.05);
    }

    // Called directly, so the position text is current without waiting for a tick. Whole seconds
    // are shown: 2.5 reads as 00:00:02.
    dlg.OnTimer();
    EXPECT_EQ(dlg.GetPositionText(), "00:00:02");
    // About two of the eight seconds remain after this seek, so the end arrives well within the
    // ten-second wait below.
    dlg.SeekToSecond(6);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlayedSeconds(dlg) >= 6.0; }, 5000));
    // The end of the file stops playing, as Stop does.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return dlg.GetStream() == nullptr; }, 10000));
    EXPECT_EQ(Buttons(dlg), std::vector<bool>({true, false, false, false}));
    EXPECT_EQ(static_cast<QSlider*>(GetDlgItem(&dlg, CSplitMusicFilesDlg::IDC_POSITION_SLIDER))->maximum(), 0);
    // The row is still selected, so the refusal comes from the missing stream alone.
    EXPECT_FALSE(dlg.SetMark(true)) << "nothing plays";
    audio::Free();
}
