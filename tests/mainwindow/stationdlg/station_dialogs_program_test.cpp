// The station dialogs where a person meets them in the running program: Properties from a station's menu, File >
// Add Station... and Ctrl+N, and an address dropped on the panel that becomes a station.
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include "core/text/printf_text.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stationdlg/add_to_favs_dlg.h"
#include "mainwindow/stationdlg/custom_tags_list_ctrl.h"
#include "mainwindow/stationdlg/custom_tags_list_dlg.h"
#include "mainwindow/stationdlg/favorites_dlg.h"
#include "mainwindow/stationdlg/favorites_list_ctrl.h"
#include "mainwindow/stationdlg/favorites_tree_ctrl.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stationdlg/login_station_dlg.h"
#include "mainwindow/stationdlg/presets_dlg.h"
#include "mainwindow/stationdlg/show_getting_started_dlg.h"
#include "mainwindow/stationdlg/show_metadata_dlg.h"
#include "mainwindow/stationdlg/station_properties_dlg.h"
#include "mainwindow/stationdlg/stations_properties_dlg.h"
#include "mainwindow/stationdlg/tv_station_new_dlg.h"
#include "mainwindow/stationdlg/url_dlg.h"
#include "mainwindow/stations/custom_tag_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station_extra_record_set.h"
#include "stations/tv_station.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"
#include "tests/support/tv_tree.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/ui_list_ctrl_data.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

namespace {

using Dlg = CStationPropertiesDlg;

// Starts the whole program for each test and drives its station dialogs with mouse, key and menu
// input, then reads the outcome back from the database, the prompt log and the settings. A test
// that expects a modal dialog first hands a handler to OnNextModal and only then triggers the
// command; the handler fills the dialog in and closes it. Handlers run while events are processed,
// so tests wait with RunEventsUntil for a stored row or a flag the handler sets. SetUp must have
// brought the stations list on screen before a test touches it.
class StationDialogsProgram : public testing::Test
{
protected:
    // gtest runs this before each test body and skips the body when an ASSERT in here fails, so
    // the tests can use m_list without checking it for null again.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        m_program.Frame()->show();
        // The tests aim clicks at rectangles taken from the views and grab widgets as pictures,
        // which needs a window that is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_program.Frame()));
        m_list = m_program.Panel()->GetStationsList();
        ASSERT_NE(m_list, nullptr);
        ASSERT_TRUE(kvtest::RunEventsUntil([this] { return m_list->isVisible(); }));
        // Once the start has shown what it shows first.
        kvtest::RunEventsFor(1500);
    }

    // The loopback station as the only row, its menu opened by the right button and `command` chosen in it.
    void ChooseForTheStation(int command)
    {
        m_list->ShowStationByID(m_program.Station().GetID());
        // The list fills while events run. Without this wait the rectangle of row 0 below could be
        // asked for before the row exists, or belong to a row of the view shown before.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list->GetItemCount() == 1; }));
        QWidget* viewport = m_list->GetTreeView()->viewport();
        const QPoint at = m_list->GetTreeView()->visualRect(m_list->GetModel()->index(0, 0)).center();
        // The choice is set before the mouse events because it applies to the next menu that
        // opens; set afterwards it would come too late for the menu the right button brings up.
        kvtest::CRunningProgram::ChooseInNextMenu(command);
        // Item views take mouse events on their viewport, and visualRect gives viewport
        // coordinates, so the events go to the viewport and not to the view. Press and release are
        // both sent, as a real right click would.
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }

    // Queries the database anew on each call, so a wait that polls it sees a change as soon as it
    // is written. The row is returned as a copy because the list it was read into ends with this
    // call. When no row has the ID, a default station comes back, and a caller's comparison fails
    // instead of reading past an empty list.
    CStation StoredStation()
    {
        CBaseStations<CStation> stored;
        m_program.App().m_dbStations.GetStationsByID(stored, m_program.Station().GetID());
        return stored.IsEmpty() ? CStation() : *stored.GetAt(0);
    }

    // Whether the TV catalogue holds a station of that name in that country, once it does.
    bool TvStationStored(const char* name, const char* country)
    {
        // Each poll runs a new query into a new list, so an earlier result cannot hide a later
        // store. The lambda may capture the arguments by reference because the wait finishes
        // before this method returns. If the station never turns up, the result is false and the
        // caller reports it.
        return kvtest::RunEventsUntil([&] {
            CBaseStations<CStation> found;
            // The query is limited to the exact country, so a station stored under the right name
            // but the wrong country is not found. Callers thereby check both fields with one call.
            m_program.App().m_dbStations.GetTVStationsByCountryExact(found, true, country);
            for (const CStation* station : found)
                if (station->m_name == name)
                    return true;
            return false;
        });
    }

    // The stored stations of that name.
    int StoredNamed(const QString& name)
    {
        // Counts what the name query returns at this moment and does not wait; callers put it
        // inside RunEventsUntil. Waiting for exactly 1 also catches a station stored twice, while
        // 0 shows that nothing was stored under the name.
        CBaseStations<CStation> found;
        m_program.App().m_dbStations.GetStationsByName(found, 1, name, 10, 0);
        return found.GetSize();
    }

    // Fills the next station dialog and presses OK; `seen` gets the address it offered. A bit rate is typed
    // when given.
    static void FillNextStationDialog(const QString& name, const QString& address, QString* seen = nullptr,
                                      const QString& bitrate = QString())
    {
        // The handler runs after this function has returned, so the strings are captured by value.
        // Only the pointer `seen` is copied, not the string it points to, so that string has to
        // live until the dialog has been shown.
        kvtest::CRunningProgram::OnNextModal([=](QWidget* shown) {
            auto* dialog = qobject_cast<Dlg*>(shown);
            // In a handler a failed ASSERT leaves only the lambda; the test goes on and then fails
            // at its own wait. Naming the class of the dialog that did appear tells which window
            // came instead.
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            auto* addressBox = qobject_cast<QLineEdit*>(dialog->Control(Dlg::kAddressId));
            // The offered address is read before the lines below can replace it.
            if (seen)
                *seen = addressBox->text();
            qobject_cast<QLineEdit*>(dialog->Control(Dlg::kNameId))->setText(name);
            // An empty address leaves the field as the dialog filled it. The properties test
            // relies on this to keep the stored address, and the drop test to keep the dropped
            // one.
            if (!address.isEmpty())
                addressBox->setText(address);
            if (!bitrate.isEmpty()) {
                auto* bitrateBox = qobject_cast<QLineEdit*>(dialog->Control(Dlg::kBitrateId));
                // setText also works on a disabled line edit, so without this check the bit rate
                // would go in even where a person could not type it.
                ASSERT_TRUE(bitrateBox->isEnabled()) << "a new station's bit rate is typed";
                bitrateBox->setText(bitrate);
            }
            // The button itself is clicked so that its enabled state counts: a disabled OK would
            // leave the dialog open and the caller's wait would run out.
            QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
        });
    }

    // One running program per test, since gtest builds a new fixture object for each. It gives
    // access to the frame, the panel, the database, the loopback station and the log of prompts.
    kvtest::CRunningProgram m_program;
    // Borrowed from the panel in SetUp and not deleted here; it is valid as long as m_program
    // keeps the panel.
    CStationsListCtrl* m_list = nullptr;
};

} // namespace

// The handler changes the name and leaves the address alone. The wait finds the row by its new
// name, and the row read by its ID must still carry the address it had before.
TEST_F(StationDialogsProgram, PropertiesFromTheStationsMenuStoreTheEditedRow)
{
    FillNextStationDialog("Loopback Renamed", QString());
    ChooseForTheStation(stationlist::ID_STATION_PROPERTIES);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredNamed("Loopback Renamed") == 1; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(StoredStation().GetFirstURL(), m_program.Station().GetFirstURL()) << "the rest as it was";
}

// The password has to come back through GetPassword while the row's m_comment holds no trace of
// it. Both are needed: the first alone would also pass if the password had been written into the
// comment.
TEST_F(StationDialogsProgram, AuthenticateKeepsThePasswordInTheSecretStoreOnly)
{
    kvtest::CRunningProgram::OnNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CLoginStationDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents,
        // so it does not depend on the dialog having been painted.
        EXPECT_FALSE(dialog->findChild<QLineEdit*>()->isHidden());
        qobject_cast<QLineEdit*>(GetDlgItem(dialog, CLoginStationDlg::kUserId))->setText("listener");
        auto* password = qobject_cast<QLineEdit*>(GetDlgItem(dialog, CLoginStationDlg::kPasswordId));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        password->setText("s3cret");
        EXPECT_FALSE(GetDlgItem(dialog, CLoginStationDlg::kSearchTextId)->isEnabled()) << "one station: no search";
        QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(dialog, CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ChooseForTheStation(stationlist::ID_STATION_AUTHENTICATE);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredStation().GetUserName() == "listener"; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    // One copy is read after the user name has arrived, so the password and the comment are judged
    // on the same state of the row.
    const CStation stored = StoredStation();
    EXPECT_EQ(stored.GetPassword(), QStringLiteral("s3cret"));
    EXPECT_FALSE(stored.m_comment.contains("s3cret")) << stored.m_comment.toStdString();
}

// The new station keeps the bit rate typed for it.
TEST_F(StationDialogsProgram, AddStationFromTheFileMenuAndCtrlNStoreTheStation)
{
    // The bit rate goes in as the text "128" and must come back from the row as the number 128,
    // which is compared below. No `seen` string is needed, as a new station's address is typed
    // here.
    FillNextStationDialog("Menu Station", "http://127.0.0.1:9/menu", nullptr, "128");
    ASSERT_TRUE(m_program.Choose(32790));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredNamed("Menu Station") == 1; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    // The station's arrival is news, not a warning.
    ASSERT_FALSE(m_program.Prompts().m_boxIcons.isEmpty());
    // The last entry is looked at because the log keeps earlier prompts in front of it; the same
    // goes for the icon below.
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains("Menu Station"));
    EXPECT_EQ(m_program.Prompts().m_boxIcons.last(), EMessageBoxIcon::Information);
    // StoredNamed gives only a number, so the row is queried again to reach its bit rate. The size
    // is asserted first because GetAt(0) needs a row.
    CBaseStations<CStation> stored;
    m_program.App().m_dbStations.GetStationsByName(stored, 1, "Menu Station", 10, 0);
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored.GetAt(0)->m_bitrate, 128);

    // No bit rate is passed this time, so the handler skips that field and the station is stored
    // with what the dialog had.
    FillNextStationDialog("Key Station", "http://127.0.0.1:9/key");
    // Qt matches keyboard shortcuts against the active window. Without activating the frame first,
    // and waiting until it is active, Ctrl+N could go unanswered.
    m_program.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_program.Frame()));
    QTest::keyClick(m_program.Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StoredNamed("Key Station") == 1; }));
}

