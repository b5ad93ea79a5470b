// The favourites tree of the running program, reached as a person reaches it (View > Web Browser, the bar's
// Favorites button) over a real favourites folder: the background updater against loopback sites (titles with
// entities, ICO and BMP site icons, a log-in page, a missing page, a dead port, a rewrite the disk refuses, a site
// whose icon is gone), stopping it, the clicks, tips and menus, the tree following the disk and the person's keys,
// the shell's menu, drops from other windows and paths it is asked to show. Boxes and questions are the program's
// prompts.
#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QLineEdit>

#include "core/system/internet_shortcut.h"
#include "core/system/status_text.h"
#include "tests/mainwindow/shellviews/favorites_pane.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_pictures.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/lists/ui_list_ctrl_data.h"
#include "uiframework/shell/process_fav_icons.h"
#include "uiframework/shell/shell_constants.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;
using C = CIEFavoritesTreeCtrl;

namespace {

constexpr int kWaitMs = 30000;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Shortcut(const QString& url)
{
    return "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n";
}

quint16 DeadPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Holds a key of the program's window down (as the person does while clicking), until it goes.
class CKeyHeld
{
public:
    CKeyHeld(QWidget* window, Qt::Key key, Qt::KeyboardModifier modifier)
        : m_window(window->windowHandle())
        , m_key(key)
    {
        QTest::keyPress(m_window, key, modifier);
    }
    ~CKeyHeld() { QTest::keyRelease(m_window, m_key, Qt::NoModifier); }

private:
    QWindow* m_window;
    Qt::Key m_key;
};

class FavoritesTreeProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
        m_folder = CDlgFavorites::GetFavoritesFolder();
        // The status texts the tree gives, noted on their way to the status bar.
        m_previousStatus = SetMainStatusTextHandler([this](const QString& text, int kind) {
            m_status << text;
            if (m_previousStatus)
                m_previousStatus(text, kind);
        });
    }
    void TearDown() override { SetMainStatusTextHandler(m_previousStatus); }

    // The pane's tree, the favourites written before it loaded them.
    C* OpenTree()
    {
        CDlgFavorites* pane = kvtest::OpenFavoritesPane(m_program);
        m_tree = pane ? pane->GetTree() : nullptr;
        return m_tree;
    }

    HTREEITEM Item(const QString& relative) const { return kvtest::FavoriteItem(m_tree, relative); }

    QStringList Children(HTREEITEM parent) const
    {
        QStringList names;
        for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child))
            names << m_tree->GetItemText(child);
        return names;
    }

    // The picture a person sees beside the item: its own icon, else the one of the tree's list.
    QIcon ShownIcon(HTREEITEM item) const
    {
        const QIcon own = m_tree->GetItemRecord(item)->GetIcon(0);
        return own.isNull() ? *m_tree->GetImage(item->image) : own;
    }

    QStringList& Prompts() { return m_program.Prompts().m_texts; }

    kvtest::CRunningProgram m_program;
    QString m_folder;
    C* m_tree = nullptr;
    QStringList m_status;
    StatusTextHandler m_previousStatus;
};

} // namespace

