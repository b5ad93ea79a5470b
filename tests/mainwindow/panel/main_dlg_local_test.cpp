// Local songs, drops and pictures in the main panel: what a dropped or opened text becomes (music for the
// playlist view, a station logo, an address offered as a station), the folder walk, playing and seeking a local
// file made by sox and lame, and saving and opening the shown picture.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "core/settings/app_settings.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "media/song.h"
#include "platform/audio/audio_engine.h"
#include "stations/db_stations.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/mainwindow/panel/open_catcher.h"
#include "tests/support/event_loop.h"
#include "tests/support/test_mp3.h"
#include "uiframework/controls/app_button.h"

using namespace paneltest;
using streams::StreamText;

namespace {

class MainPanelLocal : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        // The dialogs record what they were offered and answer as the test says.
        auto& seams = Panel().Seams();
        seams.newStationUrlDialog = [this](QString& text) {
            m_urlOffers << text;
            return m_urlAnswer;
        };
        seams.newStationLogoDialog = [this](QString& picture) {
            m_logoOffers << picture;
            return kAnswerOk;
        };
        seams.addToUrlHistory = [this](const QString& text) { m_history << text; };
    }

    QString MakeFile(const QString& relative, const QByteArray& content = QByteArray())
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QString MakeMp3(const QString& name, int seconds)
    {
        const QString path = m_dir.filePath(name);
        QString error;
        EXPECT_TRUE(kvtest::MakeTestMp3(path, seconds, false, &error)) << error.toStdString();
        return path;
    }

    QString MakePng(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QStringList PlaylistRows()
    {
        QStringList rows;
        if (CPlayListCtrl* view = Panel().FindPlaylistView()) {
            for (int row = 0; row < view->GetItemCount(); ++row)
                rows << QFileInfo(view->GetRowSong(row)->GetFilePath()).fileName();
        }
        return rows;
    }

    void Drop(const QStringList& files)
    {
        win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_FILES_DROPPED, 1, 0, files);
        kvtest::RunEventsFor(50);
    }

    QStringList m_urlOffers;
    QStringList m_logoOffers;
    QStringList m_history;
    int m_urlAnswer = kAnswerCancel;
};

} // namespace

TEST(MainPanelFileKinds, KindsComeFromTheFinalExtensionWithoutCase)
{
    struct Case
    {
        const char* name;
        int picture;
        bool music;
        bool playlist;
    };
    const Case cases[] = {
        {"a.JPEG", 2, false, false},
        {"a.jpg", 2, false, false},
        {"a.bmp", 1, false, false},
        {"a.gif", 3, false, false},
        {"a.Png", 4, false, false},
        {"a.ico", 5, false, false},
        {".png", 0, false, false},        // the extension at the first character names no picture
        {"x.jpg.exe", 0, false, false},   // a picture only by the middle of its name
        {"x.mp3.bak", 0, false, false},   // a music file only by the middle of its name
        {"dir.mp3/file", 0, false, false},
        {"song.MP3", 0, true, false},
        {"song.ogg", 0, true, false},
        {"song.wma", 0, true, false},
        {"song.aac", 0, true, false},
        {"list.M3U", 0, false, true},
        {"list.wpl", 0, false, true},
        {"list.m3u.txt", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(CMainDlg::GetPictureType(name), c.picture);
        EXPECT_EQ(CMainDlg::IsMusicFileName(name), c.music);
        EXPECT_EQ(CMainDlg::IsSongPlaylistName(name), c.playlist);
    }
}

// One dropped file goes through UM_OPEN_FILES into the playlist view, which becomes the current view.
TEST_F(MainPanelLocal, OneDroppedMp3LandsInThePlaylistView)
{
    const QString song = MakeFile(QStringLiteral("one.mp3"));
    Drop({song});
    EXPECT_EQ(PlaylistRows(), QStringList{QStringLiteral("one.mp3")});
    EXPECT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(Panel().FindPlaylistView()));
    EXPECT_EQ(m_history, QStringList{song});
    EXPECT_TRUE(m_urlOffers.isEmpty());
}

