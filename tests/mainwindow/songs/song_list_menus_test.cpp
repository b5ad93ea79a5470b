// The song lists' item menus: what the menu offers as it shows, the artist page from the settings' site, "Play "
// handing the parent a copy, a recorded history row's "Properties..." writing tags TagLib reads back and its
// "Delete" moving the file to the trash, the library's Last.fm artist station, and the lists check.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/service_hosts.h"
#include "media/song_history.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/support/radio_database.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_mp3.h"
#include "uiframework/base_dlg.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

namespace {

// The lists' parent window (what the program does with their messages is tested through the real program in
// song_lists_program_test.cpp).
class CParentDlg : public CBaseDlg
{
public:
    CParentDlg()
        : CBaseDlg(0)
    {
    }
};

// Each song gets the same title, so the tests tell rows apart by artist. The path stays empty for
// songs that have no file.
CSong Song(const QString& artist, int state, const QString& path = {})
{
    CSong song;
    song.SetArtist(artist);
    song.SetTitle(QStringLiteral("Title"));
    song.SetFilePath(path);
    song.MakeSongID();
    song.SetState(state);
    return song;
}

// The playing list with the main panel replaced by a list of the stations it was handed.
class CStartingList : public CSongPlayingListCtrl
{
public:
    using CSongPlayingListCtrl::CSongPlayingListCtrl;
    using CSongPlayingListCtrl::StartArtistStation;
    // Addresses of the stations asked for, in the order of the calls.
    QStringList m_started;

protected:
    bool StartStation(const CStation& station) override
    {
        m_started << station.GetFirstURL();
        // Tells the caller that the station was started, though nothing plays.
        return true;
    }
};

// Keeps a history list and a playing list under one parent and replaces the prompts with a log,
// which records each text and answers with m_answer instead of opening a window. The prompts and
// the song history are shared by the whole process, so SetUp and TearDown both have to put them in
// order.
class SongListMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousPrompts = SetUserPrompts(m_prompts);
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        // Songs left by an earlier test would shift the rows and counts that these tests rely on.
        GetSongHistory().DeleteArrayElements();
        m_history = new CSongHistoryListCtrl(&m_parent);
        m_playing = new CSongPlayingListCtrl(&m_parent);
        m_history->SetUp();
        m_playing->SetUp();
    }
    void TearDown() override
    {
        // The rows go before the songs they show, so the list never shows a song that is already
        // deleted.
        m_history->DeleteAllItems();
        GetSongHistory().DeleteArrayElements();
        SetUserPrompts(m_previousPrompts);
        // Station services set up by a test with its own database must not carry over into the
        // next test.
        stations::ResetStationServices();
    }
    // A song of the history, shown in its list.
    void AddHistory(const CSong& song)
    {
        // The history takes a heap copy and keeps the pointer, so the caller's song may be a
        // temporary. The list does not follow by itself, hence the refill after it.
        GetSongHistory().Add(new CSong(song));
        m_history->RefillHistory();
    }

    CParentDlg m_parent;
    CSongHistoryListCtrl* m_history = nullptr;
    CSongPlayingListCtrl* m_playing = nullptr;
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