// A known text is put on the clipboard first and must still be there at the end; had the address
// travelled by way of the clipboard, that text would be gone. Two dialogs follow each other, the
// one for the address and then the station dialog, so the first handler queues the second.
TEST_F(StationDialogsProgram, ADroppedAddressBecomesAStationWithoutTouchingTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("the person's own text"));
    const QString address = QStringLiteral("http://127.0.0.1:9/dropped");
    kvtest::CRunningProgram::OnNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CNewStationURLDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        // The station dialog follows once this one closed with OK.
        FillNextStationDialog("Dropped Station", QString());
        // Comes last on purpose: accept lets the station dialog open, and its handler must be in
        // place by then. That handler types only a name, so the stored address can come only from
        // the drop.
        dialog->accept();
    });
    // Stands in for a real drop by giving the panel the message with the address in a string list.
    // It is posted, so this call returns and the two dialogs open while the wait below runs the
    // events.
    win::PostMessage(m_program.Panel()->GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 0, QStringList{address});
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredNamed("Dropped Station") == 1; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    CBaseStations<CStation> stored;
    m_program.App().m_dbStations.GetStationsByName(stored, 1, "Dropped Station", 10, 0);
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored.GetAt(0)->GetFirstURL(), address);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the person's own text"));
}

// Discover on the top panel's go button: the page's links once each, the error of a dead port, and a window that
// stays live while a slow page comes.
TEST_F(StationDialogsProgram, DiscoverListsAPagesLinksOnceAndShowsAFailure)
{
    kvtest::CLocalHttpServer server;
    // Three links, of which the second differs from the first only in upper and lower case.
    // Compared without case they are two, so the window must list one.pls in the form that came
    // first, and two.m3u.
    server.Route("/page",
                 kvtest::CHttpReply::Text(
                     "<a href=\"http://a.example/one.pls\">1</a> <a href=\"HTTP://A.example/One.PLS\">again</a>"
                     " <a href=\"http://b.example/two.m3u\">2</a>"));
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text("<p>no links</p>");
    // Holds the reply back for 1500 ms, which leaves room to look at the window while the page is
    // still on its way.
    slow.delayMs = 1500;
    server.Route("/slow", slow);
    CTopPanelDlg* top = m_program.App().GetTopPanel();
    ASSERT_NE(top, nullptr);
    // Puts the address in the box, sets the choice for the menu and only then clicks the go button
    // that opens it. The click's result is passed on so that each use can be asserted.
    const auto discover = [&](const QString& address) {
        top->GetAddressBox()->lineEdit()->setText(address);
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_DISCOVER);
        return kvtest::CRunningProgram::Click(top->GetButton(CTopPanelDlg::kGoId));
    };
    // Looks the window up among the top-level widgets on each call, since it opens beside the
    // frame and no handler receives it. A CURLDlg that exists but is hidden does not count, and
    // null means none is open, so the first wait tests for null before it reads the text.
    const auto shown = []() -> CURLDlg* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CURLDlg*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    };

    ASSERT_TRUE(discover(server.Url("/page")));
    // Waits for the page's last link and not merely for a window, so that the comparison that
    // follows sees the whole list.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return shown() && shown()->GetText().contains("two.m3u"); }));
    // Splitting at runs of line ends and dropping empty parts makes the check independent of the
    // kind of line break and of one at the end of the text.
    EXPECT_EQ(shown()->GetText().split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts),
              QStringList({"http://a.example/one.pls", "http://b.example/two.m3u"}))
        << "each link once whatever its case, one a line";

    // Kept so that the next searches can be shown to use this very window: the later checks
    // compare the pointer and read their texts through it.
    CURLDlg* first = shown();
    ASSERT_TRUE(discover(server.Url("/slow")));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return first->GetText() == GetLangManager().GetString("L_MESS_DOWNLOADING"); }));
    // 300 ms is well within the 1500 ms the slow page takes, so the downloading text must still
    // stand after events have been running for a while.
    kvtest::RunEventsFor(300);
    EXPECT_EQ(shown(), first) << "the window is reused";
    EXPECT_EQ(first->GetText(), GetLangManager().GetString("L_MESS_DOWNLOADING")) << "live while the page comes";
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return first->GetText() != GetLangManager().GetString("L_MESS_DOWNLOADING"); }));
    // The slow page holds a paragraph and no link, so the search ends with the text for nothing
    // found and not with an empty window.
    EXPECT_EQ(first->GetText(), GetLangManager().GetString("L_MENU_NOTHING_FOUND"));

    // A port nobody listens on.
    ASSERT_TRUE(discover(QStringLiteral("127.0.0.1:9/dead")));
    // The window still shows the nothing-found text of the slow page, and then the downloading
    // text. Neither tells of a failure, so the wait below accepts only a third text. The wording
    // of the failure itself is left open.
    const QString nothing = GetLangManager().GetString("L_MENU_NOTHING_FOUND");
    const QString downloading = GetLangManager().GetString("L_MESS_DOWNLOADING");
    EXPECT_TRUE(kvtest::RunEventsUntil([&] {
        const QString text = first->GetText();
        return text != nothing && text != downloading;
    })) << first->GetText().toStdString();
    EXPECT_FALSE(first->GetText().isEmpty()) << "the failure's own text";
}

// Logos by the station's menu and Edit > Paste: only pictures are taken, each kept by its name in the logos folder;
// a Logo naming a picture elsewhere (as an imported list may) is not opened.
TEST_F(StationDialogsProgram, LogosAreCheckedPicturesKeptByNameInTheLogosFolder)
{
    kvtest::CLocalHttpServer server;
    // Has the service hosts answered by the local server, so the request for a logo comes to the
    // routes set up below. It must be done before a dialog asks for one.
    ASSERT_TRUE(kvtest::PointServiceHostsAt(server));
    const QString id = m_program.Station().GetID();
    const QByteArray store = "/images/logos/" + id.toLatin1();
    // The reply is labelled image/jpeg but its body is HTML, so only a look at the content can
    // turn it down. The route /page.png does the same with image/png for the paste further down.
    server.Route(store + ".jpg", kvtest::CHttpReply::Text("<html>no logo here</html>", "image/jpeg"));
    server.Route(store + ".gif", kvtest::CHttpReply::Png("image/gif"));
    server.Route("/pasted.png", kvtest::CHttpReply::Png());
    server.Route("/page.png", kvtest::CHttpReply::Text("<html>a page</html>", "image/png"));

    // The properties dialog of a station whose Logo is a path to a picture outside the logos folder.
    const QString outside = QDir::home().filePath("elsewhere/outside.jpg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).absolutePath()));
    // A real picture is written, one that can be decoded, so an empty logo box in the dialog can
    // be put down to where the file lies and not to a broken file.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(outside));
    // Starts from the stored row so that the ID is right, and writes the logo straight to the
    // database, since this is a value that does not come from the dialogs.
    CStation withPath = StoredStation();
    withPath.m_logo = outside;
    ASSERT_TRUE(CDBStations().SetStationLogo(withPath));
    // The dialog is left by reject, which changes nothing in the database to wait for, so this
    // flag is the only sign that the handler got through its checks.
    bool looked = false;
    kvtest::CRunningProgram::OnNextModal([&looked](QWidget* shown) {
        auto* dialog = qobject_cast<Dlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        EXPECT_FALSE(qobject_cast<CImageDisplay*>(dialog->Control(Dlg::kLogoId))->HasPicture());
        looked = true;
        dialog->reject();
    });
    ChooseForTheStation(stationlist::ID_STATION_PROPERTIES);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return looked; }));

    // Add Station Logo...: the store's page under ".jpg" is no logo, its ".gif" picture is shown and taken.
    const QStringList before = QDir(CStation::LogosFolder()).entryList(QDir::Files);
    bool shown = false;
    kvtest::CRunningProgram::OnNextModal([&shown](QWidget* modal) {
        auto* dialog = qobject_cast<CNewStationLogoURLDlg*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        // Read before accept, because the dialog may be gone by the time the test checks the flag.
        shown = dialog->GetPicture()->HasPicture();
        dialog->accept();
    });
    ChooseForTheStation(stationlist::ID_STATION_ADD_LOGO);
    // The stored logo becomes the station's ID with the extension of the picture that was taken,
    // replacing the outside path written above. The .jpg route also answered, but with a page, so
    // the name must end in .gif.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredStation().m_logo == id + ".gif"; }))
        << StoredStation().m_logo.toStdString() << m_program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_TRUE(shown);
    // Compared with the listing taken before the dialog: exactly one more file shows that the
    // rejected .jpg reply was not left behind in the folder.
    const QStringList after = QDir(CStation::LogosFolder()).entryList(QDir::Files);
    EXPECT_EQ(after.size(), before.size() + 1) << "the picture alone, nothing of the page";
    EXPECT_TRUE(after.contains(id + ".gif"));

    // Edit > Paste with an address on the clipboard: a page is refused, a picture is taken.
    m_list->ShowStationByID(id);
    // Paste works on the selected station, so the row must be there before it can be selected.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list->GetItemCount() == 1; }));
    m_list->SelectItem(0);
    const QString failed = GetLangManager().GetString("L_MESS_FAILED_TO_COPY");
    QGuiApplication::clipboard()->setText(server.Url("/page.png"));
    ASSERT_TRUE(m_program.Choose(57637));
    // A refused paste leaves the stored logo as it is, so there is no change in the row to wait
    // for; the failure prompt is the sign that the attempt is over. Only then does comparing the
    // logo mean something.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_program.Prompts().m_texts.contains(failed); }));
    EXPECT_EQ(StoredStation().m_logo, id + ".gif");
    QGuiApplication::clipboard()->setText(server.Url("/pasted.png"));
    ASSERT_TRUE(m_program.Choose(57637));
    // The new name takes the station's ID and only the extension of the address: /pasted.png is
    // kept as the ID followed by .png. As the row still named the .gif until now, this change can
    // come only from the second paste.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredStation().m_logo == id + ".png"; }))
        << StoredStation().m_logo.toStdString();
    EXPECT_TRUE(QFileInfo::exists(CStation::LogosFolder() + id + ".png"));
}