// Two dropped files open each: the playlist's entries are read, the music file is added, a picture among
// several files is no music and is left alone.
TEST_F(MainPanelLocal, SeveralDroppedFilesOpenEachAndAPlaylistIsRead)
{
    MakeFile(QStringLiteral("list/a.mp3"));
    MakeFile(QStringLiteral("list/b.ogg"));
    const QString playlist = MakeFile(QStringLiteral("list/songs.m3u"), "#EXTM3U\na.mp3\nb.ogg\n");
    const QString single = MakeFile(QStringLiteral("c.mp3"));
    const QString picture = MakePng(QStringLiteral("cover.png"));
    Drop({playlist, single, picture});
    EXPECT_EQ(PlaylistRows(), (QStringList{"a.mp3", "b.ogg", "c.mp3"}));
    EXPECT_TRUE(m_logoOffers.isEmpty());
}

// A folder tree is walked into its sub-folders; a link back up the tree is followed once, so each music file is
// added once, and a file that only looks like music in the middle of its name is left out.
TEST_F(MainPanelLocal, AFolderWithALinkLoopAddsEachMusicFileOnce)
{
    MakeFile(QStringLiteral("tree/a.mp3"));
    MakeFile(QStringLiteral("tree/sub/b.MP3"));
    MakeFile(QStringLiteral("tree/sub/deeper/c.wma"));
    MakeFile(QStringLiteral("tree/sub/x.mp3.bak"));
    MakeFile(QStringLiteral("tree/sub/cover.jpg"));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("tree")), m_dir.filePath(QStringLiteral("tree/sub/loop"))));

    EXPECT_TRUE(Panel().AddToPlaylist(m_dir.filePath(QStringLiteral("tree"))));
    QStringList rows = PlaylistRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"a.mp3", "b.MP3", "c.wma"}));
    // Nothing new the second time: the rows are there already.
    EXPECT_FALSE(Panel().AddToPlaylist(m_dir.filePath(QStringLiteral("tree"))));
    EXPECT_FALSE(Panel().AddToPlaylist(m_dir.filePath(QStringLiteral("tree/sub/x.mp3.bak"))));
}

// Names that only look like music, pictures or local playlists in the middle, and an address of a playlist, are
// offered as new stations; an existing ".m3u" file is read as songs.
TEST_F(MainPanelLocal, TextsThatAreNoMusicAreOfferedAsStations)
{
    const QString bak = MakeFile(QStringLiteral("x.mp3.bak"));
    const QString exe = MakeFile(QStringLiteral("x.jpg.exe"));
    const QString address = m_http.Url(QStringLiteral("/a.m3u"));
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 1, QStringList{bak, exe, address});
    EXPECT_EQ(m_urlOffers, (QStringList{bak, exe, address}));
    EXPECT_TRUE(m_logoOffers.isEmpty());
    EXPECT_TRUE(PlaylistRows().isEmpty());
    EXPECT_EQ(Panel().GetStreamCount(), 0); // every offer was cancelled
}

// A dropped PNG becomes the current station's logo once the logo dialog accepts it, stored in the database with
// a path holding an apostrophe; without a current station nothing is offered.
TEST_F(MainPanelLocal, ADroppedPictureBecomesTheCurrentStationsLogo)
{
    const QString picture = MakePng(QStringLiteral("O'Brien logo.png"));
    Drop({picture});
    EXPECT_TRUE(m_logoOffers.isEmpty());
    EXPECT_TRUE(m_urlOffers.isEmpty());

    ASSERT_TRUE(StartServer());
    CStation station = Station(QString(), MountUrl());
    CreateStationDatabase(station);
    CStream* stream = Panel().StartStation(&station, true, false);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(Panel().GetCurrentStream(), stream);

    Drop({picture});
    EXPECT_EQ(m_logoOffers, QStringList{picture});
    CBaseStations<CStation> stored;
    ASSERT_TRUE(CDBStations().GetStationsByID(stored, station.GetID()));
    ASSERT_EQ(stored.GetSize(), 1);
    // Stored as a copy in the logos folder, named after the station: the dropped file may go away.
    EXPECT_EQ(stored[0]->m_logo, station.GetID() + QStringLiteral(".png"));
    EXPECT_EQ(Panel().GetLogoFile(), CStation::LogosFolder() + stored[0]->m_logo);
    ASSERT_TRUE(QFile::remove(picture));
    EXPECT_TRUE(QFileInfo::exists(Panel().GetLogoFile()));
}

