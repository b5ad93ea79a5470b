// The web-browser panel as a person meets it in the running program: View > Web Browser and a web site of the
// View menu show it in the main panel's place, the pages come from a loopback HTTP server, and what the person
// clicks there becomes a stream, the desktop's browser, or nothing.
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "htmlpanels/browser_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "htmlpanels/html_hidden_ctrl.h"
#include "htmlpanels/images_html_view.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/settings/settings_dlg.h"
#include "uiframework/base_settings_page.h"
#include "mainwindow/tool_bar_constants.h"
#include "media/service_hosts.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/running_program.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/web_browser_cool_bar.h"

namespace {

constexpr int kPageWaitMs = 30000;

// Receives what would go to the desktop's browser.
class CDesktopCatcher : public QObject
{
    Q_OBJECT
public:
    CDesktopCatcher()
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~CDesktopCatcher() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList m_opened;
    QList<QUrl> m_urls;

public slots:
    void Open(const QUrl& url)
    {
        m_opened << url.toString();
        m_urls << url;
    }
};

void SetCtrl(CMainFrame* frame, bool held)
{
    QWindow* window = frame->windowHandle();
    if (held)
        QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    else
        QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
}

// The loopback server's site: a page of links, a playlist file, a playlist offered as a download and a pop-up
// page with a station title.
struct CSite
{
    kvtest::CLocalHttpServer server;
    QString station; // the loopback Icecast station's address the lists name

    explicit CSite(const QString& stationUrl)
        : station(stationUrl)
    {
        const auto list = [](const QString& address) {
            return "[playlist]\nNumberOfEntries=1\nFile1=" + address.toUtf8() + "\n";
        };
        server.Route("/list.pls", kvtest::CHttpReply::Text(list(station), "audio/x-scpls"));
        // Downloads name the station under addresses of their own, so their streams can be told apart.
        const auto download = [&](const QString& address) {
            kvtest::CHttpReply reply = kvtest::CHttpReply::Text(list(address), "application/octet-stream");
            reply.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=tune"));
            return reply;
        };
        server.Route("/get", download(Downloaded(1)));
        server.Route("/get2", download(Downloaded(2)));
        server.Route("/",
                     kvtest::CHttpReply::Text(
                         "<html><body><a id=pls href='/list.pls'>list</a> <a id=ext href='/elsewhere.html'>x</a>"
                         " <a id=file href='file:///etc/hostname'>f</a> <a id=js href='javascript:void(0)'>j</a>"
                         " <a id=dl href='/get?id=7'>d</a> <a id=dl2 href='/get2'>d2</a>"
                         " <a href=\"#\" onclick='Go2URL(\"http://a.example/s1\")'>One</a>"
                         " <a href=\"#\" onclick='Go2URL(\"http://a.example/s1\")'>One again</a>"
                         "</body></html>"));
    }
    QString Url(const char* path) const { return server.Url(QString::fromLatin1(path)); }
    QString Downloaded(int n) const { return station + QStringLiteral("?via=download%1").arg(n); }
    // Requests for `path` made by the program's own HTTP client (not by the browser engine).
    int ClientRequests(const QByteArray& path) const
    {
        int count = 0;
        for (const kvtest::CHttpRequestRecord& request : server.Requests())
            if (request.path == path && request.Header("User-Agent").startsWith("InetURL"))
                ++count;
        return count;
    }
    int Requests(const QByteArray& path) const
    {
        int count = 0;
        for (const kvtest::CHttpRequestRecord& request : server.Requests())
            if (request.path == path)
                ++count;
        return count;
    }
};

bool PageLoaded(CWebBrowserCtrl* browser, const QString& url)
{
    return kvtest::RunEventsUntil(
        [&] { return browser->GetLocationUrl() == url && !browser->IsBusy() && browser->HasCurrentDocument(); },
        kPageWaitMs);
}

void ClickLink(CWebBrowserCtrl* browser, const char* id)
{
    browser->ExecScriptAsync(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)), {});
}

// A click of the mouse on the link, as a person makes it (the page learns of a person's gesture).
void MouseClickLink(CWebBrowserCtrl* browser, const char* id)
{
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return !browser->IsBusy() && browser->HasCurrentDocument(); }, kPageWaitMs));
    QVariant centre;
    ASSERT_TRUE(browser->ExecScript(QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                   ".getBoundingClientRect();return [r.left+r.width/2,"
                                                   "r.top+r.height/2];})()")
                                        .arg(QLatin1String(id)),
                                    QString(), &centre));
    const QVariantList xy = centre.toList();
    ASSERT_EQ(xy.size(), 2);
    QWidget* surface = browser->GetBrowserWindow()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(int(xy[0].toDouble()), int(xy[1].toDouble())));
}