// Ctrl+Shift+D on a stream whose title is markup shows the title as text.
TEST_F(StationDialogsProgram, TheMetadataKeyShowsAMarkupTitleAsText)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    // The last text holds a tag, an ampersand and spaces, the characters the page has to encode if
    // the title is to be seen as written.
    ASSERT_TRUE(server->StartToneStation(kvtest::CRunningProgram::kMount, "MP3",
                                         {{440, "Loopback", "<script>x()</script> & Co"}}, 60));
    // The mount has to exist before Play connects to it, otherwise the program would ask for a
    // stream that is not there yet.
    ASSERT_TRUE(server->WaitForMount(kvtest::CRunningProgram::kMount));
    CStream* stream = m_program.Play();
    ASSERT_NE(stream, nullptr);
    // The title arrives with the stream some time after Play, so this wait sets a limit of its
    // own. Opening the dialog earlier could show a page without the title.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetMetaInfo().Text.contains("script"); }, 30000));
    QString page;
    kvtest::CRunningProgram::OnNextModal([&page](QWidget* shown) {
        auto* dialog = qobject_cast<CShowMetadataDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        // The page is copied before accept, while the dialog is certain to exist. The string also
        // serves as the sign that the handler ran: the waits end when it is no longer empty, which
        // is why it is cleared before the second key.
        page = dialog->GetPageHtml();
        dialog->accept();
    });
    m_program.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_program.Frame()));
    QTest::keyClick(m_program.Frame(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !page.isEmpty(); }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    // Traced through: "<script>" becomes "&lt;script&gt;", the ampersand "&amp;" and the spaces
    // around it "&nbsp;", so the browser part shows the characters instead of reading them as
    // markup.
    EXPECT_TRUE(page.contains("&lt;script&gt;x()&lt;/script&gt;&nbsp;&amp;&nbsp;Co")) << page.toStdString();
    // Checks the whole page, so a place that shows the title a second time without encoding it
    // would fail here as well.
    EXPECT_FALSE(page.contains("<script>"));

    // Ctrl+Shift+I: the summary of where the stream connected, the title encoded there too.
    page.clear();
    kvtest::CRunningProgram::OnNextModal([&page](QWidget* shown) {
        auto* dialog = qobject_cast<CShowMetadataDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        page = dialog->GetPageHtml();
        dialog->accept();
    });
    // Brings the commands' enabled states up to date with the stream that is now playing. A
    // disabled action does not answer its shortcut, so the key below could otherwise have no
    // effect.
    m_program.Frame()->UpdateCommandStates();
    m_program.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_program.Frame()));
    QTest::keyClick(m_program.Frame(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !page.isEmpty(); }));
    EXPECT_TRUE(page.contains(GetLangManager().GetString("L_MESS_CONNECT_URL"))) << page.toStdString();
    EXPECT_FALSE(page.contains("<script>"));
}

// Three stations are looked up by ID and those with a favourite mark are counted: none before,
// three after the sample button was clicked in the dialog. The prompt must name the same number.
TEST_F(StationDialogsProgram, GettingStartedAddsTheSampleStationsToTheFavourites)
{
    // The stations sample_favs.txt names, as the shipped catalogue holds them.
    const auto favourites = [&] {
        int count = 0;
        for (const char* id : {"C24FCEF6", "A6A5F9FB", "D7F6C373"}) {
            CBaseStations<CStation> found;
            m_program.App().m_dbStations.GetStationsByID(found, QString::fromLatin1(id));
            // The emptiness test comes first, so a station the catalogue does not hold counts as 0
            // and GetAt(0) is not reached. The truth value is added to the sum as 0 or 1.
            count += !found.IsEmpty() && found.GetAt(0)->m_favorite != 0;
        }
        return count;
    };
    const int before = favourites();
    // Starting from 0 makes before + 3 below mean that all three stations were marked by the
    // dialog and none was a favourite already.
    ASSERT_EQ(before, 0);
    kvtest::CRunningProgram::OnNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CShowGettingStartedDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        ASSERT_TRUE(kvtest::CRunningProgram::Click(
            qobject_cast<QAbstractButton*>(GetDlgItem(dialog, CShowMetadataDlg::kSampleFavsId))));
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(33112));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return favourites() == before + 3; })) << favourites();
    EXPECT_TRUE(m_program.Prompts().m_texts.contains(QStringLiteral("3 stations imported.")))
        << m_program.Prompts().m_texts.join('\n').toStdString();
}

// Presets from the Favorites menu: two deleted and Cancel change nothing; OK clears both.
TEST_F(StationDialogsProgram, PresetsDeletedInTheDialogAreClearedOnlyOnOk)
{
    // Two presets of the catalogue.
    CBaseStations<CStation> rows;
    m_program.App().m_dbStations.GetStationsByName(rows, 1, "SomaFM Groove Salad", 5, 0);
    ASSERT_FALSE(rows.IsEmpty());
    // Copied out of the result so that the preset number can be set on a station of the test's
    // own.
    CStation first = *rows.GetAt(0);
    CStation second = m_program.Station();
    first.m_preset = 1;
    second.m_preset = 2;
    ASSERT_TRUE(CStationsRecordSet1().SetPreset(first));
    ASSERT_TRUE(CStationsRecordSet1().SetPreset(second));
    // The two presets were written straight to the database, past the application. It has to read
    // them again, or its own list would not contain them when the dialog opens.
    m_program.App().LoadPresets(true);
    // Counts the presets in the database. The application's own list is read separately below,
    // because both have to agree after the dialog closes.
    const auto presetCount = [&] {
        CBaseStations<CStation> presets;
        m_program.App().m_dbStations.GetPresetStations(presets, 0, 0);
        return presets.GetSize();
    };
    ASSERT_EQ(presetCount(), 2);

    // Cancel goes first because it must leave both presets in place, and the pass with OK needs
    // two again to delete.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QString count;
        kvtest::CRunningProgram::OnNextModal([ok, &count](QWidget* shown) {
            auto* dialog = qobject_cast<CPresetsDlg*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            // Row 0 is deleted twice: after the first deletion the other preset moves up into row
            // 0. Deleting row 0 and then row 1 would miss it.
            for (int i = 0; i < 2; ++i) {
                dialog->GetList()->SelectItem(0);
                ASSERT_TRUE(kvtest::CRunningProgram::Click(
                    qobject_cast<QAbstractButton*>(GetDlgItem(dialog, CPresetsDlg::kDeleteId))));
            }
            // Read before the dialog closes. It says 0 in both passes, since the deletions show in
            // the dialog at once although nothing has been stored yet.
            count = dialog->GetCountText();
            auto* button = GetDlgItem(dialog, ok ? CBaseDlg::kOkId : CBaseDlg::kCancelId);
            QTest::mouseClick(qobject_cast<QAbstractButton*>(button), Qt::LeftButton);
        });
        ASSERT_TRUE(m_program.Choose(32847));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !count.isEmpty(); }));
        EXPECT_EQ(count, QStringLiteral("0 presets used"));
        // After Cancel there is no change to wait for. Running events for a moment gives a store
        // that comes late the chance to show up in the checks below.
        kvtest::RunEventsFor(100);
        std::vector<CStation*> presets;
        m_program.App().GetPresets(presets);
        EXPECT_EQ(presetCount(), ok ? 0 : 2);
        EXPECT_EQ(int(presets.size()), ok ? 0 : 2);
        // Has stations to look at only after Cancel, as the list is empty after OK. It catches a
        // dialog that sets the numbers of the application's own station objects to zero while it
        // is open and does not put them back.
        for (CStation* preset : presets)
            EXPECT_NE(preset->m_preset, 0) << "the application's presets keep their numbers";
    }
}

// Add To Favorites asks the folder: Cancel files nothing, a chosen folder takes the station, whatever the sign of
// the folder's ID (the hash of its name: "Talk Radio" hashes negative).
TEST_F(StationDialogsProgram, AddToFavoritesAsksTheFolder)
{
    m_list->ShowStationByID(m_program.Station().GetID());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list->GetItemCount() == 1; }));
    // The command files the selected station, so the row is selected before each folder's turn;
    // this is the selection for the first one.
    m_list->SelectItem(0);

    for (const QString& name : {QStringLiteral("Evening"), QStringLiteral("Talk Radio")}) {
        ASSERT_TRUE(CFavFoldersRecordSet().AddFolder(name));
        // The ID is taken as a signed int, the form in which m_favorite is compared with it below.
        // 0 stands for no such folder, hence the check that follows.
        const int folder = int(CFavFoldersRecordSet().GetFolderID(name, true));
        ASSERT_NE(folder, 0);
        EXPECT_EQ(folder < 0, name == "Talk Radio");
        // Cancel is tried first, while the station has no folder: the expected 0 then shows that
        // nothing was filed. OK follows and must change it from 0 to the folder's ID.
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (ok ? " OK" : " Cancel"));
            bool asked = false;
            // The flag belongs to the test and is captured by reference, while the pass's choice
            // and the folder's name are copied into the handler.
            kvtest::CRunningProgram::OnNextModal([&asked, ok, name](QWidget* shown) {
                auto* dialog = qobject_cast<CAddToFavsDlg*>(shown);
                ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
                asked = true;
                CUIODComboBox* folders = dialog->GetFolderBox();
                folders->setCurrentIndex(folders->findText(name));
                // findText gives -1 for a name the box does not hold, and index 0 is the root, so
                // an index above 0 proves that the folder itself is offered and chosen.
                ASSERT_GT(folders->currentIndex(), 0) << "the root first, then the folders";
                QTest::mouseClick(
                    qobject_cast<QAbstractButton*>(GetDlgItem(dialog, ok ? CBaseDlg::kOkId : CBaseDlg::kCancelId)),
                    Qt::LeftButton);
            });
            ASSERT_TRUE(m_program.Choose(32771));
            ASSERT_TRUE(kvtest::RunEventsUntil([&] { return asked; }));
            // With OK the stored folder can be waited for. With Cancel there is nothing to wait
            // for, so events run for a moment before the 0 is checked.
            if (ok)
                EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StoredStation().m_favorite == folder; }));
            else
                kvtest::RunEventsFor(100);
            EXPECT_EQ(StoredStation().m_favorite, ok ? folder : 0);
        }
        // Puts the station back to no folder, so the next folder's Cancel pass starts from 0
        // again. The list is then shown and selected anew, as the command needs a selected row.
        ASSERT_TRUE(CStationsRecordSet1().RemoveFromFavorites(m_program.Station()));
        m_list->ShowStationByID(m_program.Station().GetID());
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list->GetItemCount() == 1; }));
        m_list->SelectItem(0);
    }
}