// A local file plays; dragging the thumb only changes the label, letting it go seeks, and a seek step moves the
// slider and the file one second on. Without a known byte rate nothing seeks.
TEST_F(MainPanelLocal, ALocalFilePlaysAndSeeksOnReleaseAndByStep)
{
    CSong song;
    song.SetFilePath(MakeMp3(QStringLiteral("seek.mp3"), 30));
    ASSERT_TRUE(Panel().PlaySong(song, true));
    auto* stream = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
    ASSERT_NE(stream, nullptr);
    QSlider* slider = Panel().GetPositionSlider();
    EXPECT_TRUE(slider->isVisibleTo(&Panel()));
    EXPECT_EQ(slider->maximum(), 30);
    const double rate = stream->GetCurrentSong().GetDecodedByteRate();
    ASSERT_GT(rate, 0);
    const auto seconds = [&] { return double(stream->GetPosition(audio::POS_BYTE)) / rate; };

    Panel().OnPositionScroll(PanelMsg::SB_THUMBTRACK, 20);
    EXPECT_EQ(Panel().GetPlayedText(), QStringLiteral("00:00:20"));
    EXPECT_TRUE(Panel().IsSliderDragging());
    EXPECT_LT(seconds(), 5);

    Panel().OnPositionScroll(PanelMsg::SB_THUMBPOSITION, 20);
    EXPECT_FALSE(Panel().IsSliderDragging());
    EXPECT_NEAR(seconds(), 20, 1.5);

    slider->setValue(20);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SEEK_STEP, 0, 0);
    EXPECT_EQ(slider->value(), 21);
    EXPECT_NEAR(seconds(), 21, 1.5);

    stream->GetCurrentSong().SetDecodedByteRate(0);
    Panel().OnPositionScroll(PanelMsg::SB_THUMBPOSITION, 2);
    EXPECT_GT(seconds(), 15);
}

// The skip button moves the playlist to its next entry while a local file is current; after the last entry it
// leaves the file playing. A file has no coming tracks to pick, so the skip-to button stays hidden.
TEST_F(MainPanelLocal, SkipMovesThePlaylistOnToItsNextEntry)
{
    CPlayListCtrl* view = Panel().GetPlaylistView();
    view->AddFile(MakeMp3(QStringLiteral("first.mp3"), 20));
    view->AddFile(MakeMp3(QStringLiteral("second.mp3"), 20));
    ASSERT_TRUE(view->PlayRow(0, 0));
    const auto playing = [&] {
        auto* stream = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
        return stream ? QFileInfo(stream->GetCurrentSong().GetFilePath()).fileName() : QString();
    };
    EXPECT_EQ(playing(), QStringLiteral("first.mp3"));
    EXPECT_TRUE(Panel().GetPanelButton(PanelMsg::ID_SKIP)->isVisibleTo(&Panel()));
    EXPECT_FALSE(Panel().GetPanelButton(PanelMsg::ID_SKIP_TO)->isVisibleTo(&Panel()));

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    EXPECT_EQ(playing(), QStringLiteral("second.mp3"));
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_EQ(Panel().GetStreamCount(), 1);

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    EXPECT_EQ(playing(), QStringLiteral("second.mp3"));
    EXPECT_TRUE(Panel().GetCurrentStream()->IsPlayingNow());
}

// A file that plays to its end is followed by the playlist's next entry; after the last one the stream closes.
// The end of a file is no lost station: nobody is told anything.
TEST_F(MainPanelLocal, AtTheEndOfAFileThePlaylistGoesOn)
{
    CPlayListCtrl* view = Panel().GetPlaylistView();
    view->AddFile(MakeMp3(QStringLiteral("short1.mp3"), 1));
    view->AddFile(MakeMp3(QStringLiteral("short2.mp3"), 1));
    ASSERT_TRUE(view->PlayRow(0, 0));
    const auto playing = [&] {
        auto* stream = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
        return stream && stream->IsPlayingNow() ? QFileInfo(stream->GetCurrentSong().GetFilePath()).fileName()
                                                : QString();
    };
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return playing() == QStringLiteral("short2.mp3"); }, kPlayWaitMs));
    EXPECT_EQ(view->GetCurrentRow(), 1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetStreamCount() == 0; }, kPlayWaitMs));
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();
}

