// The favourites tree over a real favourites folder: the background updater against local HTTP servers (titles
// with entities, ICO and BMP site icons, a log-in page, a missing page, a dead port, a rewrite the disk refuses),
// stopping it, and the tree following the disk and the person's keys.
#include <mutex>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "core/system/internet_shortcut.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "tests/support/event_loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/local_http_server.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/lists/ui_list_ctrl_data.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/shell/process_fav_icons.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;
using C = CIEFavoritesTreeCtrl;

namespace {

// The person: boxes and questions from any thread are noted; questions get the test's answer.
class CPrompts : public IUserPrompts
{
public:
    // Notes a box as caption, bar and text, so "Error|Change..." in a test matches a box and its
    // caption together. Ask notes the text alone, without a caption.
    int ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon) override
    {
        std::lock_guard lock(m_lock);
        m_texts << caption + u'|' + text;
        return kAnswerOk;
    }
    // Answers at once with the preset answer, so code that waits for a decision goes straight on
    // within the same call. Setting m_answer before the step that asks is therefore enough.
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        std::lock_guard lock(m_lock);
        m_texts << text;
        return m_answer;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
    // Hands out a copy taken under the lock, so a test can filter and count it while another
    // thread is still adding notes.
    QStringList Texts()
    {
        std::lock_guard lock(m_lock);
        return m_texts;
    }

    std::mutex m_lock;
    QStringList m_texts;
    // No is the default, so a question a test has not prepared for is declined. Tests that want
    // the action carried out set kAnswerYes first.
    int m_answer = kAnswerNo;
};

// Encodes a 16 by 16 picture of one flat colour in memory. Because the colour is flat, a single
// pixel, such as the one at (8, 8), is enough to tell later which site an icon came from.
QByteArray Picture(const char* format, Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A file that is missing or cannot be opened reads as empty bytes. Comparing with non-empty
// content therefore also proves that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first and replaces any earlier content. The file is closed when the
// function returns, so the bytes are on disk for the next step. A failed assertion leaves only
// this helper: the test is marked as failed but carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The smallest shortcut the tests need: the section line and its address, with CRLF ends. It also
// serves as the expected content when a test checks that a file was left untouched.
QByteArray Shortcut(const QString& url)
{
    return "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n";
}

// Lets the system pick a free port, then gives it up: the server closes as the function returns,
// so the number comes back with no listener of this test behind it.
quint16 DeadPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Surrounds a tree with recorders: questions and boxes go to m_prompts, status texts to m_status,
// and addresses the tree wants opened to m_opened. A test writes its shortcuts under m_folder,
// calls MakeTree, acts on items and then reads both the disk and the recorders. The prompt and
// status handlers are global, so the previous ones are kept and put back.
class FavoritesTree : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousPrompts = SetUserPrompts(m_prompts);
        // The handler captures the fixture, so it must not outlive it; TearDown puts the previous
        // one back.
        m_previousStatus = SetMainStatusTextHandler([this](const QString& text, int) { m_status << text; });
        m_folder = CDlgFavorites::GetFavoritesFolder();
        // The navigation message carries a pointer to the address in wParam. The string is copied
        // while the message is being handled, so the list does not depend on the sender's string
        // living on.
        m_owner = std::make_unique<kvtest::CTargetWidget>([this](const win::Message& msg) {
            if (msg.message == browser::WM_UIHTML_NAVIGATEURL)
                m_opened << *reinterpret_cast<const QString*>(msg.wParam);
            return win::LRESULT(1);
        });
        m_owner->resize(300, 500);
    }

    // The order matters. The tree goes first, while the owner it was built with still exists, and
    // the recorders are replaced last, so whatever the tree reports while closing still reaches
    // this fixture.
    void TearDown() override
    {
        m_tree.reset();
        m_owner.reset();
        SetMainStatusTextHandler(m_previousStatus);
        SetUserPrompts(m_previousPrompts);
    }

    // Call it after the starting files are written: the tests look up top-level items straight
    // afterwards, without running events. The tree belongs to the fixture, and the reference is
    // good until m_tree is reset.
    C& MakeTree()
    {
        m_tree = std::make_unique<C>(m_owner.get());
        m_tree->SetOwner(m_owner.get());
        m_tree->resize(300, 500);
        m_tree->Initialize();
        m_owner->show();
        m_tree->show();
        return *m_tree;
    }

    // Takes the path below the favourites folder with its extension, for example "Radio/Big.url".
    // The result is null when the tree has no such item, which tests also use to prove that one is
    // gone.
    HTREEITEM Item(const QString& relative) const { return m_tree->FindItemByPath(m_folder + u'/' + relative); }

    // Follows the sibling chain, so the names come in the order the tree shows them. They are item
    // texts, which lack the .url extension.
    QStringList Children(HTREEITEM parent) const
    {
        QStringList names;
        for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child))
            names << m_tree->GetItemText(child);
        return names;
    }

    // Right-clicks the item and chooses the command from its menu, as a person does; answers the menu's texts.
    QStringList ChooseFromMenu(HTREEITEM item, int command)
    {
        QStringList texts;
        // The timer must be set before the click, because the popup runs its own event loop and
        // the click returns only once the menu has closed. The lambda fires inside that loop, so
        // the texts it captures by reference are filled before the function returns them.
        QTimer::singleShot(100, [&texts, command] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Separators are left out and disabled entries get a suffix, so an expected list
            // without " (greyed)" also proves that its entries can be chosen.
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text() + (action->isEnabled() ? "" : " (greyed)");
            QAction* chosen = FindMenuCommand(*menu, command);
            ASSERT_NE(chosen, nullptr);
            // Return triggers the active entry and closes the menu, which lets the blocked
            // right-click below come back.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(m_tree->viewport(), Qt::RightButton, {}, m_tree->GetItemRect(item).center());
        return texts;
    }

    // The picture a person sees beside the item: its own icon, else the one of the tree's list.
    QIcon ShownIcon(HTREEITEM item) const
    {
        const QIcon own = m_tree->GetItemRecord(item)->GetIcon(0);
        return own.isNull() ? *m_tree->GetImage(item->image) : own;
    }

    // The command carries no item, so the selection has to be set first to say what it acts on.
    void RunCommandOn(HTREEITEM item, int command)
    {
        m_tree->SelectItem(item);
        m_tree->OnCommand(command);
    }

    std::shared_ptr<CPrompts> m_prompts = std::make_shared<CPrompts>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    StatusTextHandler m_previousStatus;
    QStringList m_status;
    QStringList m_opened;
    QString m_folder;
    std::unique_ptr<kvtest::CTargetWidget> m_owner;
    // Declared after the owner, so the tree would also be destroyed before it by the reverse order
    // of members if TearDown did not run.
    std::unique_ptr<C> m_tree;
};