TEST_F(SongListMenus, RecordIsTheGreyedDefaultWithoutAnOpenStreamAndClearEmptiesTheList)
{
    // The null stream is what leaves Record greyed further down, even though the song is marked as
    // playing.
    m_playing->AddSong(nullptr, Song(QStringLiteral("Abba"), media::kSongPlaying));
    QMenu bar;
    ASSERT_TRUE(LoadMenuResource(CSongPlayingListCtrl::kItemMenu, bar));
    QMenu* menu = GetSubMenu(bar, 0);
    ASSERT_TRUE(menu);
    // The row is selected first, because the popup is prepared for the selected song.
    m_playing->SelectItem(0);
    m_playing->OnInitItemMenuPopup(*menu, 0, false);
    const QList<QAction*> actions = menu->actions();
    EXPECT_EQ(actions.front()->text(), QStringLiteral("Record This Song"));
    EXPECT_EQ(menu->defaultAction(), actions.front());
    EXPECT_FALSE(actions.front()->isEnabled());
    // Counted from the end, so the separator and Clear are found however many entries come before
    // them.
    EXPECT_TRUE(actions.at(actions.size() - 2)->isSeparator());
    EXPECT_EQ(GetActionCommandId(actions.back()), win::UINT(CSongPlayingListCtrl::IDC_BUTT_CLEAR));
    EXPECT_EQ(actions.back()->text(), QStringLiteral("Clear"));
    EXPECT_TRUE(m_playing->OnCommand(CSongPlayingListCtrl::IDC_BUTT_CLEAR));
    EXPECT_EQ(m_playing->GetItemCount(), 0);

    // Recorded history rows have their own menu; clearing the history list keeps the history.
    AddHistory(Song(QStringLiteral("A"), media::kSongFinished));
    AddHistory(Song(QStringLiteral("B"), media::kSongRecorded));
    // The song added last is in row 0, so this row is B, the recorded one, and row 1 is A, which
    // only finished and gets the ordinary menu.
    EXPECT_EQ(m_history->GetItemMenuId(0, 0, -1), CSongHistoryListCtrl::kRecordedItemMenu);
    EXPECT_EQ(m_history->GetItemMenuId(1, 0, -1), CSongPlayingListCtrl::kItemMenu);
    EXPECT_TRUE(m_history->OnCommand(CSongPlayingListCtrl::ID_S_CLEARHISTORYLIST));
    EXPECT_EQ(m_history->GetItemCount(), 0);
    EXPECT_EQ(GetSongHistory().GetSize(), 2);
}

TEST_F(SongListMenus, ArtistPageComesFromTheSiteSetting)
{
    // The setting ends in a slash, and the address expected below has no doubled one. Nothing is
    // fetched from it, as the page opener only notes the address.
    ASSERT_TRUE(media::SetServiceSetting(media::kArtistInfoHost, QStringLiteral("http://127.0.0.1:9/music/")));
    QStringList opened;
    // The opener is shared by all lists and this one refers to a local variable, so the old one is
    // put back at the end of the test.
    const CSongPlayingListCtrl::PageOpener before =
        CSongPlayingListCtrl::SetPageOpener([&](const QString& url) { opened << url; });
    AddHistory(Song(QStringLiteral("Simon & Garfunkel"), media::kSongRecorded, QStringLiteral("/music/a.mp3")));
    m_history->SelectItem(0);
    EXPECT_TRUE(m_history->OnCommand(CSongPlayingListCtrl::ID_ARTIST_INFO));
    // The ampersand is dropped and each space becomes a plus. The two spaces around the "&"
    // therefore end up side by side as "++".
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:9/music/artist/Simon++Garfunkel")});
    CSongPlayingListCtrl::SetPageOpener(before);
}

TEST_F(SongListMenus, PropertiesOfARecordedRowWriteTheFilesTags)
{
    const QString path = kvtest::CurrentHome() + QStringLiteral("/recorded.mp3");
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(path, 1, false, &error)) << error.toStdString();
    AddHistory(Song(QStringLiteral("Before"), media::kSongRecorded, path));
    m_history->SelectItem(0);
    // The editor is modal and runs inside OnCommand, so only a timer started beforehand can fill
    // it in. It keeps firing and does nothing until the editor is the active window.
    QTimer editor;
    QObject::connect(&editor, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CMediaTagsDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        qobject_cast<QLineEdit*>(GetDlgItem(dialog, CMediaTagsDlg::kArtistId))->setText(QStringLiteral("Кино"));
        qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId))->click();
    });
    editor.start(50);
    EXPECT_TRUE(m_history->OnCommand(CSongPlayingListCtrl::ID_PROPERTIES));
    // Stopped as soon as the command returns, so that it cannot act on a later dialog.
    editor.stop();
    // Opened only after the command has returned, so TagLib reads what is on disk. The new artist
    // must then be in three places: the file, the row and the song kept in the history.
    TagLib::MPEG::File mp3(QFile::encodeName(path).constData());
    ASSERT_TRUE(mp3.ID3v2Tag());
    EXPECT_EQ(QString::fromStdWString(mp3.ID3v2Tag()->artist().toWString()), QStringLiteral("Кино"));
    EXPECT_EQ(m_history->GetItemText(0, CSongHistoryListCtrl::kHColArtist), QStringLiteral("Кино"));
    EXPECT_EQ(GetSongHistory().GetAt(0)->GetArtist(), QStringLiteral("Кино"));
}

