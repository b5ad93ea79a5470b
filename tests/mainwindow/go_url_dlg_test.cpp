// The open-address dialog as a person meets it in the running program (File > Open URL, File > Open..., Ctrl+G):
// what it takes from the clipboard, the picture each address kind gets, the question before a web page is played
// as a station, a playlist opened into the playlist view, where its two picker buttons start, and File > Import
// Stations.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/go_url_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/widget_ids.h"

namespace {

// The limit in milliseconds passed to RunEventsUntil where a test waits for a station to play, an
// address to reach the browser, or the playlist view to fill.
constexpr int kWaitMs = 60000;

QString Text(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// Receives what would go to the desktop's browser.
class CWebCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt keeps URL handlers for the whole process, one per scheme, and calls this one by the name
    // "Open". The slot must therefore keep that name and its QUrl parameter, and the class needs
    // Q_OBJECT and the moc include at the end of the file.
    CWebCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // Gives both schemes back to the desktop, so that a later test in the same process does not
    // have its pages swallowed. Tests declare the catcher after the program, so it goes first.
    ~CWebCatcher() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url.toString(); }
};

// A playlist of two short songs in the test's folder.
QString MakePlaylist()
{
    // The songs and the list lie directly in the home folder. The picker test relies on this when
    // it expects the folder picker to start in QDir::homePath(). An empty result means that a song
    // or the list could not be written, and callers assert against it.
    const QString home = QDir::homePath();
    QStringList lines{QStringLiteral("#EXTM3U")};
    for (const char* name : {"one.mp3", "two.mp3"}) {
        const QString song = home + u'/' + QLatin1String(name);
        if (!kvtest::MakeTestMp3(song, 2, false))
            return QString();
        // The full path goes into the list, so its entries do not depend on the working folder or
        // on where the list is stored.
        lines << song;
    }
    const QString path = home + QStringLiteral("/list.m3u");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // join puts line ends only between the lines, so the last one is added by hand: "#EXTM3U",
    // one.mp3 and two.mp3 each end with a newline. The file is closed when the function returns,
    // so the content is on disk before a caller opens the list.
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return path;
}

// Clears what the dialog may have put in the box, then sends one key event per character. The box
// thus goes through the same editing as with a person's typing, which setText would skip.
void TypeAddress(CGoURLDlg* dialog, const QString& text)
{
    QLineEdit* edit = dialog->GetAddressBox()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// What a person types into the file dialog's name field before pressing its accept button.
void Pick(QFileDialog* dialog, const QString& path)
{
    // "fileNameEdit" is the object name inside Qt's own file dialog, so this works only while the
    // program does not use the platform's native one. A failed assertion leaves Pick alone, not
    // the calling test, and the dialog stays open.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
}

// Gives -1 while the panel has no playlist view, which keeps that state apart from an empty list
// with 0 rows. Callers can poll for 2 without checking for the view first.
int PlaylistRows(CMainDlg* panel)
{
    CPlayListCtrl* list = panel->GetPlaylistView();
    return list ? list->GetItemCount() : -1;
}

} // namespace

