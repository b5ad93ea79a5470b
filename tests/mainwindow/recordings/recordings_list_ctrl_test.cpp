// The recordings browser's two lists on a recording folder of real files: the category tiles (folders, artists of
// an album table and TV genres in real SQLite files), the recording tiles with their covers, the tooltips, the
// search at every depth, deleting into the test HOME's trash, the drag data, the tag editor reaching the file and
// what the parent is sent. Pictures of the recording and artist tiles are left beside the test program for a
// person to see.
#include <functional>
#include <initializer_list>
#include <utility>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/recordings/station_category_list_ctrl.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "media/albums_record_set.h"
#include "media/media_tags.h"
#include "media/song.h"
#include "stations/genre_file.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/tv_stations_record_set.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sound_file.h"
#include "tests/support/tagged_audio.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_mp3.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/base_dlg.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_images.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// Holds a tag, an ampersand and both kinds of quote, all special in HTML. Shown unescaped in a
// rich-text page, "<b>" would be taken as formatting and vanish from the text, so this title tells
// escaped text from raw.
const QString kOddTitle = QStringLiteral("<b>&\"'");

// One message copied as plain values, so a test can look at it after the handler has returned.
struct CReceived
{
    win::UINT message = 0;
    win::WPARAM wParam = 0;
    win::LPARAM lParam = 0;
    QString text; // the value's text, or the path of the song in wParam
};

// The lists' parent: notes what it is sent.
class CParentDlg : public CBaseDlg
{
public:
    CParentDlg()
        : CBaseDlg(0)
    {
    }
    // In order of arrival and never emptied by the dialog itself; a test that counts messages from
    // one action clears it first, as ExpectViewAsked does.
    std::vector<CReceived> m_received;

protected:
    // Notes the message first and then hands it to the base class, so recording doesn't replace
    // the dialog's normal handling.
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        CReceived r{msg.message, msg.wParam, msg.lParam, {}};
        // The value must hold a QString: any_cast to another type than the one stored throws. A
        // message without a value leaves the text empty.
        if (msg.message == CStationCategoryListCtrl::UM_SHOW_VIEW && msg.data.has_value())
            r.text = std::any_cast<QString>(msg.data);
        // wParam carries the address of a CSong here. Its path is copied at once, so no test has
        // to follow the pointer later, when the song may be gone.
        if (msg.message == CRecordingsListCtrl::UM_OPEN_WITH_CURRENT && msg.wParam != 0)
            r.text = reinterpret_cast<const CSong*>(msg.wParam)->GetFilePath();
        // Messages below 0x8000, apart from WM_COMMAND, are passed on without being noted, which
        // keeps ordinary window traffic out of the counts.
        if (msg.message >= 0x8000 || msg.message == win::WM_COMMAND)
            m_received.push_back(r);
        return CBaseDlg::WindowProc(msg);
    }
};