TEST_F(SongListMenus, DeleteMovesARecordingToTheTrashOnlyAfterYes)
{
    const QString path = kvtest::CurrentHome() + QStringLiteral("/Music/recorded.mp3");
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(path, 1, false, &error)) << error.toStdString();
    AddHistory(Song(QStringLiteral("Kept"), media::kSongFinished));
    AddHistory(Song(QStringLiteral("Recorded"), media::kSongRecorded, path));
    // A fatal check, since the wrong song in row 0 would make the rest of the test delete the
    // wrong entry.
    ASSERT_EQ(m_history->GetItemText(0, CSongHistoryListCtrl::kHColArtist), QStringLiteral("Recorded"));
    m_history->SelectItem(0);

    // After No the file and both rows stay, and the one question asked must name the file
    // concerned.
    m_prompts->m_answer = kAnswerNo;
    EXPECT_TRUE(m_history->OnCommand(CSongPlayingListCtrl::ID_DELETE));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(m_history->GetItemCount(), 2);
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    EXPECT_TRUE(m_prompts->m_texts[0].contains(path));

    m_prompts->m_answer = kAnswerYes;
    // The row is still selected from before the No, so the command is simply given again.
    EXPECT_TRUE(m_history->OnCommand(CSongPlayingListCtrl::ID_DELETE));
    EXPECT_FALSE(QFile::exists(path));
    // This is the home trash folder of the freedesktop.org layout, here below the test's own home.
    // The file keeps its name there because nothing else by that name is in it.
    EXPECT_TRUE(QFile::exists(kvtest::CurrentHome() + QStringLiteral("/.local/share/Trash/files/recorded.mp3")))
        << "the recording can be had back";
    ASSERT_EQ(m_history->GetItemCount(), 1);
    EXPECT_EQ(m_history->GetItemText(0, CSongHistoryListCtrl::kHColArtist), QStringLiteral("Kept"));
    // The song has to leave the history too, or the next refill would bring its row back.
    ASSERT_EQ(GetSongHistory().GetSize(), 1);
    EXPECT_EQ(GetSongHistory().GetAt(0)->GetArtist(), QStringLiteral("Kept"));
}

TEST_F(SongListMenus, ArtistLastFmStartsTheLibrarysArtistStationOrSaysNotAvailable)
{
    // A fatal failure inside the helper only leaves the helper; this wrapper makes it end the test
    // as well. With no stations in the database, the first request below finds nothing to start.
    ASSERT_NO_FATAL_FAILURE(
        kvtest::UseEmptyRadioDatabase(kvtest::CurrentHome() + QStringLiteral("/radio_stations2.mdb")));

    CStartingList list(&m_parent);
    list.SetUp();
    list.StartArtistStation(QStringLiteral("Artist"));
    EXPECT_TRUE(list.m_started.isEmpty());
    EXPECT_EQ(m_prompts->m_texts, QStringList{QStringLiteral("Not available")});

    // Only the station whose address is exactly the artist station's, not the similar-artists one.
    for (const char* url : {"lastfm://artist/{0}/similarartists", "lastfm://artist/"}) {
        CStation station;
        station.m_name = QString::fromLatin1(url);
        station.SetURL(QString::fromLatin1(url));
        // Made from the station itself, so the name and address have to be set before it.
        station.m_id = MakeStationID(station);
        CStationsRecordSet set;
        ASSERT_TRUE(set.AddStation(station, false, false));
    }
    list.StartArtistStation(QStringLiteral("Artist"));
    EXPECT_EQ(list.m_started, QStringList{QStringLiteral("lastfm://artist/")});
    // Still the one text from the first request: the second found its station and added no "Not
    // available".
    EXPECT_EQ(m_prompts->m_texts.size(), 1);
}