TEST(OpenAddressDialog, TheClipboardOffersAnAddressOrAPlaylistOnly)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The three ways to the same dialog: Menu chooses ID_FILE_OPEN_URL, OpenMenu chooses
    // ID_FILE_OPEN, and Key presses Ctrl+G in the frame.
    enum EOpen { Menu, OpenMenu, Key };
    const struct
    {
        QString clipboard;
        bool offered;
        EOpen open;
    } cases[] = {
        {"mms://h/x", true, Menu},      {"https://h/s", true, OpenMenu}, {"HTTP://H/S", true, Key},
        {"C:/music/A.M3U", true, Menu}, {"list.wpl", true, Key},         {"hello", false, Menu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        QGuiApplication::clipboard()->setText(c.clipboard);
        // Starts with a text that no case expects. If it started empty, the "hello" case would
        // pass even when no dialog appeared.
        QString shown = QStringLiteral("(not opened)");
        // The handler has to be set before the command, because the command returns only after the
        // modal dialog is closed. It runs while the dialog is up, so shown is filled in by the
        // time it is compared below.
        kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CGoURLDlg*>(modal);
            shown = dialog ? dialog->GetAddressBox()->currentText() : QStringLiteral("(another window)");
            static_cast<QDialog*>(modal)->reject();
        });
        if (c.open == Key) {
            // A shortcut is handled only in the active window, and the dialog of the previous
            // round took the activation away from the frame.
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            QTest::keyClick(frame, Qt::Key_G, Qt::ControlModifier);
        } else
            ASSERT_TRUE(program.Choose(c.open == Menu ? frame::ID_FILE_OPEN_URL : frame::ID_FILE_OPEN));
        EXPECT_EQ(shown, c.offered ? c.clipboard : QString());
    }
    EXPECT_EQ(program.Panel()->GetStreamCount(), 0) << "cancelled: nothing opened";
}

TEST(OpenAddressDialog, EachAddressShowsThePictureOfItsKind)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Music Folder");
    // The folder must really exist: the same path with "/missing" added is expected to be Default,
    // not Folder.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        QString text;
        CURLComboBox::EKind kind;
    } cases[] = {
        {"http://h/index.php", CURLComboBox::EKind::WebSite}, {"WWW.example.org", CURLComboBox::EKind::WebSite},
        {"http://h/page.HTM", CURLComboBox::EKind::WebSite},  {"a.wpl", CURLComboBox::EKind::Playlist},
        {"/music/list.M3U", CURLComboBox::EKind::Playlist},   {"http://h/list.m3u", CURLComboBox::EKind::Playlist},
        {"http://h/a.wpl", CURLComboBox::EKind::Default},     {folder, CURLComboBox::EKind::Folder},
        {folder + "/missing", CURLComboBox::EKind::Default},  {"http://h:8000/stream", CURLComboBox::EKind::Default},
    };
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CURLComboBox* box = program.App().GetTopPanel()->GetAddressBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CURLComboBox::KindOf(c.text), c.kind);
        box->AddAddress(c.text);
        // Looks the entry up by its text, so the test does not depend on where AddAddress puts it
        // in the list.
        const int entry = box->FindString(c.text);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(box->GetItemImage(entry), box->ImageOf(c.text));
    }
    // The four kinds have four pictures.
    QSet<int> pictures;
    // The set drops repeats: ten addresses of four kinds must leave exactly four pictures. Two
    // kinds sharing a picture would give three, and a kind with two different pictures would give
    // five.
    for (const auto& c : cases)
        pictures.insert(box->ImageOf(c.text));
    EXPECT_EQ(pictures.size(), 4);
}