// One combined run over ten shortcuts in a folder, each set up for a different outcome, plus one
// outside it. The names on disk, the file contents, the icons, the tooltips and finally a reload
// are checked against that single run.
TEST_F(FavoritesTree, UpdateBothRenamesAfterTitlesSetsIconsAndReportsEachFavourite)
{
    // Two servers are needed because the icon address keeps only host and port and always ends in
    // /favicon.ico, so one server can offer only one icon.
    CLocalHttpServer icoSite;
    CLocalHttpServer bmpSite;
    const QByteArray ico = Picture("ICO", Qt::red);
    const QByteArray bmp = Picture("BMP", Qt::blue);
    ASSERT_TRUE(CProcessFavIcons::IsIconData(ico));
    ASSERT_TRUE(CProcessFavIcons::IsIconData(bmp));
    icoSite.Route("/favicon.ico", CHttpReply::Text(ico, "image/x-icon"));
    bmpSite.Route("/favicon.ico", CHttpReply::Text(bmp, "image/bmp"));
    icoSite.Route("/rock", CHttpReply::Text("<html><title>Rock-Pop,Live.</title>"));
    // The entity is decoded first, then the ampersand is dropped while the spaces on both sides
    // stay, which gives "A  B" with two spaces.
    bmpSite.Route("/amp", CHttpReply::Text("<title>A &amp; B</title>"));
    // Dots and slashes are dropped from a title, so "../Up/Out" becomes "UpOut" and the renamed
    // file cannot leave its folder.
    icoSite.Route("/slash", CHttpReply::Text("<title>../Up/Out</title>"));
    icoSite.Route("/radio", CHttpReply::Text("<title>Radio Live</title>"));
    // Two shortcuts lead here. Taken already has the right name, while Dup would have to become
    // Taken.url, which exists, so Dup keeps its name and reports an error.
    icoSite.Route("/taken", CHttpReply::Text("<title>Taken</title>"));
    icoSite.Route("/locked", CHttpReply::Unauthorized("members"));
    // Without a title there is no rename, so the only change the big shortcut would get is its
    // icon lines.
    icoSite.Route("/big", CHttpReply::Text("<p>no title</p>"));

    const QString radio = m_folder + "/Radio";
    // The byte order mark, a section before and one after the address, and an unrelated key are
    // all there to show that the rewrite touches nothing but the icon lines.
    const QByteArray rockBytes = "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=" + icoSite.Url("/rock").toUtf8() +
        "\r\n[InternetShortcut]\r\nURL=" + icoSite.Url("/rock").toUtf8() +
        "\r\nHotKey=0\r\n\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n";
    WriteAll(radio + "/Rock.url", rockBytes);
    // This one has bare LF line ends, unlike the CRLF files around it.
    WriteAll(radio + "/Amp.url", "[InternetShortcut]\nURL=" + bmpSite.Url("/amp").toUtf8() + "\n");
    WriteAll(radio + "/Slash.url", Shortcut(icoSite.Url("/slash")));
    WriteAll(radio + "/Radio.url", Shortcut(icoSite.Url("/radio")));
    WriteAll(radio + "/Dup.url", Shortcut(icoSite.Url("/taken")));
    WriteAll(radio + "/Taken.url", Shortcut(icoSite.Url("/taken")));
    WriteAll(radio + "/Locked.url", Shortcut(icoSite.Url("/locked")));
    WriteAll(radio + "/Missing.url", Shortcut(icoSite.Url("/missing")));
    const QString dead = QStringLiteral("http://127.0.0.1:%1/").arg(DeadPort());
    WriteAll(radio + "/Dead.url", Shortcut(dead));
    // Padded to at least 40000 bytes, well over the 16384 allowed during the update, whereas the
    // other shortcuts stay far below that.
    QByteArray bigBytes = Shortcut(icoSite.Url("/big"));
    while (bigBytes.size() < 40000)
        bigBytes += "Comment=a long shortcut the disk will not take back\r\n";
    WriteAll(radio + "/Big.url", bigBytes);
    // Has the same address as Rock but lies outside the chosen folder. If the update went beyond
    // that folder, this file would be renamed too.
    WriteAll(m_folder + "/Outside.url", Shortcut(icoSite.Url("/rock")));

    C& tree = MakeTree();
    HTREEITEM folder = Item("Radio");
    ASSERT_NE(folder, nullptr);
    {
        // Files may not grow beyond 16 KB meanwhile: the big shortcut's rewrite fails, the others fit.
        kvtest::CFileSizeLimit limit(16384);
        RunCommandOn(folder, C::ID_FAV_UPDATE_BOTH);
        ASSERT_TRUE(tree.IsUpdating());
        // The command returns while the work goes on in the background, so the wait has to stay
        // inside the braces: the size limit must still hold when the shortcuts are rewritten.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !tree.IsUpdating(); }, 60000));
    }
    kvtest::RunEventsFor(100);

    // The titles, cleaned; only the favourite's own name changes, never to a name already there.
    EXPECT_EQ(QDir(radio).entryList(QDir::Files, QDir::Name),
              (QStringList{"A  B.url", "Big.url", "Dead.url", "Dup.url", "Locked.url", "Missing.url", "Radio Live.url",
                           "Rock_Pop Live.url", "Taken.url", "UpOut.url"}));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Outside.url"));
    // Sorted here, so only the set of names is compared, not the order in the tree.
    QStringList shown = Children(folder);
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{"A  B", "Big", "Dead", "Dup", "Locked", "Missing", "Radio Live", "Rock_Pop Live", "Taken",
                           "UpOut"}));

    // Icons: the other lines of each shortcut stay as they were.
    const QString icons = radio + "/_icons";
    // The expected file is the original with two lines put in after HotKey=0, so the comparison
    // covers every byte, including the mark at the start and the last section. The icon keeps the
    // name from before the rename: Rock.ico belongs to what is now "Rock_Pop Live.url".
    QByteArray expectedRock = rockBytes;
    expectedRock.replace("HotKey=0\r\n",
                         "HotKey=0\r\nIconFile=" + (icons + "/Rock.ico").toUtf8() + "\r\nIconIndex=0\r\n");
    EXPECT_EQ(ReadAll(radio + "/Rock_Pop Live.url"), expectedRock);
    // The icon is stored as the server sent it: the bytes are still a BMP although the file ends
    // in .ico.
    EXPECT_EQ(ReadAll(icons + "/Amp.ico"), bmp);
    EXPECT_EQ(ReadAll(icons + "/Rock.ico"), ico);
    // A rewrite that fails must leave the old shortcut whole, not cut off at the limit.
    EXPECT_EQ(ReadAll(radio + "/Big.url"), bigBytes);
    // The icon folder is listed by name in .hidden, and the tree leaves such names out, as the
    // last check of this test shows.
    EXPECT_EQ(ReadAll(radio + "/.hidden"), "_icons\n");
    struct Shown
    {
        // The colour tells the server: only "A  B" points at the BMP site, the other three at the
        // ICO site.
        const char* name;
        Qt::GlobalColor colour;
    } shownIcons[] = {{"A  B", Qt::blue}, {"Rock_Pop Live", Qt::red}, {"Radio Live", Qt::red}, {"UpOut", Qt::red}};
    for (const Shown& c : shownIcons) {
        SCOPED_TRACE(c.name);
        HTREEITEM item = Item(QStringLiteral("Radio/%1.url").arg(c.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ShownIcon(item).pixmap(16).toImage().pixelColor(8, 8), QColor(c.colour));
    }
    tree.grab().save(kvtest::PicturePath("favorites_tree_updated.png"));

    // Reports, as tooltips.
    struct Tip
    {
        // For Big only the start of the line is compared; the reason that follows it is left open.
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
    };
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.item);
        HTREEITEM item = Item(QStringLiteral("Radio/%1.url").arg(tip.item));
        ASSERT_NE(item, nullptr);
        // The tooltip is HTML, so the expected line is escaped before it is looked for.
        EXPECT_TRUE(tree.GetItemTipText(item).contains(tip.line.toHtmlEscaped()))
            << tree.GetItemTipText(item).toStdString();
    }
    EXPECT_TRUE(tree.GetItemTipText(Item("Radio/Rock_Pop Live.url")).contains("Icon found for"));
    EXPECT_TRUE(m_prompts->Texts().filter("Error|Change\nDup\nTo\n\n" + radio + "/Taken.url\nError: ").size() == 1);
    EXPECT_TRUE(m_status.contains("Finished upating icons"));
    // Loaded again, a shortcut shows the icon its file names.
    tree.LoadFavorites();
    // The folder is expanded again after the reload and the item is looked up afresh, rather than
    // relying on an item pointer from before it.
    tree.Expand(Item("Radio"), tree::TVE_EXPAND);
    HTREEITEM amp = Item("Radio/A  B.url");
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(ShownIcon(amp).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_FALSE(Children(Item("Radio")).contains("_icons"));
}