// Add TV Station... from the File menu stores the TV station the person filled in; the new station shows the TV
// stations' default picture, and the flag beside the country follows what is typed there.
TEST_F(StationDialogsProgram, AddTVStationStoresTheFilledInStation)
{
    kvtest::CRunningProgram::OnNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CTVStationNewDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        EXPECT_TRUE(dialog->GetLogo()->HasPicture()) << "the TV stations' default picture";
        qobject_cast<QLineEdit*>(dialog->Control(CTVStationPropertiesDlg::kNameId))->setText("Loopback TV");
        qobject_cast<QLineEdit*>(dialog->Control(CTVStationPropertiesDlg::kURLId))->setText("http://127.0.0.1:9/tv");
        auto* country = qobject_cast<QComboBox*>(dialog->Control(CTVStationPropertiesDlg::kCountryId));
        // Draws the flag widget into an image so that flags can be compared by their pixels. The
        // first image, taken with no country typed yet, is the measure for "no flag" below.
        const auto flag = [&] { return dialog->GetFlag()->grab().toImage(); };
        const QImage none = flag();
        // setEditText changes the text as typing would, without picking an entry of the box, so
        // the flag has to follow the text and not the selected index.
        country->setEditText("Germany");
        const QImage german = flag();
        EXPECT_NE(german, none) << "the flag of the country typed";
        country->setEditText("Nowhere Land");
        EXPECT_EQ(flag(), none) << "no flag for a country without one";
        // Going back after an unknown country must bring the same picture as before, which shows
        // that the flag was cleared and can be set again. It also leaves Germany as the country
        // that OK stores.
        country->setEditText("Germany");
        EXPECT_EQ(flag(), german);
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ASSERT_TRUE(m_program.Choose(32904));
    // The lookup asks for Germany exactly, so the station is found only when the country typed
    // last was stored with it.
    EXPECT_TRUE(TvStationStored("Loopback TV", "Germany")) << m_program.Prompts().m_texts.join('\n').toStdString();
}

// The tree's TV node, right-clicked: Add New... opens the same dialog and stores the station; its country joins the
// node's countries.
TEST_F(StationDialogsProgram, TheTvNodesAddNewStoresTheStationAndShowsItsCountry)
{
    CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM tv = tree->GetFixedNode(navtree::kKindTV);
    ASSERT_NE(tv, nullptr);
    // Brings the node into the visible part of the tree, since the click needs a position inside
    // the viewport; the assertion below confirms that it worked.
    tree->scrollTo(tree->Model().IndexOf(tv));
    kvtest::CRunningProgram::OnNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CTVStationNewDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        qobject_cast<QLineEdit*>(dialog->Control(CTVStationPropertiesDlg::kNameId))->setText("Tree TV");
        qobject_cast<QLineEdit*>(dialog->Control(CTVStationPropertiesDlg::kURLId))->setText("http://127.0.0.1:9/tree");
        qobject_cast<QComboBox*>(dialog->Control(CTVStationPropertiesDlg::kCountryId))->setEditText("Austria");
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
    });
    // Set when the menu opens. Waiting for it separates a menu that never came from a dialog that
    // failed to store its station.
    bool offered = false;
    kvtest::CRunningProgram::ChooseInNextMenu(navtree::ID_TVSTATION_ADDNEW, [&](QMenu*) { offered = true; });
    // On the node's short label, where a person clicks (beside it the tree offers no menu).
    const QPoint at = tree->GetItemRect(tv).center();
    ASSERT_TRUE(tree->viewport()->rect().contains(at));
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return offered; }));
    EXPECT_TRUE(TvStationStored("Tree TV", "Austria")) << m_program.Prompts().m_texts.join('\n').toStdString();
    // The node's children are collected after the station was found in the catalogue, as the
    // country can join them only then. The walk goes from the first child through its siblings
    // until there is none left.
    QStringList countries;
    for (HTREEITEM child = tree->GetChildItem(tv); child; child = tree->GetNextSiblingItem(child))
        countries << tree->GetItemText(child);
    EXPECT_TRUE(countries.contains("Austria")) << countries.join('|').toStdString();
}

// A TV row of the stations list, reached through the tree's TV node: Ctrl+Enter opens the TV dialog on it and OK
// stores the edit in the TV catalogue.
TEST_F(StationDialogsProgram, ATvRowsPropertiesEditTheTvStation)
{
    CTVStation station;
    station.m_name = QStringLiteral("Row TV");
    station.SetURL(QStringLiteral("http://127.0.0.1:9/row"));
    station.m_genre = QStringLiteral("News");
    station.m_country = QStringLiteral("Austria");
    // Stored before the genre is chosen in the tree, so the list that this choice fills already
    // contains the station. The genre set above is what leads to it through the TV node.
    ASSERT_TRUE(m_program.App().m_dbStations.AddTVStation(&station));
    ASSERT_TRUE(kvtest::ChooseTvGenre(*m_program.Panel()->GetGenreTree(), QStringLiteral("News")));
    int row = -1;
    // The search also notes the row it finds. It stops at the first match, since row is then no
    // longer negative, and it skips a row that gives no station. The genre may hold other
    // stations, so the row cannot be taken for granted.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        for (int i = 0; i < m_list->GetItemCount() && row < 0; ++i)
            row = m_list->GetStationAt(i) && m_list->GetStationAt(i)->m_name == QStringLiteral("Row TV") ? i : -1;
        return row >= 0;
    }));
    QTreeView* view = m_list->GetTreeView();
    // A real click selects the row and gives the view its current item, which Ctrl+Enter below
    // then works on; the assertion after it confirms that the right row was hit.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m_list->GetModel()->index(row, 0)).center());
    ASSERT_EQ(m_list->GetFirstSelectedItem(), row);
    QString offered;
    kvtest::CRunningProgram::OnNextModal([&offered](QWidget* shown) {
        auto* dialog = qobject_cast<CTVStationPropertiesDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        EXPECT_EQ(qobject_cast<CTVStationNewDlg*>(shown), nullptr) << "an existing station, not a new one";
        auto* name = qobject_cast<QLineEdit*>(dialog->Control(CTVStationPropertiesDlg::kNameId));
        // Taken before the name is replaced: it shows that the dialog opened on this row's station
        // and is compared once the edit is stored.
        offered = name->text();
        name->setText(QStringLiteral("Row TV Edited"));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    // Found under the new name and still under Austria, which the handler did not touch.
    EXPECT_TRUE(TvStationStored("Row TV Edited", "Austria")) << offered.toStdString();
    EXPECT_EQ(offered, QStringLiteral("Row TV"));
}

// The radio stations' Properties in the tree: a folder that cannot be made is refused; a usable one is stored
// for the next start while the running program keeps its databases.
TEST_F(StationDialogsProgram, DatabasePropertiesRefuseAnUnusableFolderAndKeepTheRunningDatabases)
{
    CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM node = tree->GetFixedNode(navtree::kKindRadioStations);
    ASSERT_NE(node, nullptr);
    // A plain file is put where the first folder's path needs a directory. "plain.txt/db" cannot
    // be made below a file, so the refusal does not depend on access rights.
    QFile blocker(QDir::home().filePath("plain.txt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path in use before anything is edited, kept to show at the end that the running program
    // has not moved.
    const QString opened = m_program.App().m_settings.GetDatabasePath(0);
    const QString usable = QDir::home().filePath("NewDatabases");
    // The unusable folder comes first and the usable one last, so the last prompt and the stored
    // path checked after the loop belong to the usable one.
    for (const QString& folder : {QDir::home().filePath("plain.txt/db"), usable}) {
        SCOPED_TRACE(folder.toStdString());
        // Emptied in each pass, because the wait at the end of the loop ends on any text in the
        // log and would otherwise stop at one from the pass before.
        m_program.Prompts().m_texts.clear();
        // Set before the dialog opens, so a question asked on the way is answered with Yes.
        m_program.Prompts().m_answer = kAnswerYes;
        kvtest::CRunningProgram::OnNextModal([folder](QWidget* shown) {
            auto* dialog = qobject_cast<CStationsPropertiesDlg*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            dialog->GetLocationBox()->setText(folder);
            QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(dialog, CBaseDlg::kOkId)), Qt::LeftButton);
        });
        const QPoint at = tree->visualRect(tree->Model().IndexOf(node)).center();
        kvtest::CRunningProgram::ChooseInNextMenu(navtree::ID_STATIONS_PROPERTIES);
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_program.Prompts().m_texts.isEmpty(); }));
    }
    EXPECT_EQ(m_program.Prompts().m_texts.last(), GetLangManager().GetString("L_MESS_RESTART_REQUIRED"));
    EXPECT_EQ(m_program.App().m_settings.GetDatabasePath(0), opened) << "the running program keeps its databases";
    // A second settings object loads what was saved, as the next start would. The running settings
    // cannot show this, since they keep the old path.
    CAppSettings next;
    next.Load();
    EXPECT_EQ(next.GetDatabasePath(), usable);
}