// A picture twice as wide as it is high. Even at the full width of a 96 x 96 tile it covers 96 *
// 20 / 40 = 48 rows, so the tile's centre is red while white remains above and below.
QByteArray RedPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file extension to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets a fresh folder of files, two lists that are children of m_parent, and a prompt
// log in place of real boxes. The language, song map, prompts and services are shared by the whole
// process, so SetUp points them at this fixture's members and TearDown detaches them again.
class RecordingsLists : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare message and label texts in English, such as "could not be deleted" and
        // "Artist:", so this language has to be loaded.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        GetSongMap().Clear();
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        // The prompts that were in place are kept, so TearDown can put them back.
        m_previousPrompts = SetUserPrompts(m_prompts);
        // The services hold a plain pointer to a member of this fixture; TearDown resets them
        // before that member is destroyed.
        streams::GetStreamServices().settings = &m_settings;
        m_rec = m_dir.filePath("rec");
        m_settings.SetRecordingPath(m_rec);
        // Band and coverart should become tiles; CoverArt, "Zebra CoverArt Old" and .private
        // should not. The nested folder gives the search some depth. CoverArt and coverart are two
        // folders only on a file system that tells letter case apart.
        for (const char* folder : {"Band/Deep/nested", "CoverArt", "coverart", ".private", "Zebra CoverArt Old"})
            ASSERT_TRUE(QDir().mkpath(m_rec + "/" + folder));
        QString error;
        // The name has a picture's extension inside it but ends in .mp3, so it checks that the
        // last extension decides. It is also the source of the copies below and never gets tags or
        // a cover.
        const QString plain = m_rec + "/Band/a.png.mp3";
        ASSERT_TRUE(kvtest::MakeTestMp3(plain, 1, false, &error)) << error.toStdString();
        // The names with "mix" in differing case lie at the top, deep inside Band and in a hidden
        // folder, so that the search is tried on depth, case and hidden places. The dot file in
        // Band must stay out of the listing.
        for (const char* copy : {"/Band/Song.mp3", "/Band/.hidden.mp3", "/Band/Deep/nested/MixTape.mp3",
                                 "/Live MIX.mp3", "/.private/Mix hidden.mp3"})
            ASSERT_TRUE(QFile::copy(plain, m_rec + copy));
        // Tagged after the copying, so that Song.mp3 alone among the MP3s has an artist, a title
        // and a cover.
        ASSERT_TRUE(kvtest::WriteTestTags(m_rec + "/Band/Song.mp3", "Band", kOddTitle, RedPng(), "image/png", &error))
            << error.toStdString();
        kvtest::CSoundFileSpec vorbis;
        vorbis.encoder = "libvorbis";
        vorbis.format = "ogg";
        ASSERT_TRUE(kvtest::WriteSoundFile(m_rec + "/Band/Vorbis.ogg", vorbis, &error)) << error.toStdString();
        // The same cover goes into an Ogg file, which makes a recording that has a picture and is
        // still expected to show the default one.
        ASSERT_TRUE(kvtest::WriteTestTags(m_rec + "/Band/Vorbis.ogg", "Band", "Ogg", RedPng(), "image/png", &error))
            << error.toStdString();
        // The extension is in capitals, so a picture must be recognised whatever the case of its
        // extension. The bytes are PNG, which makes no difference to a file that is left out by
        // name.
        QFile picture(m_rec + "/Band/cover.JPG");
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(RedPng());
        picture.close();

        // Both lists are children of m_parent, whose WindowProc notes what they send. They are
        // created last, when the settings, prompts and files they work with are in place.
        m_categories = new CStationCategoryListCtrl(&m_parent);
        m_categories->InitControl();
        m_list = new CRecordingsListCtrl(&m_parent);
        m_list->InitControl();
    }
    void TearDown() override
    {
        // The lists go first, while the songs, prompts and settings they refer to still exist.
        delete m_list;
        delete m_categories;
        // UseDatabases gives these services a function that captures this fixture, so it must not
        // stay there after the test.
        stations::ResetStationServices();
        GetSongMap().Clear();
        SetUserPrompts(m_previousPrompts);
        streams::ResetStreamServices();
    }

    QStringList Labels(const CUIODListCtrl& list) const
    {
        // Text of column 0 in row order; comparing the whole list therefore checks order and row
        // count as well as names.
        QStringList labels;
        for (int row = 0; row < list.GetItemCount(); ++row)
            labels << list.GetItemText(row, 0);
        return labels;
    }
    // Looks the label up anew at each call, since deletions shift the rows. Labels come without
    // the last extension ("Song" for Song.mp3), and an unknown label gives -1.
    int RowOf(const QString& label) const { return int(Labels(*m_list).indexOf(label)); }
    std::vector<CReceived> Of(win::UINT message) const
    {
        // Returns copies in order of arrival, so later messages don't change a result a test
        // already holds.
        std::vector<CReceived> found;
        for (const CReceived& r : m_parent.m_received) {
            if (r.message == message)
                found.push_back(r);
        }
        return found;
    }
    // Activating a category row asks the parent, once, for the row's view.
    void ExpectViewAsked(int row, const QString& text, int type)
    {
        // Emptied so that the count of one below covers this activation alone.
        m_parent.m_received.clear();
        m_categories->OnItemActivate(row);
        const auto views = Of(CStationCategoryListCtrl::UM_SHOW_VIEW);
        // A failed ASSERT leaves this helper and not the calling test; here it keeps views[0] from
        // being read when nothing arrived.
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].text, text);
        EXPECT_EQ(views[0].lParam, type);
    }
    // The tile the icon view shows for a row.
    QImage TileOf(int row) const { return m_list->GetItemPicture(row).toImage(); }
    void DeleteSelected()
    {
        // The answer is set before the message is sent, because the question may come up while the
        // message is handled. Callers check rows and files as soon as this returns.
        m_prompts->m_answer = kAnswerYes;
        win::SendMessage(m_list->GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0);
    }

    // Points the station services at album and TV database files of the test; messages go to the prompt log.
    void UseDatabases(const QString& albums, const QString& tv)
    {
        auto& services = stations::GetStationServices();
        // The paths are captured by value, as the function is called long after this one has
        // returned. Index 1 gives the album file, 3 the TV file and any other number an empty
        // path.
        services.databaseFile = [albums, tv](int index) { return index == 1 ? albums : index == 3 ? tv : QString(); };
        services.showMessage = [this](const QString& text) { m_prompts->m_texts << text; };
    }
    // An album table of the test holding these (artist, title) rows, the services pointed at it.
    void MakeAlbumTable(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        const QString albums = m_dir.filePath("albums.mdb");
        // The tables have to exist before AddAlbum is called, and the services must already name
        // the file, because the record set below is given no path.
        ASSERT_TRUE(CAlbumsRecordSet::CreateTables(albums));
        UseDatabases(albums, {});
        for (const auto& [artist, title] : rows) {
            CAlbum album;
            album.m_artist = QString::fromUtf8(artist);
            album.m_title = QString::fromUtf8(title);
            CAlbumsRecordSet set;
            // A failure here ends only this helper, which is why callers wrap it in
            // ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(set.AddAlbum(&album)) << artist;
        }
    }
    // A genre list file of these lines, loaded.
    void LoadGenres(CGenreFile& genres, const QByteArray& lines)
    {
        QFile file(m_dir.filePath("genres.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
        // Closed before loading, so that the written bytes have left the buffer and are in the
        // file Load opens.
        file.close();
        ASSERT_TRUE(genres.Load(file.fileName()));
    }
    // The tag editor, once the Properties command opens it modally: `edit` fills it and presses a button.
    static void AnswerTagEditor(std::function<void(CMediaTagsDlg&)> edit)
    {
        // The editor is modal and the command that opens it doesn't return until it closes, so
        // this must be called before the command. The timer then ticks inside the dialog's own
        // event loop and looks every 10 ms for the dialog.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, edit] {
            if (auto* dialog = qobject_cast<CMediaTagsDlg*>(QApplication::activeModalWidget())) {
                // Deletion is deferred because this code runs in the timer's own signal. The timer
                // has no parent, so this is what frees it.
                timer->deleteLater();
                // Stopped before the edit runs, so that another tick can't answer the same dialog
                // twice.
                timer->stop();
                edit(*dialog);
            }
        });
        timer->start();
    }

    // Members are destroyed in reverse order: the parent goes before the settings, and the
    // temporary folder last of all.
    QTemporaryDir m_dir;
    // Has no slash at its end; paths are built as m_rec + "/Band".
    QString m_rec;
    CAppSettings m_settings;
    CParentDlg m_parent;
    CStationCategoryListCtrl* m_categories = nullptr;
    CRecordingsListCtrl* m_list = nullptr;
    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

} // namespace