// The same update is asked for three times: the first starts it, the second asks it to stop after
// the transfer in hand, and the third offers to end it by force. In between, the pane must refuse
// clicks and focus.
TEST_F(FavoritesTree, UpdateTwiceAsksTheStopThriceOffersToEndIt)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text(Picture("ICO", Qt::green), "image/x-icon");
    // The answer takes 20 seconds while the test allows 10 for the forced stop, so passing proves
    // the transfer was cut off and not merely waited out.
    slow.delayMs = 20000;
    slowSite.Route("/favicon.ico", slow);
    WriteAll(m_folder + "/Slow/One.url", Shortcut(slowSite.Url("/")));
    WriteAll(m_folder + "/Slow/Two.url", Shortcut(slowSite.Url("/")));
    WriteAll(m_folder + "/Other.url", Shortcut(slowSite.Url("/other")));
    C& tree = MakeTree();
    HTREEITEM folder = Item("Slow");
    EXPECT_EQ(ChooseFromMenu(folder, C::ID_FAV_UPDATE_ICONS),
              (QStringList{"&Open", "Update &Icons", "Update &Titles", "Update Both", "&Delete"}));
    ASSERT_TRUE(tree.IsUpdating());
    // Waits until a request has reached the server, so that the stop meets a transfer really under
    // way.
    ASSERT_TRUE(slowSite.WaitForRequests(1));

    // Clicks are refused: the selection stays and nothing opens.
    HTREEITEM other = Item("Other.url");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(other).center());
    EXPECT_EQ(tree.GetSelectedItem(), folder);
    EXPECT_TRUE(m_opened.isEmpty());
    // And so is the focus.
    m_owner->activateWindow();
    tree.setFocus();
    kvtest::RunEventsFor(20);
    EXPECT_FALSE(tree.hasFocus());

    // The command is the same as before; while the updater runs, its menu entry reads as a stop
    // and choosing it asks for one.
    EXPECT_EQ(ChooseFromMenu(folder, C::ID_FAV_UPDATE_ICONS),
              (QStringList{"&Open", "&Stop Updating Icons", "Update &Titles", "Update Both", "&Delete"}));
    EXPECT_TRUE(kvtest::RunEventsUntil([this] { return m_status.contains("Stopping icon updater..."); }));
    // A plain request does not break off the transfer, so the updater is still running here.
    EXPECT_TRUE(tree.IsUpdating());

    // Must be set before the command, since the question is asked and answered inside OnCommand.
    m_prompts->m_answer = kAnswerYes;
    QElapsedTimer took;
    took.start();
    // The third request uses another update command, which shows that the offer to end the run is
    // not tied to the one that started it.
    tree.OnCommand(C::ID_FAV_UPDATE_BOTH);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(m_prompts->Texts().filter("Still waiting for icon refresh to stop").size(), 1);
    EXPECT_FALSE(tree.IsUpdating());
    EXPECT_EQ(m_status.last(), "Stopped icon updater");

    // The pane is usable again.
    tree.setFocus();
    kvtest::RunEventsFor(20);
    EXPECT_TRUE(tree.hasFocus());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(other).center());
    EXPECT_EQ(tree.GetSelectedItem(), other);
    EXPECT_EQ(m_opened, QStringList{slowSite.Url("/other")});
}

