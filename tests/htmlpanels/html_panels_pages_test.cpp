// The texts the HTML panels make from outside data: the tuner's address, the pop-up's title, the import's links,
// the information page's artist link, tracks and lyrics position, the networks page, the picture table and the
// help page's choice. Outside text never becomes markup.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/records/networks.h"
#include "htmlpanels/albums_page.h"
#include "htmlpanels/help_ctrl.h"
#include "htmlpanels/html_hidden_ctrl.h"
#include "htmlpanels/html_info_ctrl.h"
#include "htmlpanels/html_region_ctrl.h"
#include "htmlpanels/images_html_view.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "htmlpanels/websites_dlg.h"
#include "media/album.h"
#include "media/service_hosts.h"

TEST(HtmlPanelsPages, TheTunerAddressLeavesOutEmptyAndZeroIds)
{
    // The base ends in "?", so four empty IDs leave the bare address with its question mark.
    const QString base = media::ServiceSetting(media::kWebTunerHost) + QStringLiteral("/WebTuner.aspx?");
    struct Case
    {
        const char* station;
        const char* program;
        const char* topic;
        const char* stream;
        const char* query;
    };
    // "0" and "" both count as no ID. The first three parameters bring their own "&" and StreamId
    // has none, which is why topic 7 alone ends in "TopicId=7&".
    const Case cases[] = {
        {"12", "3", "4", "5", "StationId=12&ProgramId=3&TopicId=4&StreamId=5"},
        {"12", "0", "", "5", "StationId=12&StreamId=5"},
        {"0", "", "7", "0", "TopicId=7&"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(CWebBrowserCtrl::MakeWebTunerUrl(c.station, c.program, c.topic, c.stream), base + c.query);
    }
}

TEST(HtmlPanelsPages, APopUpTitleIsDecodedFromItsUtf8Bytes)
{
    // Each character of the input holds one byte.
    const auto bytes = [](const QByteArray& raw) {
        QString text;
        // The cast to uchar keeps byte 0xC3 as the character U+00C3; where char is signed the
        // plain value would be negative.
        for (const char c : raw)
            text += QChar(uchar(c));
        return text;
    };
    struct Case
    {
        QByteArray raw;
        QString decoded;
    };
    // F0 9F 8E B5 decodes to U+1F3B5, stored as the two units D83C DFB5. The literal with \xFF is
    // split before "b" because b is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"Plain FM", QStringLiteral("Plain FM")},
        {"Caf\xC3\xA9", QStringLiteral("Café")},
        {"\xE2\x82\xAC 1", QStringLiteral("€ 1")},
        // A four-byte sequence is one character outside the 16-bit range: a surrogate pair, not its last bits.
        {"Radio \xF0\x9F\x8E\xB5", QStringLiteral("Radio ") + QString::fromUcs4(U"\U0001F3B5")},
        // Stray bytes are dropped; a sequence cut by the end ends the text.
        {"a\x80\xFF"
         "b",
         QStringLiteral("ab")},
        {"ok\xE2\x82", QStringLiteral("ok")},
    };
    for (const Case& c : cases) {
        // The trace shows hex because some rows are not valid UTF-8 and would not print readably.
        SCOPED_TRACE(c.raw.toHex().toStdString());
        EXPECT_EQ(DecodeUtf8Text(bytes(c.raw)), c.decoded);
    }
}

TEST(HtmlPanelsPages, TheImportTakesEachLinkOnceWithTheTextAfterItsTag)
{
    // Four calls in mixed case: the second has blanks and a nested tag after its text, the third
    // repeats the first address, and the last is cut off before its closing quote. Two links
    // remain, since the repeat and the cut one are dropped.
    const QString source = QStringLiteral(
        "<a onclick='go2url(\"http://x.example/1\")'>First</a> <a onclick='Go2URL(\"http://x.example/2\")'> Second "
        "<b>x</b></a> <a onclick='GO2URL(\"http://x.example/1\")'>First again</a> Go2URL(\"http://cut");
    const auto links = CWebBrowserCtrl::FindImportLinks(source);
    // ASSERT stops here on a wrong count, because the next lines index the list.
    ASSERT_EQ(links.size(), 2);
    // The first text seen for an address stays: "First", not "First again".
    EXPECT_EQ(links[0], qMakePair(QStringLiteral("http://x.example/1"), QStringLiteral("First")));
    // The text ends at the next tag and is trimmed, so " Second <b>x</b>" gives "Second".
    EXPECT_EQ(links[1], qMakePair(QStringLiteral("http://x.example/2"), QStringLiteral("Second")));
}