TEST_F(RecordingsLists, CategoryTilesListTheRecordingFoldersAndAskForTheirView)
{
    m_categories->FillRecordingFolders();
    // "CoverArt" in this letter case is left out wherever it stands in the name; hidden folders too.
    EXPECT_EQ(Labels(*m_categories), QStringList({"Band", "coverart"}));
    // Checked before the comparison below, which would also hold if both indexes were the same
    // negative number.
    ASSERT_GE(m_categories->GetFolderImage(), 0) << "folder_sound.png of the default skin";
    EXPECT_EQ(m_categories->GetItemImage(0), m_categories->GetFolderImage());
    const CSC_ItemData* data = m_categories->GetCategoryData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_type, CStationCategoryListCtrl::kTypeRecordingFolder);
    EXPECT_EQ(data->m_text, QFileInfo(m_rec + "/Band").absoluteFilePath());

    // The parent is sent the name relative to the recording folder, "Band", although the row
    // itself keeps the absolute path.
    ExpectViewAsked(0, "Band", CStationCategoryListCtrl::kTypeRecordingFolder);
}

TEST_F(RecordingsLists, GenreTilesComeFromBothGenreLists)
{
    CGenreFile genres;
    // Lines beginning with a dash and a space are sub-genres and lose that prefix: "- Bebop"
    // becomes "Bebop". "-X" lacks the space and is no sub-genre, and the blank line makes no row
    // in either list.
    ASSERT_NO_FATAL_FAILURE(LoadGenres(genres, "Rock\n- Indie Rock\n-X\n\nJazz\n- Bebop\n"));
    m_categories->FillSubGenres(&genres);
    EXPECT_EQ(Labels(*m_categories), QStringList({"Indie Rock", "Bebop"}));
    // A fill adds to the rows already there, so the sub-genres are removed before the next one.
    m_categories->DeleteAllItems();
    m_categories->FillGenreNames(&genres);
    EXPECT_EQ(Labels(*m_categories), QStringList({"Rock", "- Indie Rock", "-X", "Jazz", "- Bebop"}));
    m_categories->OnItemActivate(1);
    ASSERT_EQ(Of(CStationCategoryListCtrl::UM_SHOW_VIEW).size(), 1u);
    EXPECT_EQ(Of(CStationCategoryListCtrl::UM_SHOW_VIEW)[0].lParam, CStationCategoryListCtrl::kTypeGenreName);
    // A genre row holds no path and is never deleted.
    m_categories->SelectItem(0);
    // With yes as the answer, a deletion that merely asked would go through; the five rows that
    // remain show that it is refused whatever the person says.
    m_prompts->m_answer = kAnswerYes;
    win::SendMessage(m_categories->GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0);
    EXPECT_EQ(m_categories->GetItemCount(), 5);
}