// Destroying the tree in the middle of a transfer must end the updater well before the 20-second
// answer arrives, and the shortcut must not be renamed after the title "late".
TEST_F(FavoritesTree, ClosingTheTreeStopsARunningUpdate)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text("<title>late</title>");
    slow.delayMs = 20000;
    slowSite.Route("/", slow);
    WriteAll(m_folder + "/Late.url", Shortcut(slowSite.Url("/")));
    C& tree = MakeTree();
    RunCommandOn(Item("Late.url"), C::ID_FAV_UPDATE_TITLES);
    ASSERT_TRUE(tree.IsUpdating());
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    QElapsedTimer took;
    took.start();
    m_tree.reset();
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Late.url"));
}

TEST_F(FavoritesTree, MenuTipsAndClicksOfSingleFavourites)
{
    // Nothing is fetched in this test, as the owner only notes the addresses. The ampersand is
    // there for the escaping check on the tooltip.
    WriteAll(m_folder + "/Site.url", Shortcut("http://127.0.0.1:9/site?a=1&b=2"));
    WriteAll(m_folder + "/Empty.url", "[InternetShortcut]\r\n");
    WriteAll(m_folder + "/Mail.url", Shortcut("mailto:someone@example.com"));
    WriteAll(m_folder + "/Sites/Deep.url", Shortcut("https://127.0.0.1:9/deep"));
    C& tree = MakeTree();

    struct MenuCase
    {
        const char* item;
        // A folder offers the combined update, a single favourite has it greyed.
        bool bothEnabled;
    } menus[] = {{"Site.url", false}, {"Sites", true}};
    for (const MenuCase& c : menus) {
        SCOPED_TRACE(c.item);
        tree.SelectItem(Item(c.item));
        QMenu bar;
        ASSERT_TRUE(LoadMenuResource(C::kItemMenu, bar));
        QMenu* menu = GetSubMenu(bar, 0);
        // PrepareMenu takes its cue from the selected item, so the selection comes first and each
        // case loads a fresh menu.
        tree.PrepareMenu(*menu);
        EXPECT_EQ(FindMenuCommand(*menu, C::ID_FAV_UPDATE_BOTH)->isEnabled(), c.bothEnabled);
        EXPECT_EQ(menu->defaultAction(), FindMenuCommand(*menu, C::ID_FAV_OPEN));
    }
    // The ampersand has to be escaped both in the link target and in the visible text.
    EXPECT_EQ(tree.GetItemTipText(Item("Site.url")),
              "<b><a href=\"http://127.0.0.1:9/site?a=1&amp;b=2\">http://127.0.0.1:9/site?a=1&amp;b=2</a></b>");
    EXPECT_TRUE(tree.GetItemTipText(Item("Empty.url")).contains("The shortcut holds no address"));

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(Item("Site.url")).center());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(Item("Mail.url")).center());
    // Two clicks but one address: the mail shortcut is not passed to the owner, and its address
    // turns up in a prompt instead.
    EXPECT_EQ(m_opened, QStringList{"http://127.0.0.1:9/site?a=1&b=2"});
    EXPECT_EQ(m_prompts->Texts().filter("mailto:someone@example.com").size(), 1);

    // A click on a folder opens it; its favourite opens with the next click.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(Item("Sites")).center());
    ASSERT_NE(Item("Sites/Deep.url"), nullptr);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(Item("Sites/Deep.url")).center());
    EXPECT_EQ(m_opened.last(), "https://127.0.0.1:9/deep");
}