// Custom Tags List: Cancel leaves the table as it was; OK deletes, then updates (a deleted format stays deleted).
TEST_F(StationDialogsProgram, TheCustomTagsListStoresItsChangesOnlyOnOk)
{
    CStationExtraRecordSet set;
    ASSERT_TRUE(set.InsertExtra({"ID-A", "Alpha", "<Artist>-<Song>"}));
    ASSERT_TRUE(set.InsertExtra({"ID-B", "Beta", "<Song>-<Artist>"}));
    // Gives one text per row, the ID and the format joined by "=", and sorts them, so the
    // comparison does not depend on the order in which the table returns its rows.
    const auto stored = [] {
        QList<CStationExtra> rows;
        CStationExtraRecordSet().GetExtras(QString(), rows);
        QStringList texts;
        for (const CStationExtra& row : rows)
            texts << row.m_stationID + "=" + row.m_tagFormat;
        texts.sort();
        return texts;
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 2);

    // Cancel goes first and must leave both rows, because the handler expects two again in the
    // pass with OK.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        bool done = false;
        kvtest::CRunningProgram::OnNextModal([ok, &done](QWidget* shown) {
            auto* dialog = qobject_cast<CCustomTagsListDlg*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            CCustomTagsListCtrl* list = dialog->GetListCtrl();
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_FALSE(dialog->GetButton(CBaseListDlg::kNewId)->isEnabled());
            // Beta's format is edited; Alpha's is edited, then Alpha is deleted (the deletion wins).
            const int beta = list->GetExtra(0)->m_stationID == "ID-B" ? 0 : 1;
            // Selects the row, prepares the handler for the inner dialog and then clicks Edit. It
            // waits until the list dialog is the active modal widget again, so the next step does
            // not begin while the inner dialog is still open.
            const auto edit = [&](int row, const QString& text) {
                list->SelectItem(row);
                kvtest::CRunningProgram::OnNextModal([text](QWidget* tag) {
                    auto* format = qobject_cast<CCustomTagDlg*>(tag);
                    ASSERT_NE(format, nullptr) << tag->metaObject()->className();
                    format->GetFormatBox()->setEditText(text);
                    format->accept();
                });
                kvtest::CRunningProgram::Click(dialog->GetButton(CBaseListDlg::kEditId));
                ASSERT_TRUE(kvtest::RunEventsUntil([&] { return QApplication::activeModalWidget() == dialog; }));
            };
            edit(beta, "<Next: > <Artist>-<Song>");
            // With two rows, 1 - beta is always the other one: 1 when Beta is in row 0, and 0 when
            // it is in row 1.
            edit(1 - beta, "<Song>/<Artist>");
            list->SelectItem(1 - beta);
            kvtest::CRunningProgram::Click(dialog->GetButton(CBaseListDlg::kDeleteId));
            // One row is left in both passes: the dialog's list changes at once, while the table
            // waits for OK.
            EXPECT_EQ(list->GetItemCount(), 1);
            done = true;
            QTest::mouseClick(
                qobject_cast<QAbstractButton*>(GetDlgItem(dialog, ok ? CBaseDlg::kOkId : CBaseDlg::kCancelId)),
                Qt::LeftButton);
        });
        ASSERT_TRUE(m_program.Choose(32888));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
        kvtest::RunEventsFor(100);
        // After OK only Beta's row is expected, with its new format. Storing Alpha's edit after
        // the deletion must not bring a second row back.
        EXPECT_EQ(stored(), ok ? QStringList({"ID-B=<Next: > <Artist>-<Song>"}) : before);
    }
}

// Log In... gives one log-in to the stations a search finds: the search must not be empty, the picker lists what
// was found, and the password reaches the secret store only.
TEST_F(StationDialogsProgram, LogInGivesTheFoundStationsTheLogInWithThePasswordKeptSecret)
{
    bool picked = false;
    kvtest::CRunningProgram::OnNextModal([&picked](QWidget* shown) {
        auto* login = qobject_cast<CLoginStationDlg*>(shown);
        ASSERT_NE(login, nullptr) << shown->metaObject()->className();
        qobject_cast<QLineEdit*>(GetDlgItem(login, CLoginStationDlg::kUserId))->setText("listener");
        qobject_cast<QLineEdit*>(GetDlgItem(login, CLoginStationDlg::kPasswordId))->setText("s3cret");
        auto* ok = qobject_cast<QAbstractButton*>(GetDlgItem(login, CBaseDlg::kOkId));
        // The first click comes while the search text is still empty. The log-in dialog must stay
        // open, and the handler goes on using it.
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(login->isVisible()) << "a search needs a text";
        qobject_cast<QLineEdit*>(GetDlgItem(login, CLoginStationDlg::kSearchTextId))->setText("Loopback");
        // Prepared before the second click on OK, because that click brings up the picker while
        // this handler is still running.
        kvtest::CRunningProgram::OnNextModal([&picked](QWidget* next) {
            auto* picker = qobject_cast<CImportStationsDlg*>(next);
            ASSERT_NE(picker, nullptr) << next->metaObject()->className();
            // The picker may still be filling (this runs between its stations): OK once the list is complete.
            auto* done = new QTimer(picker);
            // The timer is a child of the picker, and the picker is also the context of the
            // connection, so neither outlives the dialog. Each tick looks again until the list is
            // ready.
            QObject::connect(done, &QTimer::timeout, picker, [picker, done, &picked] {
                // Both tests are needed: before the fill has begun nothing is being filled and the
                // list is empty, and during it the count may already be above 0.
                if (picker->IsFilling() || picker->GetList()->GetItemCount() == 0)
                    return;
                // Stopped before the click, so no further tick can reach a picker that is closing.
                done->stop();
                EXPECT_EQ(picker->GetList()->GetItemCount(), 1);
                // The found station is ticked from the start, so OK without a further click
                // applies the log-in to it.
                EXPECT_TRUE(picker->GetList()->GetItemCheck(0));
                picked = true;
                QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(picker, CBaseDlg::kOkId)), Qt::LeftButton);
            });
            done->start(20);
        });
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(m_program.Choose(33048));
    // Waits for both the picker's checks and the stored user name, as the log-in is written only
    // after the picker has closed.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return picked && StoredStation().GetUserName() == "listener"; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    const CStation stored = StoredStation();
    EXPECT_EQ(stored.GetPassword(), QStringLiteral("s3cret"));
    EXPECT_FALSE(stored.m_comment.contains("s3cret")) << stored.m_comment.toStdString();
}

