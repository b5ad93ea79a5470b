// The person's web sites as the program offers them: the tree's Web Sites node lists them (Enter opens one in the
// browser panel, Delete keeps the deletion in the file), Edit > Web Sites... edits copies with their icons fetched
// from a loopback server, and Tools > Add Web Site... adds one.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "htmlpanels/web_site_dlg.h"
#include "htmlpanels/web_sites_list_ctrl.h"
#include "htmlpanels/websites_dlg.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/running_program.h"
#include "uiframework/widget_ids.h"

namespace {

// A file that cannot be opened reads as empty, just like an empty one. A check that some text is
// absent would pass on a missing file too, so the deletion test also checks for text that must
// still be there.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The explicit length of 4 is needed because the first byte is zero: without it the literal would
// end at once and give an empty array. With the 200 letters the body is 204 bytes, enough to show
// that the icon is stored byte for byte.
const QByteArray kIcon = QByteArray("\x00\x00\x01\x00", 4) + QByteArray(200, 'i');

} // namespace

TEST(WebSitesProgram, TheTreesNodeListsTheSitesEnterOpensOneAndDeleteIsKept)
{
    kvtest::CRunningProgram program;
    kvtest::CLocalHttpServer server;
    server.Route("/", kvtest::CHttpReply::Text("<html><head><title>Local</title></head><body>site</body></html>"));
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        settings.AddWebsite(QStringLiteral("Local"), server.Url("/"), false);
        settings.AddWebsite(QStringLiteral("Other"), server.Url("/other"), true);
    }));
    CMainDlg* panel = program.Panel();
    CGenreTreeCtrl& tree = *panel->GetGenreTree();
    // Selecting the node only starts the change of view. The list is fetched from the panel after
    // the event loop has run and the pointer is no longer null.
    tree.SelectItem(tree.GetFixedNode(navtree::kKindWebSites));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetWebSitesView() != nullptr; }));
    CWebSitesListCtrl* list = panel->GetWebSitesView();
    EXPECT_EQ(panel->GetCurrentView(), list);
    ASSERT_EQ(list->GetItemCount(), 2);

    // Delete: asked, then gone from the file too.
    const QString file = program.App().m_settings.GetWebsitesFilePath();
    // The order of the rows is not assumed. With exactly two entries, asserted above, "Other" is
    // in row 1 whenever it is not in row 0.
    const int other = list->GetEntry(0)->m_name == QLatin1String("Other") ? 0 : 1;
    auto* rows = list->findChild<QTreeView*>();
    ASSERT_NE(rows, nullptr);
    // Whatever was selected when the view opened is dropped first, so that the Delete key applies
    // to the "Other" row alone.
    rows->selectionModel()->clearSelection();
    list->SelectItem(other);
    // The answer has to be arranged before the key is pressed: the question is modal, so the test
    // could not click Yes after it. A window that is no message box, or has no Yes button, is left
    // alone.
    kvtest::CRunningProgram::OnNextModal([](QWidget* window) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
    });
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Delete);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() == 1; }));
    // The search is case-sensitive: "Other" matches the site's name but not the "/other" in its
    // address.
    EXPECT_FALSE(ReadFile(file).contains("Other"));
    EXPECT_TRUE(ReadFile(file).contains("Local"));

    // Enter on the site: the browser panel shows it.
    list->SelectItem(0);
    list->OnItemActivate(0);
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return view->IsWebBrowserShown(); }));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return view->GetWebBrowser()->GetLocationUrl() == server.Url("/"); }, 30000));
}