// Walks one tree through changes made behind its back, the refresh and delete keys, and two drags.
// The steps build on each other: Added.url from the F5 step is the file moved at the end, and Jazz
// is the drop target both times.
TEST_F(FavoritesTree, FollowsTheDiskAndTheKeys)
{
    WriteAll(m_folder + "/Jazz/Radio.url", Shortcut("http://127.0.0.1:9/jazz"));
    WriteAll(m_folder + "/Radio.url", Shortcut("http://127.0.0.1:9/radio"));
    WriteAll(m_folder + "/Gone.url", Shortcut("http://127.0.0.1:9/gone"));
    WriteAll(m_folder + "/Shift.url", Shortcut("http://127.0.0.1:9/shift"));
    QDir().mkpath(m_folder + "/_icons");
    // The name is hidden before the tree is made, so _icons must be missing from the very first
    // listing.
    CIEFolderTreeCtrl::HideName(m_folder, "_icons");
    C& tree = MakeTree();
    HTREEITEM root = tree.GetRootItem();
    // Folders come first, then favourites, each group by name.
    EXPECT_EQ(Children(root), (QStringList{"Jazz", "Gone", "Radio", "Shift"}));

    // Made and removed on disk under an expanded item.
    HTREEITEM jazz = Item("Jazz");
    tree.Expand(jazz, tree::TVE_EXPAND);
    kvtest::RunEventsFor(50);
    QDir().mkpath(m_folder + "/Jazz/Blues");
    WriteAll(m_folder + "/Jazz/Fresh.url", Shortcut("http://127.0.0.1:9/fresh"));
    // The jazz item is used again after each change, so updating its children must not replace the
    // item itself.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Children(jazz) == QStringList({"Blues", "Fresh", "Radio"}); }));
    QFile::remove(m_folder + "/Jazz/Fresh.url");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Children(jazz) == QStringList({"Blues", "Radio"}); }));

    // F5 brings the tree in line at once.
    WriteAll(m_folder + "/Added.url", Shortcut("http://127.0.0.1:9/added"));
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_F5);
    kvtest::RunEventsFor(20);
    EXPECT_EQ(Children(root), (QStringList{"Jazz", "Added", "Gone", "Radio", "Shift"}));

    // Delete: to the trash; Shift+Delete: for good after the question.
    tree.SelectItem(Item("Gone.url"));
    QTest::keyClick(&tree, Qt::Key_Delete);
    kvtest::RunEventsFor(20);
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Gone.url"));
    // The home trash as the freedesktop.org specification lays it out, with the deleted files
    // under Trash/files.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    EXPECT_TRUE(QFileInfo::exists(trash + "/Gone.url"));
    tree.SelectItem(Item("Shift.url"));
    QTest::keyClick(&tree, Qt::Key_Delete, Qt::ShiftModifier);
    kvtest::RunEventsFor(20);
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Shift.url")); // answered No
    m_prompts->m_answer = kAnswerYes;
    // After the refusal the item is still there and still selected, so the same key now deletes
    // it.
    QTest::keyClick(&tree, Qt::Key_Delete, Qt::ShiftModifier);
    kvtest::RunEventsFor(20);
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Shift.url"));
    EXPECT_FALSE(QFileInfo::exists(trash + "/Shift.url"));
    // Two questions: one answered No, one answered Yes.
    EXPECT_EQ(m_prompts->Texts().filter("permanently delete 'Shift.url'").size(), 2);

    // A drag onto a folder that holds that name is refused; both stay.
    HTREEITEM radio = Item("Radio.url");
    const QPoint start = tree.GetItemRect(radio).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, start);
    // The first move goes just past the distance at which Qt counts a press as a drag, the second
    // goes over the target. A single jump would not show the two stages apart.
    for (const QPoint to :
         {start + QPoint(QApplication::startDragDistance() + 2, 0), tree.GetItemRect(jazz).center()}) {
        // A move has no button of its own; the left button appears only in the set of held
        // buttons, which is what makes this a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, to, tree.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
    }
    ASSERT_TRUE(tree.IsInWindowDrag());
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(jazz).center());
    kvtest::RunEventsFor(50);
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/Radio.url"));
    // The address ending in /jazz shows that the target kept its own file and was not overwritten
    // by the dragged one.
    EXPECT_EQ(ReadAll(m_folder + "/Jazz/Radio.url"), Shortcut("http://127.0.0.1:9/jazz"));
    EXPECT_EQ(m_prompts->Texts().filter("already holds an item named 'Radio.url'").size(), 1);
    EXPECT_NE(Item("Radio.url"), nullptr);

    // A drag that fits moves the file.
    HTREEITEM added = Item("Added.url");
    const QPoint from = tree.GetItemRect(added).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, from);
    for (const QPoint to : {from + QPoint(QApplication::startDragDistance() + 2, 0), tree.GetItemRect(jazz).center()}) {
        QMouseEvent move(QEvent::MouseMove, to, tree.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
    }
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(jazz).center());
    // Jazz holds no Added.url, so this drop goes through. The item may appear under its new parent
    // only after some events, hence the wait.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Item("Jazz/Added.url") != nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/Added.url"));
    EXPECT_EQ(Item("Added.url"), nullptr);
    EXPECT_FALSE(Children(root).contains("_icons"));
}