// The picker's duplicate check: a station whose whole address the catalogue holds is unticked and in italics and
// goes on OK; a part of an address is no duplicate; more than 500 stations are not checked; Ctrl held while it
// fills stops the check from there on; closing the window while it fills stops the fill.
TEST_F(StationDialogsProgram, ThePickerMarksDuplicatesOfWholeAddressesUpToFiveHundredStations)
{
    const QString known = m_program.Station().GetURL();
    const auto makeList = [&](int count, CBaseStations<CStation>& list) {
        for (int i = 0; i < count; ++i) {
            auto* station = new CStation;
            station->m_name = QStringLiteral("Picked %1").arg(i, 3, 10, QChar('0'));
            station->m_url = i == 0 ? known
                : i == 1            ? known.left(known.size() - 2)
                                    : QStringLiteral("http://127.0.0.1:9/p%1").arg(i);
            list.Add(station);
        }
    };
    // The two counts stand on either side of the limit. With 500 the one duplicate is unticked, in
    // italics and dropped on OK, which leaves 499; with 501 nothing is checked, so all 501 stay
    // ticked and in the list.
    for (const int count : {500, 501}) {
        SCOPED_TRACE(count);
        CBaseStations<CStation> list(true);
        makeList(count, list);
        CImportStationsDlg picker;
        // The picker works on the test's list through this pointer, so the list is declared before
        // the picker and outlives it. It is set before show, as the fill needs it.
        picker.m_stations = &list;
        picker.show();
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return picker.GetList()->GetItemCount() == count; }, 60000));
        int unticked = 0;
        int italic = 0;
        for (int row = 0; row < count; ++row) {
            unticked += !picker.GetList()->GetItemCheck(row);
            // A cell without a font of its own gives no value; the default font then stands in and
            // counts as not italic.
            italic += picker.GetList()->GetItemRecord(row)->GetCellFont(0).value_or(QFont()).italic();
        }
        EXPECT_EQ(unticked, count == 500 ? 1 : 0);
        EXPECT_EQ(italic, count == 500 ? 1 : 0);
        // OK takes the unticked stations out of the very list that was handed in, so the result is
        // read from there.
        picker.accept();
        EXPECT_EQ(list.GetSize(), count == 500 ? 499 : 501);
        if (count == 500) {
            // The size alone would not tell which station was dropped; here no remaining one may
            // have the known address.
            for (const CStation* station : list)
                EXPECT_NE(station->m_url, known);
        }
    }

    {
        // TV stations: the one whose address list the TV table holds (its TV ID) is the duplicate.
        CTVStation stored;
        // Stored in the TV table before the picker opens, so that its check has something to find.
        stored.m_name = QStringLiteral("Stored TV");
        stored.m_url = QStringLiteral("http://127.0.0.1:9/tv-stored");
        stored.m_country = QStringLiteral("UK");
        ASSERT_TRUE(m_program.App().m_dbStations.AddTVStation(&stored));
        CBaseStations<CStation> list(true);
        for (const char* url : {"http://127.0.0.1:9/tv-stored", "http://127.0.0.1:9/tv-other"}) {
            auto* tv = new CTVStation;
            tv->m_name = QString::fromLatin1(url);
            tv->m_url = QString::fromLatin1(url);
            // The same country under another spelling than the stored station's. The address must
            // still be recognised as a duplicate, and once the picker has filled, both stations
            // are expected to carry "UK".
            tv->m_country = QStringLiteral("U. Kingdom");
            list.Add(tv);
        }
        CImportStationsDlg picker;
        picker.m_stations = &list;
        picker.show();
        // The fill must be over and both rows present: an empty list that is not being filled
        // would satisfy the first half alone.
        ASSERT_TRUE(
            kvtest::RunEventsUntil([&] { return !picker.IsFilling() && picker.GetList()->GetItemCount() == 2; }));
        EXPECT_EQ(picker.GetDuplicateCount(), 1);
        for (int row = 0; row < 2; ++row) {
            const CStation* station = picker.GetList()->GetStationAt(row);
            // The tick is the opposite of being a duplicate: off for the address that is stored,
            // on for the other one.
            EXPECT_EQ(picker.GetList()->GetItemCheck(row), station->m_url != stored.m_url)
                << station->m_name.toStdString();
            EXPECT_EQ(station->m_country, QStringLiteral("UK"));
        }
        picker.reject();
    }
    {
        // Two stations of the catalogue, the second after Ctrl went down.
        CBaseStations<CStation> list(true);
        makeList(5, list);
        // Station 3 now has the known address like station 0. With the check running to the end
        // two duplicates would be counted; with Ctrl down from about station 2 on, only station 0
        // is, so the expected count is 1.
        list.GetAt(3)->m_url = known;
        CImportStationsDlg picker;
        picker.m_stations = &list;
        auto* progress = qobject_cast<QProgressBar*>(GetDlgItem(&picker, CImportStationsDlg::kProgressId));
        QTimer ctrl;
        // With an interval of 0 the timer fires whenever the event loop gets a turn, which the
        // picker allows between its stations. Once the progress has reached 2, station 0 is behind
        // and station 3 still ahead, the moment at which Ctrl has to go down.
        QObject::connect(&ctrl, &QTimer::timeout, &picker, [&] {
            if (progress->value() < 2)
                return;
            // Stopped first, so the key is pressed once and not on each later turn.
            ctrl.stop();
            QTest::keyPress(&picker, Qt::Key_Control, Qt::ControlModifier);
        });
        ctrl.start(0);
        picker.show();
        // The result is kept and asserted only after the key has been released. Asserting here
        // would leave the block on a failure with Ctrl still held down.
        const bool filled =
            kvtest::RunEventsUntil([&] { return !picker.IsFilling() && picker.GetList()->GetItemCount() == 5; });
        QTest::keyRelease(&picker, Qt::Key_Control, Qt::NoModifier);
        ASSERT_TRUE(filled);
        EXPECT_EQ(picker.GetDuplicateCount(), 1);
        for (int row = 0; row < 5; ++row) {
            const CStation* station = picker.GetList()->GetStationAt(row);
            // Compares station pointers and not addresses, since stations 0 and 3 share one. The
            // rows hold the list's own objects, so only the first must be unticked.
            EXPECT_EQ(picker.GetList()->GetItemCheck(row), station != list.GetAt(0)) << station->m_name.toStdString();
        }
        picker.reject();
    }

    CBaseStations<CStation> list(true);
    // 400 stations are below the limit, so the duplicate check takes part, and they are enough for
    // the timer to get its turn before the fill is complete.
    makeList(400, list);
    CImportStationsDlg picker;
    picker.m_stations = &list;
    QTimer closer;
    // Rejects only while the picker is filling, so the window is closed in the middle of the fill
    // and not before it starts.
    QObject::connect(&closer, &QTimer::timeout, &picker, [&picker] {
        if (picker.IsFilling())
            picker.reject();
    });
    closer.start(0);
    picker.show();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !picker.isVisible(); }));
    // Leaves time for a fill that was not really stopped to carry on, before the check that none
    // is running.
    kvtest::RunEventsFor(200);
    EXPECT_FALSE(picker.IsFilling());
    EXPECT_EQ(list.GetSize(), 400) << "Cancel takes nothing away";
}

// The organiser: a taken folder name asks again, rename keeps the folder's ID, two stations dropped on a folder
// are in it when read back, deleting the folder keeps their marks, and the buttons count as a change. The folder's
// name hashes to a negative ID, which files stations as any other.
TEST_F(StationDialogsProgram, TheOrganiserFilesDroppedStationsAndKeepsFolderIDs)
{
    const QString other = QStringLiteral("C24FCEF6");
    // Gives -1 for a station the catalogue does not hold, so that a missing row is not mistaken
    // for 0, a row that is no favourite.
    const auto favourite = [&](const QString& id) {
        CBaseStations<CStation> found;
        m_program.App().m_dbStations.GetStationsByID(found, id);
        return found.IsEmpty() ? -1 : found.GetAt(0)->m_favorite;
    };
    // Two favourites without a folder: the organiser's list shows them at the start, to be dragged from there.
    for (const QString& id : {m_program.Station().GetID(), other}) {
        // A station object with nothing but its ID is enough here: the ID finds the stored row
        // that gets the mark.
        CStation station;
        station.m_id = id;
        ASSERT_GT(CStationsRecordSet1().AddToFavorites(station, false), 0);
    }
    // Declared outside the handler because the checks after the dialog has closed need both: the
    // flag as the sign that it ran, and the folder's ID to compare the stations with.
    bool done = false;
    int talk = 0;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<CFavoritesDlg*>(shown);
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        CFavoritesTreeCtrl* tree = dialog->GetTree();
        // Prepares the answer to the next folder dialog. The name and the choice are captured by
        // value, as the handler runs later, when the click on the button has opened the dialog.
        const auto nameNextFolder = [](const QString& name, bool cancelAfter) {
            kvtest::CRunningProgram::OnNextModal([name, cancelAfter](QWidget* prompt) {
                auto* folder = qobject_cast<CFolderDlg*>(prompt);
                ASSERT_NE(folder, nullptr) << prompt->metaObject()->className();
                folder->GetNameEdit()->setText(name);
                folder->accept();
                if (cancelAfter) {
                    // The taken name brings the same dialog back, and the person gives up.
                    auto* again = new QTimer(folder);
                    QObject::connect(again, &QTimer::timeout, folder, [folder, again] {
                        // After accept the dialog is hidden for a while before it comes back.
                        // Ticks in that time are skipped, and the first one that sees it again
                        // stops the timer and cancels.
                        if (!folder->isVisible())
                            return;
                        again->stop();
                        folder->reject();
                    });
                    again->start(20);
                }
            });
        };
        nameNextFolder("Talk Radio", false);
        // The click comes back once the folder dialog is done with, so the new folder can be read
        // from the database on the next line.
        ASSERT_TRUE(kvtest::CRunningProgram::Click(dialog->GetButton(CFavoritesDlg::kNewFolderId)));
        talk = int(CFavFoldersRecordSet().GetFolderID("Talk Radio", true));
        ASSERT_LT(talk, 0);
        nameNextFolder("Talk Radio", true);
        ASSERT_TRUE(kvtest::CRunningProgram::Click(dialog->GetButton(CFavoritesDlg::kNewFolderId)));
        EXPECT_TRUE(m_program.Prompts().m_texts.contains(GetLangManager().GetString("L_MESS_FAVORITE_FOLDER_EXIST")));

        // The refused second attempt made no folder, so the first child of the root is the one
        // just created.
        HTREEITEM folder = tree->GetChildItem(tree->GetRootItem());
        ASSERT_NE(folder, nullptr);
        tree->SelectItem(folder);
        kvtest::CRunningProgram::OnNextModal([](QWidget* prompt) {
            auto* rename = qobject_cast<CFolderDlg*>(prompt);
            ASSERT_NE(rename, nullptr);
            rename->GetNameEdit()->setText("Night");
            rename->accept();
        });
        ASSERT_TRUE(kvtest::CRunningProgram::Click(dialog->GetButton(CFavoritesDlg::kRenameFolderId)));
        EXPECT_EQ(tree->GetItemText(folder), QStringLiteral("Night"));
        // Stations refer to their folder by its ID, so a rename that took the hash of "Night" as a
        // new ID would leave the filed stations behind.
        EXPECT_EQ(int(CFavFoldersRecordSet().GetFolderID("Night", true)), talk) << "the folder keeps its ID";

        // The favourites without a folder are dragged from the list onto the folder.
        tree->SelectItem(tree->GetRootItem());
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
        QMimeData data;
        // The text a drag carries: one pair of braces per station, its fields ended by "|", with
        // the ID first. Two stations stand one after the other, so one drop has to file both.
        data.setText("{" + m_program.Station().GetID() + "|Loopback|x|y|}{" + other + "|Groove|x|y|}");
        // The drop is described by hand and passed straight to OnDropData, without a real drag.
        // m_item names the target folder, so no mouse position has to be worked out.
        CDD_OleDropTargetInfo info(tree->GetSafeHwnd(), {}, &data);
        info.m_item = folder;
        EXPECT_TRUE(tree->OnDropData(info));
        // Set only after the checks: an ASSERT that fails above leaves just the handler, and the
        // flag then stays false for the wait outside.
        done = true;
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(frame::ID_MANAGE_FAVS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
    EXPECT_EQ(favourite(m_program.Station().GetID()), talk);
    EXPECT_EQ(favourite(other), talk);

    // Deleting the folder keeps the stations' marks.
    bool deleted = false;
    // Deleting a folder asks first, so the answer is set before the dialog opens.
    m_program.Prompts().m_answer = kAnswerYes;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<CFavoritesDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        CFavoritesTreeCtrl* tree = dialog->GetTree();
        tree->SelectItem(tree->GetChildItem(tree->GetRootItem()));
        ASSERT_TRUE(kvtest::CRunningProgram::Click(dialog->GetButton(CFavoritesDlg::kDeleteFolderId)));
        EXPECT_EQ(tree->GetChildItem(tree->GetRootItem()), nullptr);
        deleted = true;
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(frame::ID_MANAGE_FAVS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return deleted; }));
    // 0 is the answer for a name that no folder has, so the folder is gone from the table and not
    // only from the tree.
    EXPECT_EQ(CFavFoldersRecordSet().GetFolderID("Night", true), 0u);
    // The station keeps the ID of the folder that no longer exists. The value is not 0, so it
    // remains a favourite.
    EXPECT_EQ(favourite(other), talk);
}