int StreamsOf(CMainDlg* panel, const QString& url)
{
    std::vector<CStream*> streams;
    panel->GetStreams(streams);

    return int(std::count_if(streams.begin(), streams.end(),
                             [&](CStream* s) { return s->GetStation().m_url.section(u'|', 0, 0) == url; }));
}

} // namespace

TEST(WebBrowserProgram, AWebSiteOfTheViewMenuOpensInThePanelAndItsLinksBecomeStreams)
{
    kvtest::CRunningProgram program;
    CSite* site = nullptr;
    std::unique_ptr<CSite> owner;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        owner = std::make_unique<CSite>(
            QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(kvtest::CRunningProgram::kMount)));
        site = owner.get();
        settings.AddWebsite(QStringLiteral("Local"), site->Url("/"), true);
    }));
    ASSERT_TRUE(program.StartStation(2, 30));
    CKvStreamerView* view = program.App().GetView();
    ASSERT_FALSE(view->IsWebBrowserShown());

    // View > Web Sites > Local: the panel takes the main panel's place on the site's page.
    ASSERT_TRUE(program.Choose(2700));
    ASSERT_TRUE(view->IsWebBrowserShown());
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    ASSERT_TRUE(PageLoaded(browser, site->Url("/")));
    EXPECT_FALSE(view->IsTopPanelShown());
    EXPECT_TRUE(program.App().IsWebBrowserShown());

    // A playlist link plays (the page stays where it is).
    ClickLink(browser, "pls");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StreamsOf(program.Panel(), site->Url("/list.pls")) == 1; },
                                       kvtest::CRunningProgram::kPlayWaitMs));
    EXPECT_EQ(browser->GetLocationUrl(), site->Url("/"));
    // The stream's start brings the main panel back; View > Web Browser shows the same panel on its page again.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return view->GetShownWindow() == program.Panel(); }));
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    EXPECT_EQ(view->GetWebBrowser(), browser);
    EXPECT_TRUE(view->IsWebBrowserShown());

    // Ctrl-click: the desktop's browser gets a web address; a file or script link goes nowhere.
    {
        CDesktopCatcher desktop;
        SetCtrl(program.Frame(), true);
        ClickLink(browser, "file");
        ClickLink(browser, "js");
        ClickLink(browser, "ext");
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !desktop.m_opened.isEmpty(); }, kPageWaitMs));
        SetCtrl(program.Frame(), false);
        EXPECT_EQ(desktop.m_opened, QStringList{site->Url("/elsewhere.html")});
        EXPECT_EQ(browser->GetLocationUrl(), site->Url("/"));
    }

    // A playlist offered as a download is read once however often it is clicked, and plays.
    MouseClickLink(browser, "dl");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return browser->GetPlaylistReads() == 1; }, kPageWaitMs));
    MouseClickLink(browser, "dl");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return site->Requests("/get") >= 3; }, kPageWaitMs));
    MouseClickLink(browser, "dl2");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return browser->GetPlaylistReads() == 2; }, kPageWaitMs));
    EXPECT_EQ(site->ClientRequests("/get"), 1);
    EXPECT_EQ(site->ClientRequests("/get2"), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StreamsOf(program.Panel(), site->Downloaded(2)) == 1; },
                                       kvtest::CRunningProgram::kPlayWaitMs));
    EXPECT_EQ(StreamsOf(program.Panel(), site->Downloaded(1)), 1);
    EXPECT_EQ(browser->GetLocationUrl(), site->Url("/"));

    // View > Web Browser while the panel shows brings the main panel back (with the top panel, as the setting
    // says); again, the same panel on its page. The close command (33033) brings the main panel back too.
    if (!view->IsWebBrowserShown()) {
        ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    }
    ASSERT_TRUE(view->IsWebBrowserShown());
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    EXPECT_FALSE(view->IsWebBrowserShown());
    EXPECT_EQ(view->GetShownWindow(), program.Panel());
    EXPECT_TRUE(view->IsTopPanelShown());
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    EXPECT_EQ(view->GetWebBrowser(), browser);
    EXPECT_TRUE(view->IsWebBrowserShown());
    EXPECT_EQ(browser->GetLocationUrl(), site->Url("/"));
    win::SendMessage(program.Frame()->GetSafeHwnd(), win::WM_COMMAND, 33033, 0);
    EXPECT_EQ(view->GetShownWindow(), program.Panel());
}