// F2 renames the favourite on disk, keeping its extension; a name already taken is refused and the tree still
// follows the disk afterwards.
TEST_F(FavoritesTree, RenameInPlaceNeverOverwrites)
{
    WriteAll(m_folder + "/Old.url", Shortcut("http://127.0.0.1:9/old"));
    WriteAll(m_folder + "/Taken.url", Shortcut("http://127.0.0.1:9/taken"));
    C& tree = MakeTree();
    HTREEITEM old = Item("Old.url");
    // The label is given without an extension; the message checked below shows that .url was added
    // before the names were compared.
    EXPECT_FALSE(tree.OnEndLabelEdit(old, "Taken"));
    EXPECT_EQ(ReadAll(m_folder + "/Taken.url"), Shortcut("http://127.0.0.1:9/taken"));
    EXPECT_EQ(m_prompts->Texts().filter("Cannot rename 'Old.url' to 'Taken.url'").size(), 1);
    EXPECT_FALSE(tree.OnEndLabelEdit(old, "../Out"));
    // A NUL would cut the name the system sees; a line break splits every list the name goes into. Each is told.
    for (const QString& bad :
         {QStringLiteral("Cut") + QChar(0) + QStringLiteral("Here"), QStringLiteral("Two\nLines")}) {
        // Counted anew for each name, so each refusal has to bring exactly one message of its own.
        const qsizetype told = m_prompts->Texts().size();
        EXPECT_FALSE(tree.OnEndLabelEdit(old, bad));
        EXPECT_EQ(m_prompts->Texts().size(), told + 1);
    }
    // None of the refused names left a file behind, and the original is still in place.
    EXPECT_EQ(QDir(m_folder).entryList({"*.url"}, QDir::Files), QStringList({"Old.url", "Taken.url"}));
    ASSERT_TRUE(tree.OnEndLabelEdit(old, "New"));
    EXPECT_TRUE(QFileInfo::exists(m_folder + "/New.url"));
    // The item survives its rename and already answers with the new path.
    EXPECT_EQ(tree.GetItemPath(old), m_folder + "/New.url");

    WriteAll(m_folder + "/Later.url", Shortcut("http://127.0.0.1:9/later"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Item("Later.url") != nullptr; }));
}