TEST(OpenAddressDialog, AWebPageChosenAsAStationIsAskedAboutFirst)
{
    kvtest::CRunningProgram program;
    // Pages open in the desktop's browser here (inside, the browser panel would show them).
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(true); }));
    ASSERT_TRUE(program.StartStation(2, 60));
    // The dialog reads the clipboard when it opens, so text left there by an earlier test must not
    // supply an address.
    QGuiApplication::clipboard()->setText(QString());
    CWebCatcher catcher;
    // The station's address with a query the server does not read: it plays, and it looks like a page.
    const QString page = program.Station().m_url + QStringLiteral("?page.php");
    const QString question = Text("L_MESS_GO_STATION_ANYWAY");

    // Cancel keeps the dialog open; Yes opens the page in the browser.
    for (const int answer : {kAnswerCancel, kAnswerYes}) {
        SCOPED_TRACE(answer);
        // Cleared in each round, so the comparison with a list of one question also proves that it
        // was asked once and that nothing else was said.
        program.Prompts().m_texts.clear();
        program.Prompts().m_answer = answer;
        bool stillOpen = false;
        kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
            auto* dialog = static_cast<CGoURLDlg*>(modal);
            TypeAddress(dialog, page);
            // The menu opens during the click on the next line, so the choice has to be arranged
            // before it.
            kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_RADIO_STATION);
            kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
            kvtest::RunEventsFor(200);
            stillOpen = dialog->isVisible();
            // After Cancel the dialog must be closed here, or Choose below would not return. After
            // Yes it has already closed itself.
            if (stillOpen)
                dialog->reject();
        });
        ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
        EXPECT_EQ(program.Prompts().m_texts, QStringList{question});
        EXPECT_EQ(stillOpen, answer == kAnswerCancel);
        // m_opened is not cleared between the rounds. This works because Cancel comes first and
        // must leave it empty, after which Yes adds the one page.
        EXPECT_EQ(catcher.m_opened, answer == kAnswerYes ? QStringList{page} : QStringList{});
    }

    // "Website" opens it without a question.
    program.Prompts().m_texts.clear();
    // The Yes round left the page in the list, which would hide whether "Website" opened it again.
    catcher.m_opened.clear();
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<CGoURLDlg*>(modal);
        TypeAddress(dialog, page);
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_WEBSITE);
        kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty());
    EXPECT_EQ(catcher.m_opened, QStringList{page});

    // No plays it as a station.
    program.Prompts().m_texts.clear();
    program.Prompts().m_answer = kAnswerNo;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<CGoURLDlg*>(modal);
        TypeAddress(dialog, page);
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_RADIO_STATION);
        kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    EXPECT_EQ(program.Prompts().m_texts, QStringList{question});
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = program.Panel()->GetCurrentStream();
            // There may be no current stream yet while events run, hence the null check. Once the
            // wait succeeds, the line below can use the stream directly.
            return stream && stream->IsPlayingNow();
        },
        kWaitMs));
    // The station must keep the address exactly as typed, with its "?page.php" query.
    EXPECT_EQ(program.Panel()->GetCurrentStream()->GetStation().GetFirstURL(), page);

    // Every address opened went into the one history the strip shows too.
    CURLComboBox* strip = program.App().GetTopPanel()->GetAddressBox();
    kvtest::RunEventsFor(100);
    EXPECT_GE(strip->FindString(page), 0);
}

// An address typed without its scheme and taken as a web site (Yes to the question) opens as the browser would
// take it, with http in front, instead of being refused as no web address.
TEST(OpenAddressDialog, AWebSiteTypedWithoutItsSchemeOpensWithHttp)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(true); }));
    QGuiApplication::clipboard()->setText(QString());
    CWebCatcher catcher;
    program.Prompts().m_answer = kAnswerYes;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<CGoURLDlg*>(modal);
        TypeAddress(dialog, QStringLiteral("www.example.org"));
        // The radio station entry is chosen on purpose: only the Yes answer turns the address into
        // a web site, so no stream may exist at the end.
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_RADIO_STATION);
        kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    EXPECT_EQ(program.Prompts().m_texts, QStringList{Text("L_MESS_GO_STATION_ANYWAY")});
    // Asserted rather than expected, because first() below needs a list that is not empty.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !catcher.m_opened.isEmpty(); }, kWaitMs));
    EXPECT_EQ(QUrl(catcher.m_opened.first()), QUrl(QStringLiteral("http://www.example.org")));
    EXPECT_EQ(program.Panel()->GetStreamCount(), 0);
}