TEST(WebSitesProgram, TheListDialogFetchesIconsKeepsThemApartAndWritesOnlyOnOk)
{
    kvtest::CRunningProgram program;
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply icon;
    icon.body = kIcon;
    icon.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/x-icon"));
    icon.delayMs = 300; // the dialog answers while the icon comes
    // Only the icon at the server's root has a route. The sites added below have the paths /radio
    // and /other, so their icon has to be looked up from the host, not from the page's own path.
    server.Route("/favicon.ico", icon);
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        // This one site is the row the first dialog deletes and cancels, and it is still counted
        // in the total at the end.
        settings.AddWebsite(QStringLiteral("Kept"), QStringLiteral("http://kept.example/"), true);
    }));
    const QString file = program.App().m_settings.GetWebsitesFilePath();
    // Taken after the start and before any dialog, so the comparison after Cancel covers the whole
    // file and not just the site's name.
    const QByteArray before = ReadFile(file);
    const QString favicons = program.App().m_settings.GetImageFolder(6);

    // Cancel after a deletion leaves the file as it was.
    kvtest::CRunningProgram::OnNextModal([](QWidget* window) {
        auto* dialog = qobject_cast<CWebsitesDlg*>(window);
        if (!dialog)
            return;
        dialog->GetList()->SelectRow(0);
        dialog->OnDelete();
        dialog->reject();
    });
    ASSERT_TRUE(program.Choose(frame::ID_EDIT_WEBSITES));
    EXPECT_EQ(ReadFile(file), before);

    // Add New twice with one name, and a site whose icon is refused; then OK.
    const QString host = server.Url("/").section(u'/', 2, 2); // 127.0.0.1:port
    // The value -1 means the handler never reached its end, for instance because another window
    // came up. The wait for 3 after the dialog then fails instead of passing by accident.
    int fetches = -1;
    bool answered = false;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CWebsitesDlg*>(window);
        if (!dialog)
            return;
        // Add New's two steps: the site (its dialog's answer), then its icon.
        const auto addNew = [&](const QString& name, const QString& address) {
            CWebSitesListCtrl* list = dialog->GetList();
            // AddNew returns the new row's index. The row has to be selected before the icon is
            // asked for, since OnUpdateFavicon takes no argument that names the site.
            list->SelectRow(list->AddNew(name, address));
            dialog->OnUpdateFavicon();
        };
        // The address has no scheme, as a person may type it, and the name ends in a character
        // that the icon's file name is expected to drop.
        addNew(QStringLiteral("My Radio!"), host + QStringLiteral("/radio"));
        // The icon is still on its way: the dialog's events run meanwhile.
        answered = dialog->isVisible() && dialog->GetFaviconFetches() == 0;
        // Each fetch is finished before the next site is added. The first site thus has its "My
        // Radio.ico" on disk when the second one asks for the same file name.
        kvtest::RunEventsUntil([&] { return dialog->GetFaviconFetches() == 1; }, 30000);
        // The scheme in capitals must be recognised as one, and this name matches the first site's
        // once the exclamation mark is dropped. The two icons would share a file unless the second
        // gets another name.
        addNew(QStringLiteral("My Radio"), QStringLiteral("HTTP://") + host + QStringLiteral("/other"));
        kvtest::RunEventsUntil([&] { return dialog->GetFaviconFetches() == 2; }, 30000);
        // Nothing is expected to listen on port 1 of the loopback address, so the connection is
        // refused. The failed fetch counts as well, which takes the counter to 3.
        addNew(QStringLiteral("Refused"), QStringLiteral("http://127.0.0.1:1/"));
        kvtest::RunEventsUntil([&] { return dialog->GetFaviconFetches() == 3; }, 30000);
        fetches = dialog->GetFaviconFetches();
        dialog->OnOK();
    });
    ASSERT_TRUE(program.Choose(frame::ID_EDIT_WEBSITES));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return fetches == 3; }, 60000));
    EXPECT_TRUE(answered);
    EXPECT_EQ(ReadFile(favicons + "/My Radio.ico"), kIcon) << program.Prompts().m_texts.join(u'|').toStdString();
    // The pattern finds "My Radio.ico" and any variant of it. Two matches prove that the second
    // icon did not overwrite the first, without fixing how the second is named.
    const QStringList icons = QDir(favicons).entryList({QStringLiteral("My Radio*.ico")}, QDir::Files);
    EXPECT_EQ(icons.size(), 2) << icons.join(u',').toStdString();
    const QString failed = GetLangManager().GetString(QStringLiteral("L_MESS_FAILED_FIND_FAVICON"));
    // The prompt must be the translated message, a line break and at least one more character, so
    // a message without a reason after it does not pass.
    EXPECT_TRUE(std::any_of(program.Prompts().m_texts.begin(), program.Prompts().m_texts.end(), [&](const QString& t) {
        return t.startsWith(failed + u'\n') && t.size() > failed.size() + 1;
    })) << program.Prompts().m_texts.join(u'|').toStdString();
    const QByteArray after = ReadFile(file);
    // A line of the file holds name, address and icon file, parted by bars. The name keeps its
    // exclamation mark and the address stays as typed, without a scheme; only the icon's file name
    // is cleaned.
    EXPECT_TRUE(after.contains("My Radio!|" + host.toUtf8() + "/radio|My Radio.ico")) << after.toStdString();
    EXPECT_TRUE(after.contains("Refused"));
    // The program's list follows the file.
    EXPECT_EQ(program.App().m_settings.GetNetworks().size(), 4u);
}

TEST(WebSitesProgram, AddWebSiteTakesThePageOfTheBrowserPanel)
{
    kvtest::CRunningProgram program;
    kvtest::CLocalHttpServer server;
    server.Route("/", kvtest::CHttpReply::Text("<html><head><title>Page Title</title></head><body>x</body></html>"));
    ASSERT_TRUE(program.Start());
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(view->ShowWebBrowser(server.Url("/")));
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    // The dialog takes its name from the page, so the title must have arrived and loading must be
    // over before the command is chosen.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return browser->HasCurrentDocument() && !browser->IsBusy() && browser->GetDocumentTitle() == "Page Title";
        },
        30000));
    QString shownName;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<CWebSiteDlg*>(window);
        if (!dialog)
            return;
        // The field is read inside the handler, before OK closes the dialog; the test's own code
        // runs on only afterwards.
        shownName = static_cast<QLineEdit*>(GetDlgItem(dialog, CWebSiteDlg::kNameId))->text();
        dialog->OnOK();
    });
    ASSERT_TRUE(program.Choose(frame::ID_ADD_WEBSITE));
    EXPECT_EQ(shownName, QStringLiteral("Page Title"));
    const CNetworks& sites = program.App().m_settings.GetNetworks();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->m_url, server.Url("/"));
    EXPECT_TRUE(ReadFile(program.App().m_settings.GetWebsitesFilePath()).contains("Page Title"));
}