TEST(HtmlPanelsPages, TheArtistFieldLinksTheArtistAndShowsOutsideTextAsText)
{
    // The host is read from the settings, so the expected link holds for whatever host is set. The
    // artist is encoded twice over: percent-encoded in the address, where "/" becomes %2F and so
    // cannot split the path, and HTML-escaped in the visible text.
    const QString host = media::ServiceSetting(media::kArtistInfoHost);
    // Split at the first " - ": the title keeps the second one.
    EXPECT_EQ(CHtmlInfoCtrl::ArtistLinkHtml(QStringLiteral("AC/DC & Co - Back - Live")),
              "<a href=\"wexla:" + host +
                  "/artist/AC%2FDC%20%26%20Co\" class=\"artist\">AC/DC &amp; Co</a> - Back - Live");
    // Without " - " there is no artist to link, so the whole text comes back escaped and without
    // an anchor.
    const QString hostile = QStringLiteral("<img src=x onerror=alert(1)>");
    EXPECT_EQ(CHtmlInfoCtrl::ArtistLinkHtml(hostile), QStringLiteral("&lt;img src=x onerror=alert(1)&gt;"));
    // The artist part starts with a quote and ">", which would close the href attribute if it went
    // in as it is. The title part carries its own tag, so both sides of the split are covered.
    const QString linked = CHtmlInfoCtrl::ArtistLinkHtml(QStringLiteral("\"><script>x()</script> - <b>t</b>"));
    EXPECT_FALSE(linked.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(linked.contains(QStringLiteral("<b>")));
}

TEST(HtmlPanelsPages, TheTrackListBoldsTheCurrentTrackAndTheLyricsMoveForWideCovers)
{
    // The 2 that closes the album below selects the current track, so the line "2. Two" is the
    // bold one.
    CInfoTracks tracks;
    tracks.artist = QStringLiteral("A&B");
    tracks.albums.append(
        CInfoAlbum{QStringLiteral("<First>"), {{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}}, 2});
    EXPECT_EQ(CHtmlInfoCtrl::TracksHtml(tracks),
              QStringLiteral("<u><b>&lt;First&gt; (A&amp;B)</b></u><br>1. One<br><b>2. Two</b><br>"));
    // No tracks give a text from the language manager instead of an empty string; comparing with
    // the manager keeps the check independent of the language in use.
    EXPECT_EQ(CHtmlInfoCtrl::TracksHtml(CInfoTracks{}),
              GetLangManager().GetString(QStringLiteral("IDC_LABEL_NO_TRACKS")).toHtmlEscaped());

    // The values fit 50 less a tenth of the width above 160, rounded down: 200 gives 50 - 4 = 46,
    // 161 gives 50 - 0 = 50 and 400 gives 50 - 24 = 26. Widths up to 160 give an empty string, so
    // 160 and 161 mark the two sides of the limit.
    const std::pair<int, const char*> lefts[] = {{200, "46%"}, {161, "50%"}, {160, ""}, {100, ""}, {400, "26%"}};
    for (const auto& [width, left] : lefts)
        EXPECT_EQ(CHtmlInfoCtrl::LyricsLeftFor(width), QLatin1String(left)) << width;
}

TEST(HtmlPanelsPages, SevenNetworksGiveRowsOfSixAndOneWithTheirNamesAsText)
{
    QStringList networks;
    for (int i = 1; i <= 6; ++i)
        networks << QStringLiteral("Net %1").arg(i);
    // The empty name takes no cell: eight entries go in and seven networks come out.
    networks << QString() << QStringLiteral("A&B <x>");
    const QString page = CHtmlNetworksCtrl::BuildPage(networks);
    // Rows between "<tr>" and "</tr>": pictures (links) or names (cells without a link).
    QList<QPair<int, int>> rows; // links, cells
    // The lazy group stops at the nearest "</tr>", and the option lets the dot cross line breaks;
    // without either, rows would run together or not match.
    const QRegularExpression row(QStringLiteral("<tr>\\n(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString text = it.next().captured(1);
        // Rows of nothing but white space are left out, so they do not shift the expected list.
        if (text.trimmed().isEmpty())
            continue;
        rows.append({int(text.count(QStringLiteral("<a "))), int(text.count(QStringLiteral("<td>")))});
    }
    // A picture cell adds one link and one cell, a name cell just a cell. Six networks give {6, 6}
    // and {0, 6}; the seventh gives {1, 1} and {0, 1}.
    EXPECT_EQ(rows, (QList<QPair<int, int>>{{6, 6}, {0, 6}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(page.contains(QStringLiteral("<td>A&amp;B &lt;x&gt;</td>")));
    // The same name is percent-encoded in the address, with & as %26, < as %3C and > as %3E, while
    // the cell above holds it HTML-escaped.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"wexla:A%26B%20%3Cx%3E\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("<x>")));
    // No network at all still gives a whole page.
    EXPECT_TRUE(CHtmlNetworksCtrl::BuildPage({}).endsWith(QStringLiteral("</html>\n")));
}

TEST(HtmlPanelsPages, ThePictureTableTakesSevenAPictureRowAndSkipsSmallOnes)
{
    CImagesHtmlView view;
    // The page is built in a fixed order: StartPage, the AddImage calls, EndPage, and then its
    // text is read.
    view.StartPage();
    EXPECT_FALSE(view.AddImage(QStringLiteral("http://x/small.png"), 10, 10, 99));
    EXPECT_FALSE(view.AddImage(QString(), 10, 10, 5000));
    // The sizes run from 100 to 106 bytes, so the smallest one taken is a single byte above the
    // refused 99, and the 106 looked for below belongs to the seventh picture.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(view.AddImage(QStringLiteral("http://x/%1.png").arg(i), 40, 30, 100 + i));
    view.EndPage();
    const QString page = view.GetPageText();
    EXPECT_EQ(page.count(QStringLiteral("<IMG ")), 7);
    // Seven pictures fill one row, which gives the single row break.
    EXPECT_EQ(page.count(QStringLiteral("</TR><TR>")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("40x30 pixels<br>106 bytes")));
    EXPECT_FALSE(page.contains(QStringLiteral("small.png")));
}

TEST(HtmlPanelsPages, TheHelpPageFollowsTheLanguageFileWhenItsPageExists)
{
    // The user folder stays empty until the end of the test, so the table's rows are all answered
    // from the program folder.
    const QString user = QDir::homePath() + QStringLiteral("/user/");
    const QString program = QDir::homePath() + QStringLiteral("/program/");
    QDir().mkpath(user);
    QDir().mkpath(program);
    for (const QString& file : {program + "Introduction.html", program + "Introduction_german.html"}) {
        QFile f(file);
        // Opening for writing creates the file; an empty one will do, as the choice depends on
        // whether the page exists.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The order of the folders is their rank: a page in the first one wins over the same page in
    // the second.
    const QStringList folders{user, program};
    struct Case
    {
        const char* language;
        QString page;
    };
    // "german.lng" loses its extension and becomes the suffix "_german". There is no page for
    // French or English here, so both fall back to the plain Introduction.html, as does an empty
    // language.
    const Case cases[] = {
        {"german.lng", program + "Introduction_german.html"},
        {"french.lng", program + "Introduction.html"},
        {"English.lng", program + "Introduction.html"},
        {"", program + "Introduction.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(CHelpCtrl::ChoosePage(folders, QString::fromLatin1(c.language)), c.page);
    }
    // The user's own page comes first.
    QFile own(user + "Introduction_german.html");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    EXPECT_EQ(CHelpCtrl::ChoosePage(folders, QStringLiteral("german.lng")), user + "Introduction_german.html");
}

TEST(HtmlPanelsPages, ASiteIconComesFromTheSitesHostUnderAFileOfItsOwn)
{
    // The path gives way to /favicon.ico while the port stays. A missing scheme becomes http,
    // https is kept, scheme and host come out in lower case, and an empty site gives an empty
    // address.
    const std::pair<const char*, const char*> urls[] = {
        {"www.radio.example/path/page.html", "http://www.radio.example/favicon.ico"},
        {"HTTP://Radio.example/x", "http://radio.example/favicon.ico"},
        {"https://secure.example/x", "https://secure.example/favicon.ico"},
        {"127.0.0.1:8123/x", "http://127.0.0.1:8123/favicon.ico"},
        {"", ""},
    };
    for (const auto& [site, icon] : urls)
        EXPECT_EQ(CWebsitesDlg::FaviconUrl(QString::fromLatin1(site)), QLatin1String(icon)) << site;

    // Both names reduce to "My Radio.ico" because the "!" is dropped, which sets up the clash.
    CNetworks sites;
    sites.push_back(std::make_unique<CNetwork>(QStringLiteral("My Radio!"), QStringLiteral("http://a.example"), 1));
    sites.push_back(std::make_unique<CNetwork>(QStringLiteral("My Radio"), QStringLiteral("http://b.example"), 1));
    EXPECT_EQ(CWebsitesDlg::FaviconFileName(*sites[0], sites), QStringLiteral("My Radio.ico"));
    // Storing the name in the first site is what makes it taken for the second.
    sites[0]->m_favIcon = QStringLiteral("My Radio.ico");
    const QString second = CWebsitesDlg::FaviconFileName(*sites[1], sites);
    EXPECT_NE(second, QStringLiteral("My Radio.ico"));
    // The part between "My Radio-" and ".ico" is left open on purpose; it only has to make the
    // name differ.
    EXPECT_TRUE(second.startsWith(QStringLiteral("My Radio-")) && second.endsWith(QStringLiteral(".ico")));
    // The site that has the file keeps it.
    EXPECT_EQ(CWebsitesDlg::FaviconFileName(*sites[0], sites), QStringLiteral("My Radio.ico"));
}

TEST(HtmlPanelsPages, TheAlbumOverviewShowsFourCoversARowWithTheirTitlesBelowAsText)
{
    const QString cover = QDir::homePath() + QStringLiteral("/cover one.jpg");
    {
        QFile file(cover);
        // Three bytes are no real picture, but they make the file exist, and that sets this cover
        // apart from missing.jpg.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("jpg") == 3);
    }
    std::vector<CAlbum> albums(5);
    for (size_t i = 0; i < albums.size(); ++i) {
        // IDs start at 10, so the album at index 1 has ID 11, the first part of the "(11)(...)"
        // link checked below.
        albums[i].m_albumID = int(i) + 10;
        albums[i].m_artist = QStringLiteral("Artist %1").arg(i);
        albums[i].m_title = QStringLiteral("Title %1").arg(i);
    }
    albums[0].m_cover = cover;
    albums[1].m_artist = QStringLiteral("A&B <img src=x onerror=alert(1)>");
    albums[2].m_cover = QDir::homePath() + QStringLiteral("/missing.jpg");
    const QString page = albumspage::BuildAlbumsPageText(albums);

    // Rows: four covers, their four titles, the fifth cover, its title.
    QList<int> covers, titles;
    const QRegularExpression row(QStringLiteral("<tr>\\n(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString text = it.next().captured(1);
        covers << int(text.count(QStringLiteral("<img ")));
        titles << int(text.count(QStringLiteral("class=\"albumtitle\"")));
    }
    // Five albums give 4 covers, 4 titles, 1 cover and 1 title; the last 0 in both lists is a
    // further row with neither.
    EXPECT_EQ(covers, (QList<int>{4, 0, 1, 0, 0}));
    EXPECT_EQ(titles, (QList<int>{0, 4, 0, 1, 0}));

    // The index: all albums and A to Z, each its own address.
    QSet<QString> links;
    const QRegularExpression index(
        QStringLiteral("id=\"idImageTitle(\\d+)\" class=\"imagetitle\"><a href=\"([^\"]+)\""));
    for (auto it = index.globalMatch(page); it.hasNext();)
        links << it.next().captured(2);
    // One link for all albums plus 26 letters makes 27. The set drops repeats, so this count also
    // shows that each address is different.
    EXPECT_EQ(links.size(), 27);
    EXPECT_TRUE(links.contains(albumspage::IndexLink(QString())));
    EXPECT_TRUE(links.contains(albumspage::IndexLink(QStringLiteral("Z"))));

    // Outside text never becomes markup; a missing cover shows the station picture, a present one itself.
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_TRUE(page.contains(QStringLiteral("A&amp;B &lt;img src=x onerror=alert(1)&gt;")));
    // Parentheses inside the artist become %28 and %29, which keeps them apart from the ones that
    // enclose the link's two parts.
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"(11)(A%26B%20%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E)\"")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QUrl::fromLocalFile(cover).toString().toHtmlEscaped()));
    // Albums 1, 3 and 4 have no cover and album 2 names a missing file, so four of the five show
    // the station picture.
    EXPECT_EQ(page.count(QStringLiteral("RadioStation.png")), 4);
}