// Update Both on a folder renames each favourite after its page's title (never onto a name there already) and gives
// it its site's icon; each favourite keeps a report as its tooltip; a site whose icon is gone leaves the icon the
// favourite has.
TEST_F(FavoritesTreeProgram, UpdateBothRenamesAfterTitlesSetsIconsAndReportsEachFavourite)
{
    CLocalHttpServer icoSite;
    CLocalHttpServer bmpSite;
    CLocalHttpServer goneSite;
    const QByteArray ico = kvtest::EncodedPicture("ICO", Qt::red);
    const QByteArray bmp = kvtest::EncodedPicture("BMP", Qt::blue);
    ASSERT_TRUE(CProcessFavIcons::IsIconData(ico));
    ASSERT_TRUE(CProcessFavIcons::IsIconData(bmp));
    icoSite.Route("/favicon.ico", CHttpReply::Text(ico, "image/x-icon"));
    bmpSite.Route("/favicon.ico", CHttpReply::Text(bmp, "image/bmp"));
    // The site's icon is gone: a page answers in its place.
    goneSite.Route("/favicon.ico", CHttpReply::Text("<html><body>moved away</body></html>" + QByteArray(60, ' ')));
    goneSite.Route("/kept", CHttpReply::Text("<title>Kept</title>"));
    icoSite.Route("/rock", CHttpReply::Text("<html><title>Rock-Pop,Live.</title>"));
    bmpSite.Route("/amp", CHttpReply::Text("<title>A &amp; B</title>"));
    icoSite.Route("/slash", CHttpReply::Text("<title>../Up/Out</title>"));
    icoSite.Route("/radio", CHttpReply::Text("<title>Radio Live</title>"));
    icoSite.Route("/taken", CHttpReply::Text("<title>Taken</title>"));
    icoSite.Route("/locked", CHttpReply::Unauthorized("members"));
    icoSite.Route("/big", CHttpReply::Text("<p>no title</p>"));

    const QString radio = m_folder + "/Radio";
    const QByteArray rockBytes = "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=" + icoSite.Url("/rock").toUtf8() +
        "\r\n[InternetShortcut]\r\nURL=" + icoSite.Url("/rock").toUtf8() +
        "\r\nHotKey=0\r\n\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n";
    WriteAll(radio + "/Rock.url", rockBytes);
    WriteAll(radio + "/Amp.url", "[InternetShortcut]\nURL=" + bmpSite.Url("/amp").toUtf8() + "\n");
    WriteAll(radio + "/Slash.url", Shortcut(icoSite.Url("/slash")));
    WriteAll(radio + "/Radio.url", Shortcut(icoSite.Url("/radio")));
    WriteAll(radio + "/Dup.url", Shortcut(icoSite.Url("/taken")));
    WriteAll(radio + "/Taken.url", Shortcut(icoSite.Url("/taken")));
    WriteAll(radio + "/Locked.url", Shortcut(icoSite.Url("/locked")));
    WriteAll(radio + "/Missing.url", Shortcut(icoSite.Url("/missing")));
    // An icon from an earlier update, which the shortcut names.
    const QString icons = radio + "/_icons";
    const QByteArray green = kvtest::EncodedPicture("ICO", Qt::green);
    WriteAll(icons + "/Kept.ico", green);
    WriteAll(radio + "/Kept.url",
             Shortcut(goneSite.Url("/kept")) + "IconFile=" + (icons + "/Kept.ico").toUtf8() + "\r\nIconIndex=0\r\n");
    const QString dead = QStringLiteral("http://127.0.0.1:%1/").arg(DeadPort());
    WriteAll(radio + "/Dead.url", Shortcut(dead));
    QByteArray bigBytes = Shortcut(icoSite.Url("/big"));
    while (bigBytes.size() < 40000)
        bigBytes += "Comment=a long shortcut the disk will not take back\r\n";
    WriteAll(radio + "/Big.url", bigBytes);
    WriteAll(m_folder + "/Outside.url", Shortcut(icoSite.Url("/rock")));

    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM folder = Item("Radio");
    ASSERT_NE(folder, nullptr);
    {
        // Files may not grow beyond 16 KB meanwhile: the big shortcut's rewrite fails, the others fit.
        kvtest::CFileSizeLimit limit(16384);
        EXPECT_EQ(kvtest::ChooseFromFavoriteMenu(tree, folder, C::ID_FAV_UPDATE_BOTH),
                  (QStringList{"&Open", "Update &Icons", "Update &Titles", "Update Both", "&Delete"}));
        ASSERT_TRUE(tree->IsUpdating());
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !tree->IsUpdating(); }, 60000));
    }

    // The titles, cleaned; only the favourite's own name changes, never to a name already there.
    EXPECT_EQ(QDir(radio).entryList(QDir::Files, QDir::Name),
              (QStringList{"A  B.url", "Big.url", "Dead.url", "Dup.url", "Kept.url", "Locked.url", "Missing.url",
                           "Radio Live.url", "Rock_Pop Live.url", "Taken.url", "UpOut.url"}));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Outside.url"));
    QStringList shown = Children(folder);
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{"A  B", "Big", "Dead", "Dup", "Kept", "Locked", "Missing", "Radio Live", "Rock_Pop Live",
                           "Taken", "UpOut"}));

    // Icons: the other lines of each shortcut stay as they were; the gone site's favourite keeps its own.
    QByteArray expectedRock = rockBytes;
    expectedRock.replace("HotKey=0\r\n",
                         "HotKey=0\r\nIconFile=" + (icons + "/Rock.ico").toUtf8() + "\r\nIconIndex=0\r\n");
    EXPECT_EQ(ReadAll(radio + "/Rock_Pop Live.url"), expectedRock);
    EXPECT_EQ(ReadAll(icons + "/Amp.ico"), bmp);
    EXPECT_EQ(ReadAll(icons + "/Rock.ico"), ico);
    EXPECT_EQ(ReadAll(icons + "/Kept.ico"), green);
    CInternetShortcut kept;
    ASSERT_TRUE(kept.Load(radio + "/Kept.url"));
    EXPECT_EQ(kept.GetIconFile(), icons + "/Kept.ico");
    EXPECT_EQ(ReadAll(radio + "/Big.url"), bigBytes);
    EXPECT_EQ(ReadAll(radio + "/.hidden"), "_icons\n");
    struct Shown
    {
        const char* name;
        Qt::GlobalColor colour;
    } shownIcons[] = {{"A  B", Qt::blue},
                      {"Rock_Pop Live", Qt::red},
                      {"Radio Live", Qt::red},
                      {"UpOut", Qt::red},
                      {"Kept", Qt::green}};
    for (const Shown& c : shownIcons) {
        SCOPED_TRACE(c.name);
        HTREEITEM item = Item(QStringLiteral("Radio/%1.url").arg(c.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ShownIcon(item).pixmap(16).toImage().pixelColor(8, 8), QColor(c.colour));
    }
    tree->grab().save(kvtest::PicturePath("favorites_tree_updated.png"));

    // Reports, as tooltips.
    struct Tip
    {
        const char* item;
        QString line;
    } tips[] = {
        {"Rock_Pop Live", "Title found - Rock_Pop Live"},
        {"A  B", "Title found - A  B"},
        {"Locked", "Internet Error: Failed to connect: Invalid password"},
        {"Missing", "Internet Error: Failed to connect: 404 Not Found"},
        {"Dead", "Unidentified problem on " + dead},
        {"Dup", "File Error: A favourite named Taken already exists"},
        {"Big", "File Error: "},
        {"Kept", "FavIcon not found"},
    };
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.item);
        HTREEITEM item = Item(QStringLiteral("Radio/%1.url").arg(tip.item));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(tree->GetItemTipText(item).contains(tip.line.toHtmlEscaped()))
            << tree->GetItemTipText(item).toStdString();
    }
    EXPECT_TRUE(tree->GetItemTipText(Item("Radio/Rock_Pop Live.url")).contains("Icon found for"));
    EXPECT_EQ(Prompts().filter("Change\nDup\nTo\n\n" + radio + "/Taken.url\nError: ").size(), 1)
        << Prompts().join('\n').toStdString();
    EXPECT_TRUE(m_status.contains("Finished upating icons"));
}