TEST_F(SongListMenus, TheListsCheckNamesEveryListThatHoldsTheSongTyped)
{
    CKvStreamerApp app;
    // Set again once the app exists, so that the log is in use whatever prompts its constructor
    // may have put in place.
    SetUserPrompts(m_prompts);
    // Works for both kinds of list by taking the entry type from what GetAt returns. GetAt(0)
    // stands inside decltype and is never run, so an empty list does no harm. The list keeps the
    // pointer it is given.
    const auto add = [](auto& list, const char* artist) {
        auto* entry = new std::remove_reference_t<decltype(*list.GetAt(0))>;
        entry->m_artist = artist;
        list.Add(entry);
    };
    // These two functions supply the entries in place of stored lists, and returning true reports
    // a successful load. They run during the two Load calls below, while the locals they refer to
    // still exist.
    app.SetWishListSources(
        [&](CBaseWishList<CRecordingWish>& list) {
            // The prefix decides which list is named in the answer: <A> leads to the Activate Wish
            // List and <R> to the Recording Wish List. It takes no part in the match, as plain
            // "Band" is found.
            add(list, "<A>Band");
            add(list, "<R>Plain");
            return true;
        },
        [&](CBaseWishList<CExcludeTags>& list) {
            add(list, "Noise");
            return true;
        });
    ASSERT_TRUE(app.LoadWishList());
    ASSERT_TRUE(app.LoadExcludeList());

    // An entry matches when its artist occurs within the typed one: "The Plain Folk" contains
    // "Plain" and "White Noise" contains "Noise".
    const struct
    {
        const char* artist;
        const char* answer;
    } cases[] = {
        {"Band", "Exists in Activate Wish List"},
        {"The Plain Folk", "Exists in Recording Wish List"},
        {"White Noise", "Exists in Ignore List"},
        {"Nobody", "Not in any lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artist);
        // Cleared for each case, because the comparison below expects exactly one answer.
        m_prompts->m_texts.clear();
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CRecordingWishDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->GetArtistEdit()->setText(QString::fromLatin1(c.artist));
            // The entries carry no title, so a song typed with one is found by its artist alone.
            dialog->GetTitleEdit()->setText(QStringLiteral("Song"));
            qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId))->click();
        });
        typist.start(50);
        // Returns only after the timer has clicked OK in the modal dialog, by which time the
        // answer is in the log.
        EXPECT_TRUE(m_playing->OnCommand(CSongPlayingListCtrl::ID_CHECK_SONG_LISTS));
        typist.stop();
        EXPECT_EQ(m_prompts->m_texts, QStringList{QString::fromLatin1(c.answer)});
    }
}

// The playlist's "Properties" (no stream plays the file): the tags go to the file and the row shows them.
TEST_F(SongListMenus, PlaylistPropertiesWriteTheFileAndRefreshTheRow)
{
    const QString path = kvtest::CurrentHome() + QStringLiteral("/listed.mp3");
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(path, 1, false, &error)) << error.toStdString();
    // Declared before the list that holds its address, so it is destroyed after it.
    CSongMap map;
    CPlayListCtrl list(nullptr, &map);
    list.InitControl();
    list.AddFile(path);
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SelectItem(0);
    QTimer editor;
    QObject::connect(&editor, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CMediaTagsDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        qobject_cast<QLineEdit*>(GetDlgItem(dialog, CMediaTagsDlg::kTitleId))->setText(QStringLiteral("New title"));
        qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId))->click();
    });
    // Started before the command, which does not return until the modal editor has been closed by
    // this timer.
    editor.start(50);
    EXPECT_TRUE(list.OnCommand(CPlayListCtrl::ID_PROPERTIES));
    editor.stop();
    TagLib::MPEG::File mp3(QFile::encodeName(path).constData());
    ASSERT_TRUE(mp3.ID3v2Tag());
    EXPECT_EQ(QString::fromStdWString(mp3.ID3v2Tag()->title().toWString()), QStringLiteral("New title"));
    // Both the song behind the row and the text shown in column 1 must have changed; a new text in
    // the file alone would leave the playlist out of date.
    EXPECT_EQ(list.GetRowSong(0)->GetTitle(), QStringLiteral("New title"));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("New title"));
}

} // namespace