// An internet stream has no position to seek: the seek step leaves the slider and the stream alone.
TEST_F(MainPanelLocal, AnInternetStreamIgnoresSeekSteps)
{
    ASSERT_TRUE(StartServer());
    ASSERT_NE(Start(QStringLiteral("1")), nullptr);
    QSlider* slider = Panel().GetPositionSlider();
    slider->setValue(3);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SEEK_STEP, 0, 0);
    EXPECT_EQ(slider->value(), 3);
    Panel().OnPositionScroll(PanelMsg::SB_THUMBTRACK, 9);
    EXPECT_FALSE(Panel().IsSliderDragging());
}

// A moved volume slider posts the volume to store.
TEST_F(MainPanelLocal, TheVolumeSliderStoresTheVolume)
{
    Panel().OnVolumeScroll(37);
    kvtest::RunEventsUntil([this] { return m_settings.GetVolume() == 37; });
    EXPECT_EQ(m_settings.GetVolume(), 37u);
}

// The cover is saved through the program's save dialog: to a new name, and over an existing file only after the
// overwrite question; a cover location marked "NoCover" is refused.
TEST_F(MainPanelLocal, ACoverIsSavedToANewNameAndOverAnExistingOne)
{
    const QString cover = MakePng(QStringLiteral("cover.png"));
    QFile source(cover);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    const auto saveAs = [this](const QString& target, bool expectQuestion) {
        bool asked = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = Panel().findChild<QFileDialog*>(QStringLiteral("SavePictureDialog"));
            if (!dialog || !dialog->isVisible())
                return;
            if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
                asked = true;
                box->button(QMessageBox::Yes)->click();
            } else if (!box) {
                // The file name typed and Return pressed, as the person would, in one turn of its own: the
                // overwrite question runs inside the key press, and this timer does not fire again while its own
                // call has not returned. The name is typed whole: selecting a file the dialog's background
                // folder listing has not seen yet leaves the suggested name in place.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    QTimer::singleShot(0, name, [name, target] {
                        name->setText(target);
                        QTest::keyClick(name, Qt::Key_Return);
                    });
            }
        });
        driver.start();
        Panel().SaveAlbumCoverAs();
        EXPECT_EQ(asked, expectQuestion);
    };

    Panel().SetAlbumPicture(QUrl::fromLocalFile(cover).toString());
    const QString fresh = m_dir.filePath(QStringLiteral("saved.png"));
    saveAs(fresh, false);
    QFile saved(fresh);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);

    const QString existing = MakeFile(QStringLiteral("existing.png"), "old");
    saveAs(existing, true);
    QFile overwritten(existing);
    ASSERT_TRUE(overwritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(overwritten.readAll(), bytes);

    m_prompts->m_lines.clear();
    Panel().SetAlbumPicture(m_dir.filePath(QStringLiteral("NoCover.png")));
    Panel().SaveAlbumCoverAs();
    EXPECT_EQ(m_prompts->m_lines,
              QStringList{QStringLiteral("box: ") + StreamText(QStringLiteral("L_MESS_NO_ALBUM_COVER_FOUND"))});
}

// "Open" on the picture menu opens a picture file with the desktop's viewer and nothing else.
TEST_F(MainPanelLocal, OpenShownPictureOpensOnlyPictures)
{
    COpenCatcher catcher;
    const QString picture = MakePng(QStringLiteral("logo.png"));
    Panel().SetLogo(nullptr, picture);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_OPEN_PICTURE, 0);
    EXPECT_EQ(catcher.m_opened, QList<QUrl>{QUrl::fromLocalFile(picture)});

    // Named as a picture at the end but no picture inside, or a picture only by the middle of its name.
    for (const QString& name : {QStringLiteral("script.png"), QStringLiteral("x.jpg.exe")}) {
        SCOPED_TRACE(name.toStdString());
        catcher.m_opened.clear();
        Panel().SetLogo(nullptr, MakeFile(name, "#!/bin/sh\necho hi\n"));
        EXPECT_FALSE(Panel().OpenShownPicture());
        EXPECT_TRUE(catcher.m_opened.isEmpty());
    }
}