// A move to another file system copies, then removes the source only once the copy is whole.
TEST(FavoritesShellMoves, AcrossFileSystemsTheSourceGoesAfterTheCopy)
{
    QTemporaryDir here;
    // On Linux /dev/shm is usually held in memory, apart from the disk. The devices are compared
    // because a plain rename works only within one file system, and without two of them the
    // copying path would not be reached.
    QTemporaryDir there(QStringLiteral("/dev/shm/kvtest-XXXXXX"));
    if (!there.isValid() || QStorageInfo(here.path()).device() == QStorageInfo(there.path()).device())
        GTEST_SKIP() << "no second file system";
    WriteAll(here.filePath("Set/One.url"), Shortcut("http://127.0.0.1:9/one"));
    // The nested folder shows that the copy goes down through the whole tree.
    WriteAll(here.filePath("Set/Sub/Two.url"), Shortcut("http://127.0.0.1:9/two"));
    QString error;
    ASSERT_TRUE(CIEShellTreeCtrl::MoveOnDisk(here.filePath("Set"), there.path(), &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(here.filePath("Set")));
    EXPECT_EQ(ReadAll(there.filePath("Set/Sub/Two.url")), Shortcut("http://127.0.0.1:9/two"));

    // The target already holds the name: nothing moves.
    WriteAll(here.filePath("Set"), "a file now");
    // The source is now a file and the target a folder of the same name; even so the name counts
    // as taken, and both stay as they are.
    EXPECT_FALSE(CIEShellTreeCtrl::MoveOnDisk(here.filePath("Set"), there.path(), &error));
    EXPECT_EQ(ReadAll(here.filePath("Set")), "a file now");
    EXPECT_TRUE(QFileInfo(there.filePath("Set")).isDir());
}

TEST(FavoritesUpdaterRules, TitlesIconAddressesAndIconData)
{
    // Each title is paired with the file name it must give. A hyphen becomes an underscore and a
    // comma a space, while dots, slashes, quotes and brackets vanish. Nothing is left of "..", so
    // a lone underscore stands in and the name is never empty.
    struct Case
    {
        const char* title;
        const char* name;
    } cases[] = {
        {"Rock-Pop,Live.", "Rock_Pop Live"},         {"A & B", "A  B"}, {"../../etc/passwd", "etcpasswd"},
        {"Q: \"What?\" [x] | y\\z", "Q What x  yz"}, {"..", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(CProcessFavIcons::CleanTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name));
    }
    // The path and query are dropped and https becomes http, but a port is kept. An address that
    // is not a web address has no icon address, which is shown by an empty string.
    EXPECT_EQ(CProcessFavIcons::IconAddress("https://example.com/a/b?c"), "http://example.com/favicon.ico");
    EXPECT_EQ(CProcessFavIcons::IconAddress("http://127.0.0.1:8080/x"), "http://127.0.0.1:8080/favicon.ico");
    EXPECT_EQ(CProcessFavIcons::IconAddress("file:///x.html"), "");

    // With the padding this is 62 bytes of ordinary page text, such as a site may send in place of
    // an icon.
    EXPECT_FALSE(CProcessFavIcons::IsIconData("<html>not found</html>" + QByteArray(40, ' ')));
    QByteArray bmp = Picture("BMP", Qt::red);
    EXPECT_TRUE(CProcessFavIcons::IsIconData(bmp));
    bmp.chop(1);
    EXPECT_FALSE(CProcessFavIcons::IsIconData(bmp)); // its stored size no longer matches
}

// Runs the icon check on its own, without a tree. The first server answers successfully but with a
// page, so success of the request alone must not be enough to store a file.
TEST(FavoritesUpdaterRules, CheckUrlFetchesAndChecksOneIcon)
{
    CLocalHttpServer site;
    site.Route("/favicon.ico", CHttpReply::Text("<html>no icon here</html>" + QByteArray(60, ' ')));
    CLocalHttpServer good;
    good.Route("/favicon.ico", CHttpReply::Text(Picture("ICO", Qt::red), "image/x-icon"));
    QTemporaryDir dir;
    auto updater = CProcessFavIcons::Create();
    QString icon;
    EXPECT_FALSE(updater->CheckUrl(site.Url("/page"), "Bad", dir.path(), icon));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Bad.ico")));
    // The name is passed without an extension; on success the last argument receives the full path
    // of the stored icon.
    ASSERT_TRUE(updater->CheckUrl(good.Url("/deep/page?x"), "Good", dir.path(), icon));
    EXPECT_EQ(icon, dir.filePath("Good.ico"));
    EXPECT_EQ(good.Requests().back().path, "/favicon.ico");
}

// Drives the updater directly with a null first argument, so no tree takes part. The result of
// StopUpdating tells whether the run is over.
TEST(FavoritesUpdaterRules, ForcedStopEndsTheTransferInHand)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text("<title>late</title>");
    slow.delayMs = 20000;
    slowSite.Route("/favicon.ico", slow);
    QTemporaryDir dir;
    WriteAll(dir.filePath("Late.url"), Shortcut(slowSite.Url("/")));
    auto updater = CProcessFavIcons::Create();
    ASSERT_TRUE(updater->StartIcons(nullptr, dir.filePath("Late.url"), 1));
    // Without this wait the stop could come before the transfer had begun, and the difference
    // between asking and forcing would not be tested.
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    EXPECT_FALSE(updater->StopUpdating(false)); // asked: the transfer in hand goes on
    EXPECT_TRUE(updater->IsRunning());
    // No events are run between this call and the next check, so the forced stop has to return
    // with the run already ended.
    EXPECT_TRUE(updater->StopUpdating(true));
    EXPECT_FALSE(updater->IsRunning());
}

} // namespace