// Choosing an update twice asks the updater to stop; a third time, while it still works, asks whether to end it at
// once. Meanwhile the tree takes no clicks and no focus; afterwards it does again.
TEST_F(FavoritesTreeProgram, UpdateTwiceAsksTheStopThriceOffersToEndIt)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text(kvtest::EncodedPicture("ICO", Qt::green), "image/x-icon");
    slow.delayMs = 20000;
    slowSite.Route("/favicon.ico", slow);
    WriteAll(m_folder + "/Slow/One.url", Shortcut(slowSite.Url("/")));
    WriteAll(m_folder + "/Slow/Two.url", Shortcut(slowSite.Url("/")));
    WriteAll(m_folder + "/Other.url", Shortcut(slowSite.Url("/other")));
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM folder = Item("Slow");
    kvtest::ChooseFromFavoriteMenu(tree, folder, C::ID_FAV_UPDATE_ICONS);
    ASSERT_TRUE(tree->IsUpdating());
    ASSERT_TRUE(slowSite.WaitForRequests(1));

    // Clicks are refused: the selection stays and the view goes nowhere.
    CWebBrowserCtrl* browser = m_program.App().GetView()->GetWebBrowser();
    QStringList opened;
    kvtest::CMessageSpy spy(browser->GetSafeHwnd(), [&opened](const win::Message& msg) {
        if (msg.message == browser::WM_UIHTML_NAVIGATEURL && msg.wParam)
            opened << *reinterpret_cast<const QString*>(msg.wParam);
    });
    ASSERT_TRUE(spy.IsHooked());
    kvtest::ClickFavorite(tree, Item("Other.url"));
    EXPECT_EQ(tree->GetSelectedItem(), folder);
    EXPECT_TRUE(opened.isEmpty());
    // And so is the focus: the page has it, the tree does not take it.
    m_program.Frame()->activateWindow();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_program.Frame()->isActiveWindow(); }));
    browser->setFocus();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !tree->hasFocus(); }));
    tree->setFocus();
    kvtest::RunEventsFor(20);
    EXPECT_FALSE(tree->hasFocus());

    EXPECT_EQ(kvtest::ChooseFromFavoriteMenu(tree, folder, C::ID_FAV_UPDATE_ICONS),
              (QStringList{"&Open", "&Stop Updating Icons", "Update &Titles", "Update Both", "&Delete"}));
    EXPECT_TRUE(kvtest::RunEventsUntil([this] { return m_status.contains("Stopping icon updater..."); }));
    EXPECT_TRUE(tree->IsUpdating());

    m_program.Prompts().m_answer = kAnswerYes;
    QElapsedTimer took;
    took.start();
    kvtest::ChooseFromFavoriteMenu(tree, folder, C::ID_FAV_UPDATE_BOTH);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(Prompts().filter("Still waiting for icon refresh to stop").size(), 1);
    EXPECT_FALSE(tree->IsUpdating());
    EXPECT_EQ(m_status.last(), "Stopped icon updater");

    // The pane is usable again.
    tree->setFocus();
    kvtest::RunEventsFor(20);
    EXPECT_TRUE(tree->hasFocus());
    kvtest::ClickFavorite(tree, Item("Other.url"));
    EXPECT_EQ(opened, QStringList{slowSite.Url("/other")});
}

