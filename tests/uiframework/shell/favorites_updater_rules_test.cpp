// The favourites updater's own rules: cleaned titles, the icon's address, what counts as icon data, one icon
// fetched and checked, and a forced stop ending the transfer in hand. The tree and the pane are tested through the
// running program (tests/mainwindow/shellviews).
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "tests/support/local_http_server.h"
#include "tests/support/test_pictures.h"
#include "uiframework/shell/process_fav_icons.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;

namespace {

// Exercises CProcessFavIcons from its plain text and byte rules up to real transfers. The first
// test calls the static functions directly; the other two make an updater with Create() and point
// it at HTTP servers run by the test itself, so the content and delay of each reply are known.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Shortcut(const QString& url)
{
    return "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n";
}

} // namespace

TEST(FavoritesUpdaterRules, TitlesIconAddressesAndIconData)
{
    // A hyphen becomes an underscore and a comma a space, while dots, slashes, quotes and brackets
    // are dropped. Dropping the ampersand from "A & B" leaves the spaces on both sides of it, and
    // ".." has nothing left, so it gives "_" instead of an empty name.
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
    // Host and port stay, path and query go, and an https page is still asked for its icon over
    // http.
    EXPECT_EQ(CProcessFavIcons::IconAddress("https://example.com/a/b?c"), "http://example.com/favicon.ico");
    EXPECT_EQ(CProcessFavIcons::IconAddress("http://127.0.0.1:8080/x"), "http://127.0.0.1:8080/favicon.ico");
    EXPECT_EQ(CProcessFavIcons::IconAddress("file:///x.html"), "");

    // The padding makes 62 bytes, more than the 54 of a BMP's usual two headers, so the text is
    // not merely too short.
    EXPECT_FALSE(CProcessFavIcons::IsIconData("<html>not found</html>" + QByteArray(40, ' ')));
    QByteArray bmp = kvtest::EncodedPicture("BMP", Qt::red);
    EXPECT_TRUE(CProcessFavIcons::IsIconData(bmp));
    bmp.chop(1);
    EXPECT_FALSE(CProcessFavIcons::IsIconData(bmp)); // its stored size no longer matches
}

TEST(FavoritesUpdaterRules, CheckUrlFetchesAndChecksOneIcon)
{
    CLocalHttpServer site;
    site.Route("/favicon.ico", CHttpReply::Text("<html>no icon here</html>" + QByteArray(60, ' ')));
    // A second server is needed because the page's path plays no part in the icon's address: one
    // host has just one /favicon.ico.
    CLocalHttpServer good;
    good.Route("/favicon.ico", CHttpReply::Text(kvtest::EncodedPicture("ICO", Qt::red), "image/x-icon"));
    QTemporaryDir dir;
    auto updater = CProcessFavIcons::Create();
    QString icon;
    EXPECT_FALSE(updater->CheckUrl(site.Url("/page"), "Bad", dir.path(), icon));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Bad.ico")));
    ASSERT_TRUE(updater->CheckUrl(good.Url("/deep/page?x"), "Good", dir.path(), icon));
    EXPECT_EQ(icon, dir.filePath("Good.ico"));
    EXPECT_EQ(good.Requests().back().path, "/favicon.ico");
}

TEST(FavoritesUpdaterRules, ForcedStopEndsTheTransferInHand)
{
    CLocalHttpServer slowSite;
    CHttpReply slow = CHttpReply::Text("<title>late</title>");
    // Long enough that both stops below come while the reply is still held back.
    slow.delayMs = 20000;
    slowSite.Route("/favicon.ico", slow);
    QTemporaryDir dir;
    WriteAll(dir.filePath("Late.url"), Shortcut(slowSite.Url("/")));
    auto updater = CProcessFavIcons::Create();
    ASSERT_TRUE(updater->StartIcons(nullptr, dir.filePath("Late.url"), 1));
    // Without this wait the stop could come before any transfer had begun, and the test would
    // prove nothing.
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    EXPECT_FALSE(updater->StopUpdating(false)); // asked: the transfer in hand goes on
    EXPECT_TRUE(updater->IsRunning());
    EXPECT_TRUE(updater->StopUpdating(true));
    EXPECT_FALSE(updater->IsRunning());
}
