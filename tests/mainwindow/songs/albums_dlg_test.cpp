// The album choice page and dialog: both layouts, every outside text escaped, a real click on a cover closing the
// dialog with that candidate, and Cancel keeping the choice it was given.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "mainwindow/songs/albums_dlg.h"
#include "mainwindow/songs/html_albums_ctrl.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

namespace {

// Passed to both waits of the click test: the one until the page can report where its second
// picture lies, and the one until the click has closed the dialog.
constexpr int kBrowserWaitMs = 30000;

// Sets just the three fields the page tests vary; discs and everything else keep the defaults of
// AlbumInfo.
AlbumInfo Candidate(const QString& artist, const QString& title, const QString& image)
{
    AlbumInfo info;
    info.m_artist = artist;
    info.m_title = title;
    info.m_mediumImageUrl = image;
    return info;
}

TEST(AlbumPage, OneCandidatePerRowOnlyWhenTheFirstHasArtistAndTitle)
{
    std::vector<AlbumInfo> named;
    for (int i = 0; i < 5; ++i)
        named.push_back(Candidate(QStringLiteral("Artist"), QStringLiteral("Album %1").arg(i),
                                  QStringLiteral("http://h/%1.jpg").arg(i)));
    // Only the front title goes, the other four stay. A layout rule that looked at any later
    // candidate would still choose rows, so the grid result below pins the decision to the first
    // one.
    std::vector<AlbumInfo> untitled = named;
    untitled.front().m_title.clear();

    // Five candidates give five rows plus the unfinished one, hence 6 opening tags. Titles count
    // from 0, so "Album 3" is the fourth candidate.
    const QString rows = CAlbumsDlg::BuildPage(named, 1, 2, QStringLiteral("/skins/RadioStation.png"));
    EXPECT_EQ(rows.count(QStringLiteral("<tr>")), 6) << "a row per candidate and the one left open";
    EXPECT_TRUE(rows.contains(QStringLiteral("<td>Artist - Album 3</td>")));
    // In the grid, candidates 0 to 3 fill the first row and candidate 4 starts the second, hence 2
    // opening tags for five candidates.
    const QString grid = CAlbumsDlg::BuildPage(untitled, 1, 2, QStringLiteral("/skins/RadioStation.png"));
    EXPECT_EQ(grid.count(QStringLiteral("<tr>")), 2) << "four per row, although later candidates have titles";
    EXPECT_TRUE(grid.contains(QStringLiteral("<br>Artist - Album 4</td>")));
    for (const QString& page : {rows, grid}) {
        // The number after "wexla:" is the zero-based index into the candidate vector and is the
        // same in both layouts. The last of five is therefore 4, and it has the plain border of 1
        // because the current choice is 1.
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"wexla:4\"><img src=\"http://h/4.jpg\" border=\"1\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"wexla:1\"><img src=\"http://h/1.jpg\" border=\"2\"")))
            << "the current choice is framed";
    }
}

TEST(AlbumPage, OutsideTextsAndAddressesAreEscaped)
{
    // Each text tries a different way out of its place: the title opens a tag, the address closes
    // its attribute with a quote, and the track name below does both inside the alt text.
    AlbumInfo hostile = Candidate(QStringLiteral("A\"rtist"), QStringLiteral("<img src=x onerror=alert(1)>"),
                                  QStringLiteral("http://h/a.jpg\" onerror=\"alert(2)"));
    hostile.AddDisc(1).m_tracks.push_back({QStringLiteral("Track\"><script>alert(3)</script>"), 1});
    // This candidate sits at index 1, which is also the current choice passed to BuildPage. Its
    // expected border of 1 thus shows that the station picture stays unframed even when it is
    // selected.
    AlbumInfo plain = Candidate(QString(), QString(), QString());
    const QString page =
        CAlbumsDlg::BuildPage({hostile, plain}, 1, 2, QStringLiteral("/skins/Default/RadioStation.png"));
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    // The search includes the raw quotes because the bare word onerror legitimately remains in the
    // page as part of the escaped title.
    EXPECT_FALSE(page.contains(QStringLiteral("\" onerror=\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("A&quot;rtist - &lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("alt=\"1 Track&quot;&gt;&lt;script&gt;")));
    // No address: the station picture, never framed, at the default size.
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"file:///skins/Default/RadioStation.png\" border=\"1\" "
                                             "width=\"120\" height=\"120\"")));
}

class AlbumsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        QImage image(100, 100, QImage::Format_RGB32);
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // other braced elements are then converted to it.
        for (const auto& [path, colour] : {std::pair{"/a.png", Qt::red}, {"/b.png", Qt::darkGreen}, {"/c.png", Qt::blue}}) {
            image.fill(colour);
            QByteArray bytes;
            // The buffer writes straight into bytes, so the array has to outlive it. Both are new
            // in each pass, which keeps one PNG from being mixed with the next.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            m_server.Route(path, kvtest::CHttpReply::Text(bytes, "image/png"));
        }
        // The second title is itself an image tag. Inserted unescaped it would add a picture to
        // the document, which the click test detects by counting.
        m_candidates = {
            Candidate(QStringLiteral("Abba"), QStringLiteral("Gold"), m_server.Url(QStringLiteral("/a.png"))),
            Candidate(QStringLiteral("Abba"), QStringLiteral("<img src=x onerror=alert(1)>"),
                      m_server.Url(QStringLiteral("/b.png"))),
            Candidate(QStringLiteral("Abba"), QStringLiteral("Arrival"), m_server.Url(QStringLiteral("/c.png"))),
        };
    }

    // Lives as long as the fixture, so the covers can still be fetched while a dialog local to a
    // test body is open.
    kvtest::CLocalHttpServer m_server;
    std::vector<AlbumInfo> m_candidates;
};

TEST_F(AlbumsDialog, AClickOnTheSecondCoverClosesWithThatChoice)
{
    CAlbumsDlg dialog(m_candidates, 0);
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    CHtmlAlbumsCtrl* html = dialog.GetHtmlCtrl();
    ASSERT_NE(html, nullptr);
    ASSERT_TRUE(QFile::exists(CAlbumsDlg::PagePath()));
    QVariant rect;
    // Yields an empty string until the second picture exists, then its centre in viewport
    // coordinates. A picture at left 10, top 20 and 100 by 100 in size gives "60,70". Rounding
    // keeps both parts whole so that toInt can read them.
    const QString where = QStringLiteral(
        "(function(){var i=document.images[1]; if(!i) return '';"
        "var r=i.getBoundingClientRect(); return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
    // The page loads asynchronously, so a failed script call or an empty answer means trying
    // again, not failing.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return html->ExecScript(where, {}, &rect) && !rect.toString().isEmpty(); }, kBrowserWaitMs));
    // The title stayed text: the page holds three pictures, not a fourth from the candidate's title.
    QVariant images;
    ASSERT_TRUE(html->ExecScript(QStringLiteral("document.images.length"), {}, &images));
    EXPECT_EQ(images.toInt(), 3);
    dialog.grab().save(QDir::tempPath() + QStringLiteral("/kv_albums_dlg.png"));

    const QStringList xy = rect.toString().split(u',');
    // The browser widget hands its input to a child, its focus proxy, so the click has to be sent
    // there to reach the page.
    QWidget* surface = html->GetBrowserWindow()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
    // The browser handles the click asynchronously too, so the result can be checked only after
    // events have run.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return dialog.result() == QDialog::Accepted; }, kBrowserWaitMs));
    // The dialog was opened with choice 0, so 1 can only come from the link of the second cover.
    EXPECT_EQ(dialog.GetCurrentChoice(), 1);
    EXPECT_EQ(html->GetLocationUrl(), QUrl::fromLocalFile(CAlbumsDlg::PagePath()).toString())
        << "the link was not followed";
}

TEST_F(AlbumsDialog, CancelKeepsTheGivenChoiceAndOkWithoutAClickGivesNone)
{
    {
        CAlbumsDlg dialog(m_candidates, 2);
        dialog.show();
        dialog.reject();
        EXPECT_EQ(dialog.GetCurrentChoice(), 2);
    }
    {
        // Same starting choice as above, but accepting without a click replaces the 2 by -1, so
        // callers must expect "accepted, nothing chosen".
        CAlbumsDlg dialog(m_candidates, 2);
        dialog.show();
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetCurrentChoice(), -1);
    }
    {
        // The page path is static and shared by all dialogs, so a page left by an earlier one must
        // go first or the check below would find it.
        QFile::remove(CAlbumsDlg::PagePath());
        const std::vector<AlbumInfo> none;
        CAlbumsDlg dialog(none, -1);
        dialog.show();
        EXPECT_FALSE(QFile::exists(CAlbumsDlg::PagePath())) << "nothing found writes no page";
    }
}

} // namespace