// The program's end stops an update under way at once; the favourite stays as it was.
TEST_F(FavoritesTreeProgram, TheProgramsEndStopsARunningUpdate)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text("<title>late</title>");
    slow.delayMs = 20000;
    slowSite.Route("/", slow);
    WriteAll(m_folder + "/Late.url", Shortcut(slowSite.Url("/")));
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    kvtest::ChooseFromFavoriteMenu(tree, Item("Late.url"), C::ID_FAV_UPDATE_TITLES);
    ASSERT_TRUE(tree->IsUpdating());
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    QElapsedTimer took;
    took.start();
    m_program.Stop();
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(ReadAll(m_folder + "/Late.url"), Shortcut(slowSite.Url("/")));
}

// Update Both is greyed for a single favourite; a favourite's tip is its address (or why it has none); a click
// opens a web favourite in the panel, refuses another scheme with a box, and a click on a folder shows the folder's
// list in the panel's place with the pane left open.
TEST_F(FavoritesTreeProgram, MenuTipsAndClicksOfFavouritesAndFolders)
{
    WriteAll(m_folder + "/Site.url", Shortcut("http://127.0.0.1:9/site?a=1&b=2"));
    WriteAll(m_folder + "/Empty.url", "[InternetShortcut]\r\n");
    WriteAll(m_folder + "/Mail.url", Shortcut("mailto:someone@example.com"));
    WriteAll(m_folder + "/Sites/Deep.url", Shortcut("https://127.0.0.1:9/deep"));
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    CUIHtmlView* browser = m_program.App().GetView()->GetWebBrowser();
    QStringList opened;
    QStringList folders;
    kvtest::CMessageSpy spy(browser->GetSafeHwnd(), [&](const win::Message& msg) {
        if (msg.message == browser::WM_UIHTML_NAVIGATEURL && msg.wParam)
            opened << *reinterpret_cast<const QString*>(msg.wParam);
        if (msg.message == browser::WM_UIHTML_SHOWFOLDER && msg.wParam)
            folders << *reinterpret_cast<const QString*>(msg.wParam);
    });
    ASSERT_TRUE(spy.IsHooked());

    struct MenuCase
    {
        const char* item;
        const char* both;
    } menus[] = {{"Site.url", "Update Both (greyed)"}, {"Sites", "Update Both"}};
    for (const MenuCase& c : menus) {
        SCOPED_TRACE(c.item);
        // Escape's stand-in: a command the menu has not, so the menu closes having shown its items.
        EXPECT_TRUE(kvtest::ChooseFromFavoriteMenu(tree, Item(c.item), -1).contains(c.both));
    }
    EXPECT_EQ(tree->GetItemTipText(Item("Site.url")),
              "<b><a href=\"http://127.0.0.1:9/site?a=1&amp;b=2\">http://127.0.0.1:9/site?a=1&amp;b=2</a></b>");
    EXPECT_TRUE(tree->GetItemTipText(Item("Empty.url")).contains("The shortcut holds no address"));

    kvtest::ClickFavorite(tree, Item("Site.url"));
    EXPECT_EQ(opened, QStringList{"http://127.0.0.1:9/site?a=1&b=2"});
    CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
    EXPECT_FALSE(pane->isVisible());
    ASSERT_TRUE(kvtest::OpenFavoritesPane(m_program));
    kvtest::ClickFavorite(tree, Item("Mail.url"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(Prompts().filter("mailto:someone@example.com is no web page").size(), 1);

    // A folder: its list takes the page's place, the pane stays for the next click.
    kvtest::ClickFavorite(tree, Item("Sites"));
    EXPECT_EQ(folders, QStringList{m_folder + "/Sites"});
    ASSERT_NE(browser->GetFolderList(), nullptr);
    EXPECT_EQ(browser->GetShownWindow(), browser->GetFolderList());
    EXPECT_EQ(browser->GetFolderList()->GetFolder(), m_folder + "/Sites");
    EXPECT_TRUE(pane->isVisible());
    ASSERT_NE(Item("Sites/Deep.url"), nullptr);
    kvtest::ClickFavorite(tree, Item("Sites/Deep.url"));
    EXPECT_EQ(opened.last(), "https://127.0.0.1:9/deep");
}

// The tree follows the disk (a folder made or a file removed under an expanded item; F5 at once); Delete moves a
// favourite to the trash, Shift+Delete removes it for good after the question, and with no trash to take it the
// favourite stays and the box says why; a drag onto a folder moves the favourite, never over one of its name.
TEST_F(FavoritesTreeProgram, FollowsTheDiskTheKeysAndTheDrags)
{
    WriteAll(m_folder + "/Jazz/Radio.url", Shortcut("http://127.0.0.1:9/jazz"));
    WriteAll(m_folder + "/Radio.url", Shortcut("http://127.0.0.1:9/radio"));
    WriteAll(m_folder + "/Gone.url", Shortcut("http://127.0.0.1:9/gone"));
    WriteAll(m_folder + "/Shift.url", Shortcut("http://127.0.0.1:9/shift"));
    WriteAll(m_folder + "/Stays.url", Shortcut("http://127.0.0.1:9/stays"));
    QDir().mkpath(m_folder + "/_icons");
    CIEFolderTreeCtrl::HideName(m_folder, "_icons");
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM root = tree->GetRootItem();
    EXPECT_EQ(Children(root), (QStringList{"Jazz", "Gone", "Radio", "Shift", "Stays"}));

    // Made and removed on disk under an expanded item.
    HTREEITEM jazz = Item("Jazz");
    tree->Expand(jazz, tree::TVE_EXPAND);
    QDir().mkpath(m_folder + "/Jazz/Blues");
    WriteAll(m_folder + "/Jazz/Fresh.url", Shortcut("http://127.0.0.1:9/fresh"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Children(jazz) == QStringList({"Blues", "Fresh", "Radio"}); }));
    QFile::remove(m_folder + "/Jazz/Fresh.url");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Children(jazz) == QStringList({"Blues", "Radio"}); }));

    // F5 brings the tree in line at once.
    WriteAll(m_folder + "/Added.url", Shortcut("http://127.0.0.1:9/added"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F5);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        return Children(root) == QStringList({"Jazz", "Added", "Gone", "Radio", "Shift", "Stays"});
    }));

    // Delete: to the trash; Shift+Delete: for good after the question.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    tree->SelectItem(Item("Gone.url"));
    QTest::keyClick(tree, Qt::Key_Delete);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Item("Gone.url") == nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Gone.url"));
    EXPECT_TRUE(QFileInfo::exists(trash + "/files/Gone.url"));
    tree->SelectItem(Item("Shift.url"));
    const int asked = int(Prompts().size());
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Prompts().size() == asked + 1; }));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Shift.url")); // answered No
    m_program.Prompts().m_answer = kAnswerYes;
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Item("Shift.url") == nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Shift.url"));
    EXPECT_FALSE(QFileInfo::exists(trash + "/files/Shift.url"));
    EXPECT_EQ(Prompts().filter("Delete Shift.url for good?").size(), 2);

    // No trash can take it (a file where the trash would be): the menu's Delete leaves it, and says why.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    WriteAll(trash, "not a folder");
    kvtest::ChooseFromFavoriteMenu(tree, Item("Stays.url"), C::ID_FAV_DELETE);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Prompts().filter("\"Stays.url\" stays where it is").isEmpty(); }))
        << Prompts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Stays.url"));
    EXPECT_NE(Item("Stays.url"), nullptr);
    QFile::remove(trash);

    // A drag onto a folder that holds that name is refused; both stay.
    const auto drag = [&](HTREEITEM item, HTREEITEM onto) {
        const QPoint start = tree->GetItemRect(item).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, start);
        for (const QPoint to :
             {start + QPoint(QApplication::startDragDistance() + 2, 0), tree->GetItemRect(onto).center()}) {
            QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &move);
        }
        ASSERT_TRUE(tree->IsInWindowDrag());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(onto).center());
    };
    drag(Item("Radio.url"), jazz);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Prompts().filter("\"Radio.url\" is already taken").isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Radio.url"));
    EXPECT_EQ(ReadAll(m_folder + "/Jazz/Radio.url"), Shortcut("http://127.0.0.1:9/jazz"));
    EXPECT_NE(Item("Radio.url"), nullptr);

    // A drag that fits moves the file.
    drag(Item("Added.url"), jazz);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Item("Jazz/Added.url") != nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Added.url"));
    EXPECT_EQ(Item("Added.url"), nullptr);
    EXPECT_FALSE(Children(root).contains("_icons"));
}