// A station dragged from the stations list onto a folder of the navigation tree is filed in that folder, also when
// the folder's ID (the hash of its name) is negative.
TEST_F(StationDialogsProgram, TheNavigationTreeFilesAStationDroppedOnItsFolder)
{
    // Stored before the favourites node is expanded, so the folders the tree reads then include
    // it.
    ASSERT_TRUE(CFavFoldersRecordSet().AddFolder("Talk Radio"));
    const int talk = int(CFavFoldersRecordSet().GetFolderID("Talk Radio", true));
    ASSERT_LT(talk, 0);
    CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM favorites = tree->GetFixedNode(navtree::kKindFavorites);
    ASSERT_NE(favorites, nullptr);
    tree->Expand(favorites, tree::TVE_EXPAND);
    // Walks through the children by their text, as the position of the folder is not fixed. The
    // walk ends with null when the name is missing, which the assertion below catches.
    HTREEITEM folder = tree->GetChildItem(favorites);
    while (folder && tree->GetItemText(folder) != "Talk Radio")
        folder = tree->GetNextSiblingItem(folder);
    ASSERT_NE(folder, nullptr);

    m_list->ShowStationByID(m_program.Station().GetID());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list->GetItemCount() == 1; }));
    QMimeData data;
    // The list writes the drag data for its row 0 itself, so the test covers the list's own format
    // together with the tree's reading of it.
    ASSERT_TRUE(m_list->FillStationData({0}, data));
    CDD_OleDropTargetInfo info(tree->GetSafeHwnd(), {}, &data);
    info.m_item = folder;
    EXPECT_TRUE(tree->OnDropData(info));
    // Polls the database, where the station's mark must become the folder's signed ID. On failure
    // the mark found is printed.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StoredStation().m_favorite == talk; }))
        << StoredStation().m_favorite;
}

// The organiser closed without a button changed nothing: the navigation tree keeps the folders it shows; after a
// button the tree shows the folders as they now are.
TEST_F(StationDialogsProgram, TheTreeFollowsTheOrganiserOnlyAfterAButton)
{
    CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM favorites = tree->GetFixedNode(navtree::kKindFavorites);
    ASSERT_NE(favorites, nullptr);
    // Expanded while there are no folders yet, so a folder written to the database afterwards
    // stays unknown to the tree until it reads them again.
    tree->Expand(favorites, tree::TVE_EXPAND);
    // Reads the names from the tree and not from the database, since the question is what the tree
    // shows.
    const auto shown = [&] {
        QStringList names;
        for (HTREEITEM item = tree->GetChildItem(favorites); item; item = tree->GetNextSiblingItem(item))
            names << tree->GetItemText(item);
        return names;
    };
    ASSERT_TRUE(shown().isEmpty()) << shown().join(' ').toStdString();
    // A folder the tree has not read yet.
    ASSERT_TRUE(CFavFoldersRecordSet().AddFolder("Quiet"));

    // The pass without a button goes first, while the tree still shows no folder. Once the other
    // pass has refreshed the tree, this could no longer be tested.
    for (const bool press : {false, true}) {
        SCOPED_TRACE(press ? "New Folder" : "no button");
        bool done = false;
        kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
            auto* dialog = qobject_cast<CFavoritesDlg*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            if (press) {
                // The answer for the inner folder dialog must be ready before New Folder is
                // clicked, because the click opens it.
                kvtest::CRunningProgram::OnNextModal([](QWidget* prompt) {
                    auto* folder = qobject_cast<CFolderDlg*>(prompt);
                    ASSERT_NE(folder, nullptr) << prompt->metaObject()->className();
                    folder->GetNameEdit()->setText("Loud");
                    folder->accept();
                });
                ASSERT_TRUE(kvtest::CRunningProgram::Click(dialog->GetButton(CFavoritesDlg::kNewFolderId)));
            }
            done = true;
            dialog->accept();
        });
        ASSERT_TRUE(m_program.Choose(frame::ID_MANAGE_FAVS));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
        // Gives a refresh that comes after the dialog has closed time to happen, whether it is
        // wanted, as in the second pass, or not.
        kvtest::RunEventsFor(100);
        // "Quiet" was in the database all the time. It is missing after the first pass and appears
        // beside "Loud" after the second, so the tree has read its folders anew and not just added
        // the one that was made.
        EXPECT_EQ(shown(), press ? QStringList({"Loud", "Quiet"}) : QStringList());
    }
    tree->grab().save(kvtest::PicturePath(QStringLiteral("organiser_tree_after_close.png")));
}

// Check For Updates on a row the directory lists differently: the properties dialog opens with the directory's
// values and exactly the labels of the differing fields red; OK writes the row.
TEST_F(StationDialogsProgram, CheckForUpdatesMarksWhatTheDirectoryChangedAndOkWritesTheRow)
{
    kvtest::CLocalHttpServer directory;
    ASSERT_TRUE(kvtest::PointServiceHostsAt(directory));
    const CStation station = m_program.Station();
    // The first line names the columns and the second gives the station's row. ID and address are
    // the station's own, the name and the web site are not, and there is no genre column. The
    // differences are thus the name and the web site alone.
    directory.Route("/stations.aspx",
                    kvtest::CHttpReply::Text("#ID|Name|URL|Website\n" + station.GetID().toLatin1() +
                                                 "|Directory Radio|" + station.GetURL().toLatin1() +
                                                 "|http://dir.example/\n",
                                             "text/plain"));
    // Looks for one clearly red pixel. The bounds leave room for the softened edges of drawn
    // letters, and a grey or black text cannot meet them, as its three parts are about equal.
    const auto hasRed = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    return true;
        return false;
    };
    QList<int> marked;
    // This flag and the one below start with the opposite of what is expected, so a handler that
    // did not reach the grabs cannot pass the checks.
    bool nameRed = false;
    bool genreRed = true;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<Dlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        for (const int label : {Dlg::kAddressLabelId, Dlg::kWebSiteLabelId, Dlg::kGenreLabelId, Dlg::kNameLabelId,
                                Dlg::kCountryLabelId, Dlg::kStateLabelId, Dlg::kNetworkLabelId, Dlg::kCommentLabelId})
            if (dialog->IsLabelMarked(label))
                marked << label;
        // The label is also judged by how it is drawn, since a label may count as marked and still
        // not look red. It is grabbed here while the dialog is open.
        nameRed = hasRed(dialog->Control(Dlg::kNameLabelId)->grab().toImage());
        genreRed = hasRed(dialog->Control(Dlg::kGenreLabelId)->grab().toImage());
        dialog->grab().save(kvtest::PicturePath(QStringLiteral("check_for_updates_program.png")));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ChooseForTheStation(stationlist::ID_STATION_CHECK_ONLINE);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StoredNamed("Directory Radio") == 1; }))
        << m_program.Prompts().m_texts.join('\n').toStdString();
    // The order is that of the loop in the handler, where the web site label comes before the name
    // label.
    EXPECT_EQ(marked, QList<int>({Dlg::kWebSiteLabelId, Dlg::kNameLabelId}));
    EXPECT_TRUE(nameRed) << "the grabbed label is red";
    EXPECT_FALSE(genreRed);
    EXPECT_EQ(StoredStation().m_webSite, QStringLiteral("http://dir.example/"));
    // The prompt's text is built from the same pattern the program uses, with 1 for the one
    // station whose row differed.
    EXPECT_TRUE(m_program.Prompts().m_texts.contains(
        FormatPrintfText(GetLangManager().GetString("L_MESS_UPDATED_STATIONS_FOUND"), {QStringLiteral("1")})));
}