namespace {

// Receives what would go to the desktop's browser.
class CDesktopCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so Open has to be a slot of a class with Q_OBJECT. Only
    // http addresses are caught; other schemes would still go to the desktop.
    CDesktopCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    // The registration holds for the whole process. Left in place, it would point to a destroyed
    // object when a later test opens an address.
    ~CDesktopCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QStringList m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url.toString(); }
};

} // namespace

TEST(WebSitesProgram, TheRowsMenuGoesToTheSiteOutsideAndEditsItInPlace)
{
    kvtest::CRunningProgram program;
    CDesktopCatcher desktop;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        settings.AddWebsite(QStringLiteral("Local"), QStringLiteral("http://127.0.0.1:1/local"), true);
    }));
    CMainDlg* panel = program.Panel();
    CGenreTreeCtrl& nav = *panel->GetGenreTree();
    const HTREEITEM sites = nav.GetFixedNode(navtree::kKindWebSites);
    nav.Expand(sites, tree::TVE_EXPAND);
    // Gives an empty text while the node has no child yet, so the waits below can poll it before
    // the tree is filled.
    const auto firstSite = [&] {
        const HTREEITEM child = nav.GetChildItem(sites);
        return child ? nav.GetItemText(child) : QString();
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return firstSite() == QLatin1String("Local"); }));
    nav.SelectItem(sites);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetWebSitesView() != nullptr; }));
    CWebSitesListCtrl* list = panel->GetWebSitesView();
    ASSERT_EQ(list->GetItemCount(), 1);

    // Go to Website: the desktop's browser even with the browser panel chosen in the settings.
    ASSERT_TRUE(kvtest::CRunningProgram::ChooseFromRowMenu(list, 0, CWebSitesListCtrl::ID_GO_TO_WEBSITE));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !desktop.m_opened.isEmpty(); }));
    EXPECT_EQ(desktop.m_opened, QStringList{QStringLiteral("http://127.0.0.1:1/local")});
    EXPECT_FALSE(program.App().GetView()->IsWebBrowserShown());

    // Properties: the entry itself changes, the file at once, the tree's node follows.
    kvtest::CRunningProgram::OnNextModal([](QWidget* window) {
        auto* dialog = qobject_cast<CWebSiteDlg*>(window);
        if (!dialog)
            return;
        auto* name = static_cast<QLineEdit*>(GetDlgItem(dialog, CWebSiteDlg::kNameId));
        // Typing then replaces the old name; without the selection the new letters would be added
        // to "Local".
        name->selectAll();
        QTest::keyClicks(name, "Renamed");
        dialog->OnOK();
    });
    ASSERT_TRUE(kvtest::CRunningProgram::ChooseFromRowMenu(list, 0, CWebSitesListCtrl::ID_PROPERTIES));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.App().m_settings.GetNetworks()[0]->m_name == "Renamed"; }));
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Renamed"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] {
        return ReadFile(program.App().m_settings.GetWebsitesFilePath()).contains("Renamed|http://127.0.0.1:1/local");
    }));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return firstSite() == QLatin1String("Renamed"); }));
}


TEST(WebSitesProgram, ASitesOwnNodeInTheTreeShowsTheSiteInTheBrowserPanel)
{
    kvtest::CRunningProgram program;
    kvtest::CLocalHttpServer server;
    server.Route("/own", kvtest::CHttpReply::Text("<html><head><title>Own</title></head><body>own</body></html>"));
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        // Written to the site list's file, which the program reads its sites from at start.
        settings.AddWebsite(QStringLiteral("Own"), server.Url("/own"), true);
    }));
    CGenreTreeCtrl& tree = *program.Panel()->GetGenreTree();
    HTREEITEM sites = tree.GetFixedNode(navtree::kKindWebSites);
    ASSERT_NE(sites, nullptr);
    tree.Expand(sites, tree::TVE_EXPAND);
    HTREEITEM own = nullptr;
    // Runs anew at each poll, because the children may appear only some time after the node is
    // expanded. It leaves the found item in own for the click below.
    const auto findOwn = [&] {
        for (HTREEITEM child = tree.GetChildItem(sites); child; child = tree.GetNextSiblingItem(child))
            if (tree.GetItemText(child) == QLatin1String("Own"))
                own = child;
        return own != nullptr;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(findOwn));
    // The row must be inside the visible area first: its rectangle is used as a place in the
    // viewport, and a click outside that would miss it.
    tree.scrollTo(tree.Model().IndexOf(own));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(own).center());
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return view->IsWebBrowserShown(); }));
    EXPECT_TRUE(
        kvtest::RunEventsUntil([&] { return view->GetWebBrowser()->GetLocationUrl() == server.Url("/own"); }, 30000));
}

#include "web_sites_program_test.moc"
