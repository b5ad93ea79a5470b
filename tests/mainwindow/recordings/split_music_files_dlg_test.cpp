// The track splitter window on a real MP3 with the TXT track list written beside it while recording: loading,
// marking at frame headers, cutting, and closing with marked songs left.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/recordings/split_files_list_ctrl.h"
#include "mainwindow/recordings/split_music_files_dlg.h"
#include "media/song.h"
#include "recording/split_file.h"
#include "recording/split_meta_data_file_txt.h"
#include "tests/support/prompt_log.h"
#include "tests/support/test_mp3.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

class SplitMusicFilesDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        m_prompts = std::make_shared<kvtest::CPromptLog>();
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
    EXPECT_FALSE(dlg.SetMarkAt(true, 0, 0.0));
    EXPECT_EQ(m_prompts->m_texts, QStringList{Text("L_MESS_NOTHING_SELECTED")});

    list.SelectItem(0);
    ASSERT_TRUE(dlg.SetMarkAt(true, 1, 0.0));
    ASSERT_TRUE(dlg.SetMarkAt(false, 20'001, 1.0));
    const CSplitFile& entry = *list.GetEntry(0);
    EXPECT_GT(entry.m_start.m_framePosition, 1);
    EXPECT_GT(entry.m_end.m_framePosition, 20'001);
    EXPECT_LT(entry.m_end.m_framePosition, 20'001 + 2 * 418);
    EXPECT_EQ(list.GetCellTextColor(0, 0), CSplitFilesListCtrl::kMarkedColor);

    // A marked entry not cut yet: closing asks, and No keeps the window.
    EXPECT_FALSE(dlg.CanClose());
    EXPECT_EQ(m_prompts->m_texts.last(), Text("L_MESS_SPLIT_CLOSE"));

    dlg.SplitAsMp3();
    const QString song = m_dir.filePath("Band - One.mp3");
    ASSERT_TRUE(QFileInfo(song).isFile());
    // The song's audio bytes follow the tag written into it.
    QFile source(m_mp3);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray range = source.readAll().mid(entry.m_start.m_framePosition,
                                                  entry.m_end.m_framePosition - entry.m_start.m_framePosition);
    QFile cut(song);
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cut.readAll().endsWith(range));
    EXPECT_EQ(list.GetItemText(0, 4), Text("L_MESS_SPLIT_FILE_CREATED"));
    EXPECT_TRUE(dlg.CanClose());

    // The cut row deleted, an end past the last frame ends the next song with the file.
    ASSERT_TRUE(list.OnCommand(CSplitFilesListCtrl::ID_DELETE));
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SelectItem(0);
    ASSERT_TRUE(dlg.SetMarkAt(false, QFileInfo(m_mp3).size() - 3, 2.0));
    EXPECT_EQ(list.GetEntry(0)->m_end.m_framePosition, QFileInfo(m_mp3).size());

    ASSERT_TRUE(dlg.SaveCue());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("rec.cue")));
}