TEST(WebBrowserProgram, CtrlsMenuImportsTheStationsOfThePageOnce)
{
    kvtest::CRunningProgram program;
    std::unique_ptr<CSite> site;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        site = std::make_unique<CSite>(QStringLiteral("http://127.0.0.1:1/none"));
    }));
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    ASSERT_NE(browser, nullptr);
    browser->Navigate2(site->Url("/"));
    ASSERT_TRUE(PageLoaded(browser, site->Url("/")));

    // The links the import takes from the page: the same link twice is one station.
    const auto links = CWebBrowserCtrl::FindImportLinks(browser->GetPageSource());
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].first, "http://a.example/s1");
    EXPECT_EQ(links[0].second, "One");

    // Ctrl and a right click: the menu's Import Stations asks about the favourites (No), then offers the page's
    // station in the import dialog; cancelled, nothing is added.
    QStringList offered;
    kvtest::CRunningProgram::OnNextModal([&offered](QWidget* modal) {
        if (auto* picker = qobject_cast<CImportStationsDlg*>(modal)) {
            for (int i = 0; picker->m_stations && i < picker->m_stations->GetSize(); ++i)
                offered << picker->m_stations->GetAt(i)->m_name;
        }
        static_cast<QDialog*>(modal)->reject();
    });
    SetCtrl(program.Frame(), true);
    kvtest::CRunningProgram::ChooseInNextMenu(CWebBrowserCtrl::ID_BROWSER_IMPORT_STATIONS);
    QWidget* surface = browser->GetBrowserWindow()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::RightButton, Qt::ControlModifier, QPoint(20, 20));
    const QString question = GetLangManager().GetString(QStringLiteral("ID_ADD_TO_FAVS"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return program.Prompts().m_texts.contains(question); }, kPageWaitMs))
        << program.Prompts().m_texts.join(u'\n').toStdString();
    SetCtrl(program.Frame(), false);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !offered.isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(offered, QStringList({"Live365 - One"}));
}

TEST(WebBrowserProgram, APopUpWithAStationTitleAsksOnceAndPlaysItsStreamEntry)
{
    kvtest::CRunningProgram program;
    kvtest::CLocalHttpServer server;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    ASSERT_TRUE(program.StartStation(2, 30));
    const QString station =
        QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(kvtest::CRunningProgram::kMount));
    server.Route("/player",
                 kvtest::CHttpReply::Text("<script>var x = {stream_entry_0=\"" + station.toUtf8() + "\"};</script>"));
    // The pop-up comes from a site the panel trusts.
    ASSERT_TRUE(media::SetServiceSetting(media::kTrustedRadioSite, server.Url("/")));
    server.Route("/",
                 kvtest::CHttpReply::Text("<html><body><a id=pop href='#' onclick=\"window.open('" +
                                          server.Url("/player?title=Caf%C3%A9%20FM").toUtf8() +
                                          "'); return false;\">pop</a></body></html>"));

    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    browser->Navigate2(server.Url("/"));
    ASSERT_TRUE(PageLoaded(browser, server.Url("/")));

    // No: nothing plays, and the same pop-up asks again.
    program.Prompts().m_answer = kAnswerNo;
    ClickLink(browser, "pop");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Prompts().m_texts.size() == 1; }, kPageWaitMs));
    EXPECT_TRUE(program.Prompts().m_texts[0].contains(QStringLiteral("Café FM")))
        << program.Prompts().m_texts[0].toStdString();
    program.Prompts().m_answer = kAnswerYes;
    ClickLink(browser, "pop");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Prompts().m_texts.size() == 2; }, kPageWaitMs));
    CHtmlHiddenCtrl* catcher = browser->GetPopupCatcher();
    ASSERT_NE(catcher, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return catcher->GetPageReads() == 1; }, kPageWaitMs));
    EXPECT_EQ(catcher->GetStreamUrl(), station);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StreamsOf(program.Panel(), station) == 1; },
                                       kvtest::CRunningProgram::kPlayWaitMs));
    EXPECT_FALSE(catcher->isVisible());
}