// Update Online sends the edited station only when the directory's copy differs; Add Online takes only a station
// that was played, asks before it sends a web page's address, and an edited rating is queued for the directory
// as the station is saved. Each sending shows the directory's answer.
TEST_F(StationDialogsProgram, UpdateAndAddOnlineAndARatingReachTheDirectory)
{
    kvtest::CLocalHttpServer directory;
    ASSERT_TRUE(kvtest::PointServiceHostsAt(directory));
    const CStation station = m_program.Station();
    const QByteArray id = station.GetID().toLatin1();
    // The directory lists the station as the program holds it, so the first click on Update Online
    // finds nothing to send.
    directory.Route("/stations.aspx",
                    kvtest::CHttpReply::Text(
                        "#ID|Name|URL\n" + id + "|Loopback Radio|" + station.GetURL().toLatin1() + "\n", "text/plain"));
    directory.Route("/addstation.aspx", kvtest::CHttpReply::Text("OK", "text/plain"));
    // Collects the bodies sent to the directory in the order they came, leaving out the requests
    // that only read the list. The indexes below rely on that order: 0 is the update, 1 the added
    // station and 2 the rating.
    const auto sent = [&] {
        QList<QByteArray> bodies;
        for (const kvtest::CHttpRequestRecord& request : directory.Requests())
            if (request.path == "/addstation.aspx")
                bodies << request.body;
        return bodies;
    };
    const auto text = [](const char* key) { return GetLangManager().GetString(QString::fromLatin1(key)); };
    kvtest::CPromptLog& prompts = m_program.Prompts();

    bool done = false;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<Dlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        auto* update = qobject_cast<QAbstractButton*>(dialog->Control(Dlg::kUpdateOnlineId));
        ASSERT_TRUE(kvtest::CRunningProgram::Click(update));
        EXPECT_EQ(prompts.m_texts.last(), text("L_MESS_NO_CHANGES_FOUND"));
        EXPECT_TRUE(sent().isEmpty()) << "the directory holds the station as it is";

        // Changed only in the dialog's field. The update must send what stands there although it
        // has not been stored, and leaving by reject must keep it out of the database.
        qobject_cast<QLineEdit*>(dialog->Control(Dlg::kNameId))->setText("Loopback Renamed");
        ASSERT_TRUE(kvtest::CRunningProgram::Click(update));
        ASSERT_EQ(sent().size(), 1);
        // Each kind of sending has its own action: 128 here, 256 for Add Online and 4 for the
        // rating, which lets the checks tell them apart. In the body the space of the new name is
        // written as "+".
        EXPECT_TRUE(sent()[0].startsWith("station_id=" + id + "&action=128&")) << sent()[0].toStdString();
        EXPECT_TRUE(sent()[0].contains("&station_name=Loopback+Renamed&")) << sent()[0].toStdString();
        EXPECT_EQ(prompts.m_texts.last(), text("L_MESS_STATION_UPDATED_ONLINE_DATABASE"));

        ASSERT_TRUE(kvtest::CRunningProgram::Click(qobject_cast<QAbstractButton*>(dialog->Control(Dlg::kAddOnlineId))));
        EXPECT_EQ(prompts.m_texts.last(), text("L_MESS_TEST_STATION_FIRST"));
        EXPECT_EQ(sent().size(), 1) << "a station never played is not offered";
        done = true;
        dialog->reject();
    });
    ChooseForTheStation(stationlist::ID_STATION_PROPERTIES);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
    EXPECT_EQ(StoredNamed("Loopback Renamed"), 0) << "Cancel stores nothing";

    // Played once, with a web page's address: the question comes first, and only Yes sends it.
    CStation played = station;
    played.m_played = 1;
    // Stored before the dialog is opened again, so that it finds the station as played and Add
    // Online gets past the refusal seen above.
    ASSERT_TRUE(CStationsRecordSet1().SetPlayed(played));
    done = false;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<Dlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        auto* add = qobject_cast<QAbstractButton*>(dialog->Control(Dlg::kAddOnlineId));
        // The ending turns the stream's address into that of a web page, which brings up the
        // question. It is typed in the dialog only.
        qobject_cast<QLineEdit*>(dialog->Control(Dlg::kAddressId))->setText(station.GetURL() + "/listen.php");
        QString warning = text("L_MESS_GO_STATION_ANYWAY");
        // The prompt uses the message only up to its first full stop. What is left is joined to
        // the second message by a line break, and that is the text expected in both passes.
        warning.truncate(warning.indexOf(u'.'));
        // No comes first and Yes second. One sending was made before the loop, so a total of 2
        // after it means that only Yes sent anything.
        for (const int answer : {kAnswerNo, kAnswerYes}) {
            prompts.m_answer = answer;
            // Emptied so that the first text is this pass's question. After Yes the directory's
            // answer follows it, which is then the last text.
            prompts.m_texts.clear();
            ASSERT_TRUE(kvtest::CRunningProgram::Click(add));
            ASSERT_FALSE(prompts.m_texts.isEmpty());
            EXPECT_EQ(prompts.m_texts.first(), warning + u'\n' + text("L_MESS_PROCEED_ANYWAY"));
        }
        // Back to No, so that a question asked on the way out of the dialog is not agreed to.
        prompts.m_answer = kAnswerNo;
        ASSERT_EQ(sent().size(), 2) << "No sent nothing";
        EXPECT_TRUE(sent()[1].startsWith("station_id=" + id + "&action=256&")) << sent()[1].toStdString();
        EXPECT_EQ(prompts.m_texts.last(), text("L_MESS_STATION_ADDED_ONLINE_DATABASE"));

        qobject_cast<QSpinBox*>(dialog->Control(Dlg::kRatingSpinId))->setValue(4);
        done = true;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->Control(CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ChooseForTheStation(stationlist::ID_STATION_PROPERTIES);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
    // The rating goes through the directory's worker, queued.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return sent().size() == 3; }, 20000)) << sent().size();
    EXPECT_TRUE(sent()[2].startsWith("station_id=" + id + "&action=4&")) << sent()[2].toStdString();
    EXPECT_TRUE(sent()[2].contains("&station_rating=4&")) << sent()[2].toStdString();
    // The rating is kept in the station's own row as well, not only sent away.
    EXPECT_EQ(StoredStation().GetRating(), 4);
}

// The organiser's list: even with dragging turned off for the program's station lists, two stations selected
// together are dragged onto a folder in one go; Delete takes a station out of the favourites without a question
// and leaves it in the catalogue.
TEST_F(StationDialogsProgram, TheOrganisersListMovesSeveralStationsAtOnceAndDeleteKeepsThemInTheCatalogue)
{
    // Set before the organiser is opened: the setting must not stop the organiser's list from
    // being dragged from.
    m_program.App().m_settings.SetDisableDragDropStationList(true);
    ASSERT_TRUE(CFavFoldersRecordSet().AddFolder("Morning"));
    const int morning = int(CFavFoldersRecordSet().GetFolderID("Morning", true));
    const QStringList ids = {m_program.Station().GetID(), QStringLiteral("C24FCEF6")};
    const auto favourite = [&](const QString& id) {
        CBaseStations<CStation> found;
        m_program.App().m_dbStations.GetStationsByID(found, id);
        return found.IsEmpty() ? -1 : found.GetAt(0)->m_favorite;
    };
    for (const QString& id : ids) {
        CStation station;
        station.m_id = id;
        ASSERT_GT(CStationsRecordSet1().AddToFavorites(station, false), 0);
    }
    bool done = false;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<CFavoritesDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        CFavoritesListCtrl* list = dialog->GetList();
        CFavoritesTreeCtrl* tree = dialog->GetTree();
        ASSERT_EQ(list->GetItemCount(), 2);
        QWidget* viewport = list->GetTreeView()->viewport();
        // Worked out anew on each call, since the rows change when the folder is selected and when
        // a station is removed.
        const auto rowCentre = [&](int row) {
            return list->GetTreeView()->visualRect(list->GetModel()->index(row, 0)).center();
        };
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
        // Ctrl adds the second row to the selection; a plain click would replace the first.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
        ASSERT_EQ(list->GetSelectedCount(), 2);

        // What a drag of the selection carries, dropped on the folder.
        std::vector<int> rows;
        for (int row = list->GetFirstSelectedItem(); row >= 0; row = list->GetNextSelectedItem(row))
            rows.push_back(row);
        // The message carries only the address of the first number, so -1, which is no row, marks
        // where the rows end.
        rows.push_back(-1);
        QMimeData data;
        // Sent and not posted: the rows and the drag data are local to this handler, and the data
        // must be filled when the call returns. A result other than 0 says that the drag was
        // allowed.
        ASSERT_NE(win::SendMessage(list->GetSafeHwnd(), dragdrop::UM_DD_BEGINDRAG, win::WPARAM(rows.data()),
                                   win::LPARAM(&data)),
                  0);
        HTREEITEM folder = tree->GetChildItem(tree->GetRootItem());
        ASSERT_NE(folder, nullptr);
        CDD_OleDropTargetInfo info(tree->GetSafeHwnd(), {}, &data);
        info.m_item = folder;
        EXPECT_TRUE(tree->OnDropData(info));
        for (const QString& id : ids)
            EXPECT_EQ(favourite(id), morning) << id.toStdString();

        // In the folder, Delete on one station.
        tree->SelectItem(folder);
        // Selecting the folder has the list show its stations, which must be both before one of
        // them is clicked.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() == 2; }));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
        // Noted before Delete, because afterwards row 0 holds the other station.
        const QString removed = list->GetStationAt(0)->GetID();
        // Emptied so that any text found after the key was brought up by Delete itself.
        m_program.Prompts().m_texts.clear();
        QTest::keyClick(list->GetTreeView(), Qt::Key_Delete);
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() == 1; }));
        EXPECT_TRUE(m_program.Prompts().m_texts.isEmpty()) << m_program.Prompts().m_texts.join('\n').toStdString();
        // 0 and not -1: the row is still in the catalogue and has only lost its mark.
        EXPECT_EQ(favourite(removed), 0) << "out of the favourites";
        EXPECT_EQ(list->GetItemCount(), 1);
        done = true;
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(frame::ID_MANAGE_FAVS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));
    for (const QString& id : ids)
        EXPECT_NE(favourite(id), -1) << "still in the catalogue: " << id.toStdString();
}

// A format edited in the Custom Tags List is the one the station's titles are split by when it plays next.
TEST_F(StationDialogsProgram, AFormatEditedInTheCustomTagsListSplitsTheStationsTitles)
{
    // Stored under the loopback station's ID, the station played below, with the artist first. The
    // edit turns the order round, so the old and the new format give different results.
    ASSERT_TRUE(CStationExtraRecordSet().InsertExtra({m_program.Station().GetID(), "Loopback", "<Artist>-<Song>"}));
    bool done = false;
    kvtest::CRunningProgram::OnNextModal([&done](QWidget* shown) {
        auto* dialog = qobject_cast<CCustomTagsListDlg*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        CCustomTagsListCtrl* list = dialog->GetListCtrl();
        ASSERT_EQ(list->GetItemCount(), 1);
        list->SelectItem(0);
        kvtest::CRunningProgram::OnNextModal([](QWidget* tag) {
            auto* format = qobject_cast<CCustomTagDlg*>(tag);
            ASSERT_NE(format, nullptr) << tag->metaObject()->className();
            format->GetFormatBox()->setEditText("<Song>-<Artist>");
            format->accept();
        });
        kvtest::CRunningProgram::Click(dialog->GetButton(CBaseListDlg::kEditId));
        // The inner dialog must be closed before OK is clicked in the list dialog, or the click
        // would go to a window blocked by it.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return QApplication::activeModalWidget() == dialog; }));
        done = true;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(dialog, CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ASSERT_TRUE(m_program.Choose(32888));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return done; }));

    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    // The stream names "Beta" first and "Alpha" second. By the old format Alpha would be the song;
    // by the edited one it is Beta, so the title tells which format was used.
    ASSERT_TRUE(server->StartToneStation(kvtest::CRunningProgram::kMount, "MP3", {{440, "Beta", "Alpha"}}, 60));
    ASSERT_TRUE(server->WaitForMount(kvtest::CRunningProgram::kMount));
    CStream* stream = m_program.Play();
    ASSERT_NE(stream, nullptr);
    // Waits for a title that has been split, not just for text from the stream, as the checks
    // below read the song's parts. On failure the stream's own text is printed.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->GetCurrentSong().GetTitle().isEmpty(); }, 30000))
        << stream->GetMetaInfo().Text.toStdString();
    EXPECT_EQ(stream->GetCurrentSong().GetTitle(), QStringLiteral("Beta")) << "the song first, as the format says";
    EXPECT_EQ(stream->GetCurrentSong().GetArtist(), QStringLiteral("Alpha"));
}