TEST(OpenAddressDialog, APlaylistOpenedAsPlaylistFillsThePlaylistView)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QGuiApplication::clipboard()->setText(QString());
    const QString list = MakePlaylist();
    ASSERT_FALSE(list.isEmpty());
    kvtest::CRunningProgram::OnNextModalOf<CGoURLDlg>([&](CGoURLDlg* dialog) {
        TypeAddress(dialog, list);
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_PLAYLIST);
        kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlaylistRows(program.Panel()) == 2; }, kWaitMs))
        << PlaylistRows(program.Panel());
    // The strip reloads the history the dialog stored from a message of its own.
    CURLComboBox* strip = program.App().GetTopPanel()->GetAddressBox();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return strip->FindString(list) >= 0; }, kWaitMs))
        << "the strip reloaded the history the dialog stored";
    const int entry = strip->FindString(list);
    // Any .m3u name gives the playlist picture, so "x.m3u" stands for the kind without repeating
    // the path under test.
    EXPECT_EQ(strip->GetItemImage(entry), strip->ImageOf(QStringLiteral("x.m3u")));
}

TEST(OpenAddressDialog, ThePickersStartInTheBoxsFolderOrTheRecordingsFolder)
{
    const QString recordings = QDir::homePath() + QStringLiteral("/Recorded");
    ASSERT_TRUE(QDir().mkpath(recordings));
    kvtest::CRunningProgram program;
    // The setting ends in a slash here, while the picker's absolutePath() has none, so the start
    // folder is compared with recordings as it stands.
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) { settings.SetRecordingPath(recordings + u'/'); }));
    QGuiApplication::clipboard()->setText(QString());
    const QString list = MakePlaylist();
    ASSERT_FALSE(list.isEmpty());
    QString playlistStart, chosenFile, folderStart, chosenFolder;
    // Handlers are nested because each serves the next modal window only: the outer one gets the
    // address dialog, and each inner one is set just before the click that opens its picker.
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<CGoURLDlg*>(modal);
        // An empty box: the playlist picker starts in the recordings folder; the file picked fills the box.
        kvtest::CRunningProgram::OnNextModal([&](QWidget* picker) {
            auto* files = static_cast<QFileDialog*>(picker);
            playlistStart = files->directory().absolutePath();
            Pick(files, list);
        });
        kvtest::CRunningProgram::Click(dialog->GetPlaylistButton());
        // The click returns only after the picker has closed, so the box already holds the picked
        // file.
        chosenFile = dialog->GetAddressBox()->currentText();
        // The folder picker starts in the folder of the file in the box.
        kvtest::CRunningProgram::OnNextModal([&](QWidget* picker) {
            auto* folders = static_cast<QFileDialog*>(picker);
            folderStart = folders->directory().absolutePath();
            // Picks a folder other than the one the picker started in, so the text in the box
            // proves that the choice was taken over.
            Pick(folders, recordings);
        });
        kvtest::CRunningProgram::Click(dialog->GetFolderButton());
        chosenFolder = dialog->GetAddressBox()->currentText();
        dialog->reject();
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    EXPECT_EQ(playlistStart, recordings);
    EXPECT_EQ(chosenFile, list);
    // list.m3u lies in the home folder, so this differs from the recordings folder and shows that
    // the file in the box decided the start.
    EXPECT_EQ(folderStart, QDir::homePath());
    EXPECT_EQ(chosenFolder, recordings);
}

TEST(OpenAddressDialog, ImportStationsAddsTheChosenPlaylist)
{
    const QString recordings = QDir::homePath() + QStringLiteral("/Recorded");
    ASSERT_TRUE(QDir().mkpath(recordings));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) { settings.SetRecordingPath(recordings); }));
    const QString list = MakePlaylist();
    ASSERT_FALSE(list.isEmpty());
    QString start;
    // No address dialog comes between here: the first modal window of this command is the file
    // picker itself.
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* files = static_cast<QFileDialog*>(modal);
        start = files->directory().absolutePath();
        Pick(files, list);
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_IMPORT_STATIONS));
    EXPECT_EQ(start, recordings);
    // Both songs of the list must arrive as rows, and they may do so after the command has
    // returned.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlaylistRows(program.Panel()) == 2; }, kWaitMs));
}

#include "go_url_dlg_test.moc"