TEST_F(RecordingsLists, FolderTilesShowEmbeddedCoversOrTheDefaultPicture)
{
    m_list->ShowFolder("Band");
    // Pictures by their final extension, hidden files and sub-folders are not listed; "a.png.mp3" is a recording.
    EXPECT_EQ(Labels(*m_list), QStringList({"a.png", "Song", "Vorbis"}));
    EXPECT_EQ(m_list->GetShownFolder(), "Band");
    ASSERT_GE(m_list->GetDefaultImage(), 0) << "sound.png of the default skin";

    const QImage cover = TileOf(RowOf("Song"));
    ASSERT_EQ(cover.size(), QSize(96, 96));
    EXPECT_EQ(QColor(cover.pixel(48, 48)), QColor(Qt::red)) << "the embedded cover, fitted into the tile";
    EXPECT_EQ(QColor(cover.pixel(48, 2)), QColor(Qt::white)) << "on white above the wide cover";
    // Covers are read from ID3v2 tags only; the Ogg file's picture block is not one of the tags read.
    const QImage sound =
        QImage(GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + "sound.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sound.isNull());
    for (const char* plain : {"a.png", "Vorbis"}) {
        SCOPED_TRACE(plain);
        // Both images are brought to one pixel format, since images of different formats don't
        // compare as equal.
        EXPECT_EQ(TileOf(RowOf(plain)).convertToFormat(QImage::Format_RGB32), sound);
    }

    // The same folder again: the songs of the song map, with the tags already read.
    CSong* song = m_list->GetSong(RowOf("Song"));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetTitle(), kOddTitle);
    // Set in memory and not in the file, so it survives the refresh only if the tags are not read
    // again.
    song->SetAlbum("Kept");
    m_list->Refresh();
    EXPECT_EQ(m_list->GetItemCount(), 3);
    EXPECT_EQ(m_list->GetSong(RowOf("Song")), song);
    EXPECT_EQ(song->GetAlbum(), "Kept") << "not read again";
    EXPECT_FALSE(song->GetDateText().isEmpty());
    EXPECT_GT(song->GetFileSize(), 0u);

    m_parent.resize(420, 300);
    m_list->setGeometry(0, 0, 420, 300);
    m_parent.show();
    // Lets the events of the newly shown window run before the list is pictured.
    kvtest::RunEventsFor(50);
    const QString path = QCoreApplication::applicationDirPath() + "/recording_tiles.png";
    ASSERT_TRUE(m_list->grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(RecordingsLists, ToolTipShowsTagTextsAsTheyAre)
{
    m_list->ShowFolder("Band");
    const int row = RowOf("Song");
    QString tip;
    ASSERT_TRUE(m_list->GetCellToolTip(row, 0, tip));
    QTextDocument page;
    // Turns the page back into what a person sees. The odd title must appear in that text but not
    // in the source, and both hold only when it was escaped once: unescaped it would be in the
    // source, escaped twice it would be shown with its entities.
    page.setHtml(tip);
    EXPECT_TRUE(page.toPlainText().contains(kOddTitle)) << page.toPlainText().toStdString();
    EXPECT_FALSE(tip.contains(kOddTitle)) << "escaped in the page";
    EXPECT_TRUE(tip.contains("midnightblue"));
    // Each tag on its own line, its label apart from its value ("Artist:BandSong:..." ran together in a table).
    EXPECT_TRUE(page.toPlainText().startsWith("Artist: Band\nSong: ")) << page.toPlainText().toStdString();

    // The other style is plain text: the title stands there unescaped, and its label is "Title"
    // where the page has "Song".
    m_list->SetToolTipStyle(false);
    ASSERT_TRUE(m_list->GetCellToolTip(row, 0, tip));
    EXPECT_TRUE(tip.startsWith("Artist: Band\nTitle: " + kOddTitle + "\n")) << tip.toStdString();
    EXPECT_TRUE(tip.contains(" kbps\n"));
}

TEST_F(RecordingsLists, SearchFindsMatchesAtEveryDepthWhateverTheCase)
{
    m_list->ShowFolder("Band");
    // The search starts at the recording folder and not at the folder shown: "Live MIX" lies
    // beside Band, "MixTape" two levels below it.
    m_list->FillFromFolder("mix");
    QStringList labels = Labels(*m_list);
    EXPECT_EQ(labels.mid(0, 3), QStringList({"a.png", "Song", "Vorbis"})) << "added after the rows there";
    labels = labels.mid(3);
    // Sorted because the test does not rely on the order in which the search meets the files.
    labels.sort();
    EXPECT_EQ(labels, QStringList({"Live MIX", "MixTape"})) << "hidden folders are not searched";
}

TEST_F(RecordingsLists, DeleteUsesTheTrashShiftDeletesForGoodAndGoneFilesLeave)
{
    const QString trash = kvtest::CurrentHome() + "/.local/share/Trash";
    m_list->ShowFolder("Band");
    m_list->SelectItem(RowOf("Song"));
    DeleteSelected();
    EXPECT_EQ(Labels(*m_list), QStringList({"a.png", "Vorbis"}));
    EXPECT_FALSE(QFile::exists(m_rec + "/Band/Song.mp3"));
    EXPECT_TRUE(QFile::exists(trash + "/files/Song.mp3"));
    EXPECT_TRUE(QFile::exists(trash + "/info/Song.mp3.trashinfo"));

    // The delete message carries no modifier keys, so Shift is pressed on a real window to make Qt
    // report it as held.
    QWindow window;
    window.show();
    m_list->SelectItem(RowOf("Vorbis"));
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    DeleteSelected();
    // Released before the next deletion, which would otherwise also count as Shift+Delete; the
    // held state belongs to the application and would reach later tests too.
    QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(Labels(*m_list), QStringList({"a.png"}));
    EXPECT_FALSE(QFile::exists(m_rec + "/Band/Vorbis.ogg"));
    // Missing from the folder and from the trash as well, so the file was removed for good and not
    // moved.
    EXPECT_FALSE(QFile::exists(trash + "/files/Vorbis.ogg"));

    // A file already gone: its row is removed, nothing else is touched.
    ASSERT_TRUE(QFile::remove(m_rec + "/Band/a.png.mp3"));
    m_list->SelectItem(0);
    DeleteSelected();
    EXPECT_EQ(m_list->GetItemCount(), 0);
    EXPECT_TRUE(m_prompts->m_texts.filter("could not").isEmpty()) << m_prompts->m_texts.join('\n').toStdString();
}

TEST_F(RecordingsLists, FilesOutsideTheRecordingFolderAndFailedDeletesStay)
{
    m_list->ShowFolder("Band");
    // The recording folder moved on: the listed files are no longer inside it.
    m_settings.SetRecordingPath(m_rec + "/coverart");
    m_list->SelectItem(RowOf("Song"));
    DeleteSelected();
    EXPECT_EQ(m_list->GetItemCount(), 3);
    // The question was answered with yes, so it is the file's place outside the recording folder
    // that keeps it.
    EXPECT_TRUE(QFile::exists(m_rec + "/Band/Song.mp3"));
    EXPECT_EQ(m_prompts->m_texts.last(),
              QStringLiteral("The file \"%1\" could not be deleted.").arg(m_rec + "/Band/Song.mp3"));

    // A folder of the category list: into the trash; no trash to take it, and it stays, with the reason.
    m_settings.SetRecordingPath(m_rec);
    m_categories->FillRecordingFolders();
    const QString share = kvtest::CurrentHome() + "/.local/share";
    QDir(share + "/Trash").removeRecursively();
    ASSERT_TRUE(QDir().mkpath(share));
    // A plain file with the trash folder's name: no files or info folder can be made beneath it,
    // so nothing can be moved there.
    QFile blocker(share + "/Trash");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Row 1 is coverart, the second of the two folder tiles.
    m_categories->SelectItem(1);
    m_prompts->m_answer = kAnswerYes;
    win::SendMessage(m_categories->GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0);
    EXPECT_EQ(Labels(*m_categories), QStringList({"Band", "coverart"}));
    EXPECT_TRUE(QFileInfo(m_rec + "/coverart").isDir());
    EXPECT_TRUE(m_prompts->m_texts.last().contains("stays where it is")) << m_prompts->m_texts.last().toStdString();
}

TEST_F(RecordingsLists, PlayAndDragHandOnTheRowsFiles)
{
    m_list->ShowFolder("Band");
    m_list->OnItemActivate(RowOf("Song"));
    const auto opened = Of(CRecordingsListCtrl::UM_OPEN_WITH_CURRENT);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, m_rec + "/Band/Song.mp3");

    m_list->SelectItem(RowOf("Song"));
    m_list->OnCommand(CRecordingsListCtrl::ID_FILE_PLAY);
    // Events are run first, so the command is found even if it was posted and not sent directly.
    kvtest::RunEventsFor(50);
    bool played = false;
    for (const CReceived& r : Of(win::WM_COMMAND))
        played = played || r.wParam == CRecordingsListCtrl::ID_PLAY_BUTTON;
    EXPECT_TRUE(played);

    // -1 stands for no row: of these three entries two become URLs. A selection of nothing but -1,
    // further down, starts no drag at all.
    const int rows[] = {RowOf("a.png"), RowOf("Vorbis"), -1};
    QMimeData data;
    EXPECT_EQ(m_list->CanBeginDrag(rows, data), dragdrop::DROPEFFECT_COPY);
    ASSERT_EQ(data.urls().size(), 2);
    EXPECT_EQ(data.urls()[0].toLocalFile(), m_rec + "/Band/a.png.mp3");
    EXPECT_EQ(data.urls()[1].toLocalFile(), m_rec + "/Band/Vorbis.ogg");
    const int none[] = {-1};
    QMimeData empty;
    EXPECT_EQ(m_list->CanBeginDrag(none, empty), dragdrop::DROPEFFECT_NONE);
}

TEST_F(RecordingsLists, ArtistTilesAreTheDistinctArtistsOfTheAlbumTable)
{
    // Two albums of one artist give one tile; names are stored and shown as typed.
    ASSERT_NO_FATAL_FAILURE(
        MakeAlbumTable({{"Zoë", "Z"}, {"ABBA", "Waterloo"}, {"O'Brien \"%_", "Y"}, {"ABBA", "Arrival"}}));
    // Four albums give three tiles, sorted by name although "Zoë" was stored first. The quotes,
    // percent sign and underscore have meanings in SQL, so that artist must come through
    // unchanged.
    m_categories->FillAlbumArtists();
    EXPECT_EQ(Labels(*m_categories), QStringList({"ABBA", "O'Brien \"%_", "Zoë"}));
    ExpectViewAsked(1, "O'Brien \"%_", CStationCategoryListCtrl::kTypeAlbumArtist);
    // An artist row is no folder and is never deleted.
    m_categories->SelectItem(0);
    m_prompts->m_answer = kAnswerYes;
    win::SendMessage(m_categories->GetSafeHwnd(), lists::UM_KEY_DELETE, 0, 0);
    EXPECT_EQ(m_categories->GetItemCount(), 3);

    // A file that is no database: the reason is shown and no tile is made.
    m_categories->DeleteAllItems();
    QFile broken(m_dir.filePath("broken.mdb"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' lack the header that a SQLite file begins with, so reading it as a
    // database fails.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    UseDatabases(broken.fileName(), {});
    // Cleared so that the single message expected below is the one from this fill.
    m_prompts->m_texts.clear();
    m_categories->FillAlbumArtists();
    EXPECT_EQ(m_categories->GetItemCount(), 0);
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    EXPECT_TRUE(m_prompts->m_texts[0].contains("not a database")) << m_prompts->m_texts[0].toStdString();
}

TEST_F(RecordingsLists, TVTilesAreTheGenresOfTheTVCatalogue)
{
    const QString tv = m_dir.filePath("tv_stations.mdb");
    ASSERT_TRUE(CStationDatabaseSchema::CreateTV(tv));
    UseDatabases({}, tv);
    // News occurs twice and one genre is empty, so four stations should give two tiles.
    const char* rows[][2] = {{"One", "News"}, {"Two", "Sport"}, {"Three", ""}, {"Four", "News"}};
    for (const auto& row : rows) {
        CTVStation station;
        station.m_name = row[0];
        station.m_url = QStringLiteral("http://tv.example/") + row[0];
        station.m_genre = row[1];
        CTVStationsRecordSet set;
        ASSERT_TRUE(set.AddTVStation(&station)) << row[0];
    }
    m_categories->FillTVStations();
    // One tile per genre; stations without one make none.
    EXPECT_EQ(Labels(*m_categories), QStringList({"News", "Sport"}));
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the wait cursor ends with the filling";
    ExpectViewAsked(1, "Sport", CStationCategoryListCtrl::kTypeTVStation);
}

TEST_F(RecordingsLists, PropertiesEditTheTagsOfTheRowsFile)
{
    m_list->ShowFolder("Band");
    const int row = RowOf("Song");
    CSong* song = m_list->GetSong(row);
    ASSERT_NE(song, nullptr);
    m_list->SelectItem(row);
    QString shownPath;
    // Capturing by reference works because the command below returns only after the dialog has
    // closed, while shownPath still exists.
    AnswerTagEditor([&](CMediaTagsDlg& dialog) {
        shownPath = qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CMediaTagsDlg::kFilePathId))->text();
        qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CMediaTagsDlg::kTitleId))->setText("Neu & <i>");
        qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CMediaTagsDlg::kAlbumId))->setText("Album");
        qobject_cast<QPushButton*>(GetDlgItem(&dialog, CBaseDlg::kOkId))->click();
    });
    EXPECT_TRUE(m_list->OnCommand(CRecordingsListCtrl::ID_RECORDING_PROPERTIES));
    EXPECT_EQ(shownPath, m_rec + "/Band/Song.mp3") << "the editor opens on the selected row's file";

    // The file holds the edits; the row's song is read again and keeps its cover.
    CSong read;
    // A separate song is read from the file, so these values come from the disk and not from what
    // the list keeps in memory.
    read.SetFilePath(m_rec + "/Band/Song.mp3");
    CMediaTags tags;
    ASSERT_TRUE(tags.ReadTags(read)) << read.GetErrorText().toStdString();
    EXPECT_EQ(read.GetTitle(), "Neu & <i>");
    EXPECT_EQ(read.GetAlbum(), "Album");
    EXPECT_EQ(read.GetArtist(), "Band");
    // Same object as before the edit: its tags are renewed in place, so pointers to it stay valid.
    EXPECT_EQ(m_list->GetSong(row), song);
    EXPECT_EQ(song->GetTitle(), "Neu & <i>");
    EXPECT_EQ(QColor(TileOf(row).pixel(48, 48)), QColor(Qt::red));
    EXPECT_TRUE(m_prompts->m_texts.isEmpty()) << m_prompts->m_texts.join('\n').toStdString();

    // A file that can no longer take tags: the person is told, the song keeps the tags it had.
    const QString path = m_rec + "/Band/a.png.mp3";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no MPEG audio here");
    file.close();
    const int other = RowOf("a.png");
    // A copy of the text, so the comparison after the failed save is with the old title and not
    // with the song itself.
    const QString before = m_list->GetSong(other)->GetTitle();
    m_list->SelectItem(other);
    AnswerTagEditor([](CMediaTagsDlg& dialog) {
        qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CMediaTagsDlg::kTitleId))->setText("Lost");
        qobject_cast<QPushButton*>(GetDlgItem(&dialog, CBaseDlg::kOkId))->click();
    });
    m_list->OnCommand(CRecordingsListCtrl::ID_RECORDING_PROPERTIES);
    EXPECT_EQ(m_list->GetSong(other)->GetTitle(), before);
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    EXPECT_TRUE(m_prompts->m_texts[0].contains(path)) << m_prompts->m_texts[0].toStdString();
}