// F2 renames the favourite on disk, keeping its extension; a name already taken is refused with both kept.
TEST_F(FavoritesTreeProgram, RenameInPlaceNeverOverwrites)
{
    WriteAll(m_folder + "/Old.url", Shortcut("http://127.0.0.1:9/old"));
    WriteAll(m_folder + "/Taken.url", Shortcut("http://127.0.0.1:9/taken"));
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    // The name typed, or put in as a paste puts it (a paste can carry what no key types).
    const auto rename = [&](HTREEITEM item, const QString& name, bool pasted = false) {
        tree->SelectItem(item);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(kvtest::RunEventsUntil([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr;
        }));
        editor->selectAll();
        if (pasted)
            editor->insert(name);
        else
            QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        kvtest::RunEventsFor(20);
    };
    rename(Item("Old.url"), "Taken");
    EXPECT_EQ(ReadAll(m_folder + "/Taken.url"), Shortcut("http://127.0.0.1:9/taken"));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Old.url"));
    EXPECT_EQ(Prompts().filter("\"Taken.url\" is already taken").size(), 1) << Prompts().join('\n').toStdString();
    // A NUL would cut the name the system sees; a line break splits every list the name goes into. Each is told.
    for (const QString& bad :
         {QStringLiteral("Cut") + QChar(0) + QStringLiteral("Here"), QStringLiteral("Two\nLines")}) {
        const qsizetype told = Prompts().size();
        rename(Item("Old.url"), bad, true);
        EXPECT_EQ(Prompts().size(), told + 1);
    }
    EXPECT_EQ(QDir(m_folder).entryList({"*.url"}, QDir::Files), QStringList({"Old.url", "Taken.url"}));
    rename(Item("Old.url"), "New");
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/New.url"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Old.url"));
    ASSERT_NE(Item("New.url"), nullptr);
    EXPECT_EQ(tree->GetItemText(Item("New.url")), "New");
}