// Help Index shows the introduction in the program's browser panel, where every desktop shows it; a person who
// chose their own browser for pages gets it there.
TEST(WebBrowserProgram, TheBarShowsTheProgramsPicturesTheBusyCursorWhileAPageLoadsAndItsInternetOptions)
{
    kvtest::CLocalHttpServer server;
    server.Route("/", kvtest::CHttpReply::Text("<html><body><a id=slow href='/slow.html'>slow</a></body></html>"));
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text("<html><body>late</body></html>");
    slow.delayMs = 3000;
    server.Route("/slow.html", slow);
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        settings.AddWebsite(QStringLiteral("Local"), server.Url(QStringLiteral("/")), true);
    }));
    ASSERT_TRUE(program.Choose(2700));
    CWebBrowserCtrl* browser = program.App().GetView()->GetWebBrowser();
    ASSERT_TRUE(PageLoaded(browser, server.Url(QStringLiteral("/"))));

    // The buttons show the program's pictures (by what they mean), not the widget style's.
    CWebBrowserCoolBar* bar = browser->GetBrowserBar();
    ASSERT_NE(bar, nullptr);
    const std::pair<int, const char*> pictures[] = {{browser::ID_WEB_BACK, "go-previous"},
                                                    {browser::ID_WEB_REFRESH, "view-refresh"},
                                                    {browser::ID_WEB_HOME, "go-home"},
                                                    {browser::ID_WEB_INTERNET_OPTIONS, "preferences-system"}};
    for (const auto& [command, name] : pictures) {
        ASSERT_NE(bar->GetButton(command), nullptr) << command;
        EXPECT_EQ(bar->GetButton(command)->icon().name(), QLatin1String(name)) << command;
    }

    // While a page loads the busy cursor shows over the page, and goes with the load.
    QWidget* page = browser->GetBrowserWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->cursor().shape(), Qt::BusyCursor);
    ClickLink(browser, "slow");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return browser->IsBusy(); }, kPageWaitMs));
    EXPECT_EQ(page->cursor().shape(), Qt::BusyCursor);
    if (QWidget* surface = page->focusProxy()) {
        EXPECT_EQ(surface->cursor().shape(), Qt::BusyCursor);
    }
    ASSERT_TRUE(PageLoaded(browser, server.Url(QStringLiteral("/slow.html"))));
    EXPECT_NE(page->cursor().shape(), Qt::BusyCursor);

    // Internet Options: the program's connection settings.
    QAction* options = bar->GetButton(browser::ID_WEB_INTERNET_OPTIONS);
    bar->UpdateButtons(*browser);
    ASSERT_TRUE(options->isEnabled());
    bool opened = false;
    kvtest::CRunningProgram::OnNextModalOf<CSettingsDlg>([&opened](CSettingsDlg* dialog) {
        ASSERT_NE(dialog, nullptr);
        opened = true;
        EXPECT_EQ(dialog->GetCurrentPageIndex(),
                  dialog->IndexOfPage(dialog->GetSettingsPage(CSettingsDlg::kPageNetwork)));
        dialog->reject();
    });
    QWidget* button = bar->widgetForAction(options);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return opened; }));
}

TEST(HelpBrowserProgram, HelpIndexShowsTheIntroductionInThePanelOrTheChosenBrowser)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    CDesktopCatcher desktop;
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(program.Choose(frame::ID_HELP));
    ASSERT_TRUE(view->IsWebBrowserShown());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !view->GetWebBrowser()->GetLocationUrl().isEmpty(); }));
    const QUrl page(view->GetWebBrowser()->GetLocationUrl());
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_EQ(QFileInfo(page.toLocalFile()).fileName(), QStringLiteral("Introduction.html"));
    EXPECT_TRUE(QFileInfo::exists(page.toLocalFile()));
    EXPECT_TRUE(desktop.m_opened.isEmpty());
    // The command asks always; the panel's own request opens only another page than the last.
    EXPECT_FALSE(program.Panel()->ShowHelp(0));

    program.App().m_settings.SetUseExternalBrowser(true);
    ASSERT_TRUE(program.Choose(frame::ID_HELP));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !desktop.m_opened.isEmpty(); }));
    ASSERT_EQ(desktop.m_opened.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.m_urls[0].toLocalFile()).fileName(), QStringLiteral("Introduction.html"));
}

TEST(HelpBrowserProgram, TheBrowserDialogShowsAMadePageAndWaitsForAPickedPicture)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());

    // A made page, as the Last.fm track page is: its title becomes the caption; Save Image is not offered.
    {
        CBrowserDlg dialog(program.Frame());
        dialog.m_html = QStringLiteral("<html><head><title>Track list</title></head><body>tracks</body></html>");
        QString caption;
        bool saveShown = true;
        QTimer::singleShot(0, &dialog, [&] {
            kvtest::RunEventsUntil([&] { return dialog.windowTitle() == QLatin1String("Track list"); }, 30000);
            caption = dialog.windowTitle();
            saveShown = dialog.findChild<QPushButton*>() && dialog.findChild<QPushButton*>()->isVisible();
            dialog.reject();
        });
        dialog.exec();
        EXPECT_EQ(caption, QStringLiteral("Track list"));
        EXPECT_FALSE(saveShown);
    }

    // Choose mode: Save Image before a picture was clicked says so and keeps the dialog open.
    {
        CBrowserDlg dialog(program.Frame());
        dialog.m_chooseMode = true;
        dialog.m_html = QStringLiteral("<html><body><div id=idHidden></div></body></html>");
        bool stayed = false;
        QTimer::singleShot(0, &dialog, [&] {
            kvtest::RunEventsUntil([&] { return dialog.GetView() && dialog.GetView()->HasCurrentDocument(); }, 30000);
            dialog.OnOK();
            stayed = dialog.isVisible() && dialog.result() == 0;
            dialog.reject();
        });
        dialog.exec();
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(
            program.Prompts().m_texts.contains(GetLangManager().GetString(QStringLiteral("L_MESS_CLICK_IMAGE_FIRST"))));
    }
}

#include "web_browser_program_test.moc"