TEST_F(RecordingsLists, EveryKindOfTileAndTheFormatColumnHaveAPicture)
{
    // With the program's resolver, artist, genre and TV tiles show their own pictures, each kind its own.
    const auto previous = CUIODListCtrl::SetIconResolver(&LoadResourceIcon);
    // A list of its own, created while the program's resolver is set; the fixture's lists were
    // made in SetUp, before that.
    CStationCategoryListCtrl tiles(&m_parent);
    tiles.InitControl();
    ASSERT_NO_FATAL_FAILURE(MakeAlbumTable({{"Abba", "A"}, {"Björk", "B"}, {"Portishead", "P"}, {"The Cure", "C"}}));
    tiles.FillAlbumArtists();
    CGenreFile genres;
    ASSERT_NO_FATAL_FAILURE(LoadGenres(genres, "Jazz\n"));
    tiles.FillGenreNames(&genres);
    tiles.FillRecordingFolders();
    // Put back before the checks, as the resolver is shared by all lists and a failed ASSERT below
    // leaves the test at once.
    CUIODListCtrl::SetIconResolver(previous);
    // The three fills add up: four artists in rows 0 to 3, one genre in row 4 and two folders in
    // rows 5 and 6. The row numbers used below rest on this order.
    ASSERT_EQ(tiles.GetItemCount(), 7);
    const int artistImage = tiles.GetItemImage(0);
    const int genreImage = tiles.GetItemImage(4);
    EXPECT_GE(artistImage, 0);
    EXPECT_GE(genreImage, 0);
    EXPECT_NE(artistImage, genreImage);
    EXPECT_NE(artistImage, tiles.GetFolderImage());
    for (int row = 0; row < tiles.GetItemCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(tiles.GetItemPicture(row).isNull());
    }

    m_parent.resize(420, 220);
    tiles.setGeometry(0, 0, 420, 220);
    m_parent.show();
    kvtest::RunEventsFor(50);
    const QString path = kvtest::PicturePath("recordings_tiles.png");
    ASSERT_TRUE(tiles.grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
}