// Ctrl held, a right-click shows the shell's menu of the favourite's file (whose Rename starts the label edit);
// files dropped from another window onto a folder are copied there; a path the tree is asked to show is selected
// along the way, and one that is not there gets "%s was not found".
TEST_F(FavoritesTreeProgram, TheShellsMenuDropsFromOutsideAndPathsAskedFor)
{
    WriteAll(m_folder + "/Site.url", Shortcut("http://127.0.0.1:9/site"));
    WriteAll(m_folder + "/News/Deep/Paper.url", Shortcut("http://127.0.0.1:9/paper"));
    C* tree = OpenTree();
    ASSERT_NE(tree, nullptr);

    QStringList items;
    {
        CKeyHeld control(m_program.Frame(), Qt::Key_Control, Qt::ControlModifier);
        kvtest::CRunningProgram::ChooseInNextMenu(shellui::kFirstVerbId + shellui::kVerbRename, [&items](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items << action->text();
        });
        HTREEITEM site = Item("Site.url");
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::ControlModifier, tree->GetItemRect(site).center());
    }
    EXPECT_EQ(items, QStringList({"Open", "Open Containing Folder", "Rename", "Move to Trash", "Properties"}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A file of another window dropped with Ctrl onto the folder: copied there, and shown.
    QTemporaryDir outside;
    WriteAll(outside.filePath("Dropped.url"), Shortcut("http://127.0.0.1:9/dropped"));
    HTREEITEM news = Item("News");
    const QPoint at = tree->GetItemRect(news).center();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(outside.filePath("Dropped.url"))});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_EQ(ReadAll(m_folder + "/News/Dropped.url"), Shortcut("http://127.0.0.1:9/dropped"));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("Dropped.url")));
    tree->Expand(news, tree::TVE_EXPAND);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Item("News/Dropped.url") != nullptr; }));

    // Paths asked for, as an address box asks (UM_BROWSE_PATH with the text).
    const QString paper = m_folder + "/News/Deep/Paper.url";
    win::SendMessage(tree->GetSafeHwnd(), shellui::UM_BROWSE_PATH, 0, 0, paper);
    ASSERT_NE(Item("News/Deep/Paper.url"), nullptr);
    EXPECT_EQ(tree->GetSelectedItem(), Item("News/Deep/Paper.url"));
    const QString missing = m_folder + "/News/Nowhere";
    win::SendMessage(tree->GetSafeHwnd(), shellui::UM_BROWSE_PATH, 0, 0, missing);
    ASSERT_FALSE(Prompts().isEmpty());
    EXPECT_EQ(Prompts().last(), missing + " was not found");
    EXPECT_EQ(tree->GetSelectedItem(), Item("News/Deep/Paper.url"));
}
