// Station playlists read into the addresses they name, and addresses shown without their passwords.
#include <gtest/gtest.h>

#include "audio/playlist_text.h"
#include "audio/url_mask.h"

TEST(PlaylistText, StationPlaylists)
{
    struct Case
    {
        const char* what;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"PLS stops at the first missing number",
         "[playlist]\nFile1=http://a/1\nTitle1=One\nFile3=http://a/3\n",
         {"http://a/1"}},
        // An escape is part of the address: "%2F", "%26", "%3F" decoded would split the path and the query.
        {"PLS entries with blanks, escapes kept",
         "[playlist]\r\nfile1 = http://a/x%20y\r\nFile2=http://b/?q=a%2Fb%26c%3Fd\r\n",
         {"http://a/x%20y", "http://b/?q=a%2Fb%26c%3Fd"}},
        // A downloaded list must not make the player open local files.
        {"PLS local entries dropped",
         "[playlist]\nFile1=file:///etc/passwd\nFile2=/home/x/a.mp3\nFile3=http://a/1\n",
         {"http://a/1"}},
        {"ASX with logo, references and bare mms lines",
         "<asx><logo href=\"http://a/logo.png\"/>\n<entry><ref href=\"http://a/1\"/></entry>\nmms://b/2\n</asx>",
         {"http://a/1", "mms://b/2"}},
        {"ASX references",
         "<asx><entry><ref href=\"http://a/1\"/></entry><entry><REF HREF = \"mms://b/2\"/></entry>",
         {"http://a/1", "mms://b/2"}},
        {"ASX of bare mms lines", "[Reference]\nmms://a/1\nmms://b/2\r\n", {"mms://a/1", "mms://b/2"}},
        {"address list with secure addresses",
         "#EXTM3U\n#EXTINF:-1,x\nhttp://a/1\nhttps://b/2\n",
         {"http://a/1", "https://b/2"}},
        // The address list reader comes before the WPL reader: its addresses end where the markup begins.
        {"WPL with web addresses",
         "<smil><media src=\"http://a/1\"/><media src=\"http://b/2\"/></smil>",
         {"http://a/1", "http://b/2"}},
        {"WPL station list, first entry",
         "<smil><body><seq><media src=\"rtsp://a/1\"/>\n<media src=\"rtsp://b/2\"/></seq></body></smil>",
         {"rtsp://a/1"}},
        {"no playlist", "<html>nothing</html>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList addresses;
        const bool found = ParseStationPlaylist(QString::fromUtf8(c.text), addresses);
        EXPECT_EQ(found, !c.expected.isEmpty());
        EXPECT_EQ(addresses, c.expected);
    }
    QStringList wpl;
    ASSERT_TRUE(ParseWplText(QStringLiteral("<media src=\"mms://a/1\"/>\n<media src=\"mms://b/2\"/>"), wpl));
    EXPECT_EQ(wpl, QStringList{QStringLiteral("mms://a/1")});
    QString title;
    QStringList addresses;
    ASSERT_TRUE(ParsePlsText(QStringLiteral("File1=http://a\nTitle1=My Radio\n"), addresses, &title));
    EXPECT_EQ(title, QStringLiteral("My Radio"));
}

TEST(PlaylistText, AsxLogoIsReadAsWritten)
{
    QStringList addresses;
    QString logo;
    ASSERT_TRUE(ParseAsxText(QStringLiteral("<ASX><Logo href = \"http://a/l%20o.png\"/><Ref href=\"http://a/1\"/>"),
                             addresses, &logo));
    EXPECT_EQ(logo, QStringLiteral("http://a/l%20o.png"));
    EXPECT_EQ(addresses, QStringList{QStringLiteral("http://a/1")});
}

TEST(PlaylistText, PageScanFindsQuotedAndBareLinksOnce)
{
    struct Case
    {
        const char* what;
        const char* page;
        QStringList expected;
    };
    const Case cases[] = {
        {"quoted values are read",
         "<a href=\"http://a/x.pls\">x</a> <a href='http://a/y.m3u'>y</a>",
         {"http://a/x.pls", "http://a/y.m3u"}},
        {"bare values and a query kept whole", "<a href=http://a/p?id=1&f=x.asx>x</a>", {"http://a/p?id=1&f=x.asx"}},
        {"duplicates once in any case, the first spelling kept, kinds in order",
         "<a href=\"mms://s/1\">1</a><a href=\"x.wma\">2</a><a href=\"X.WMA\">3</a>"
         "<a href=\"y.ASX\"><a href=\"MMS://S/1\">",
         {"y.ASX", "x.wma", "mms://s/1"}},
        {"escapes kept", "<a href=\"http://a/a%2Fb.pls\">", {"http://a/a%2Fb.pls"}},
        {"no links", "<a href=\"http://a/song.mp3\">", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList addresses{QStringLiteral("old")};
        EXPECT_TRUE(FindStreamLinks(QString::fromUtf8(c.page), addresses));
        EXPECT_EQ(addresses, c.expected);
    }
}

// Lists far larger than any station sends, as a hostile download or a dropped file may be: every entry is read,
// in order (the readers once searched the whole rest of the text per entry).
TEST(PlaylistText, LargeHostileListsAreReadWhole)
{
    constexpr int kEntries = 40000;
    QString bare;
    QString mixed = QStringLiteral("<asx>\n");
    for (int i = 0; i < kEntries; ++i) {
        bare += QStringLiteral("mms://host/stream/%1\n").arg(i);
        mixed += QStringLiteral("mms://skipped/%1\n").arg(i);
    }
    // A reference anywhere takes precedence over the bare addresses before it, as it always did.
    mixed += QStringLiteral("<ref href=\"http://a/last\"/>\nmms://after/1\n");
    QStringList addresses;
    ASSERT_TRUE(ParseAsxText(bare, addresses));
    ASSERT_EQ(addresses.size(), kEntries);
    EXPECT_EQ(addresses.front(), QStringLiteral("mms://host/stream/0"));
    EXPECT_EQ(addresses.back(), QStringLiteral("mms://host/stream/%1").arg(kEntries - 1));
    ASSERT_TRUE(ParseAsxText(mixed, addresses));
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("http://a/last"), QStringLiteral("mms://after/1")}));

    // A page of many links, and one of a single link kind repeated inside one long word.
    QString page;
    for (int i = 0; i < 5000; ++i)
        page += QStringLiteral("<a href=\"http://a/%1.pls\">%1</a> <a href=\"http://a/%1.pls\">again</a>\n").arg(i);
    QStringList links;
    ASSERT_TRUE(FindStreamLinks(page, links));
    ASSERT_EQ(links.size(), 5000);
    EXPECT_EQ(links.back(), QStringLiteral("http://a/4999.pls"));
    const QString word = QStringLiteral(".asx").repeated(50000);
    ASSERT_TRUE(FindStreamLinks(word, links));
    EXPECT_EQ(links, QStringList{word});
}

TEST(PlaylistText, PlaylistAddressesAreKnownByTheirExtension)
{
    for (const char* url : {"http://a/listen.PLS", "http://a/x.m3u?sid=1", "file.asx", "C:/x.wpl"})
        EXPECT_TRUE(IsPlaylistFile(QString::fromLatin1(url))) << url;
    for (const char* url : {"http://a/stream.mp3", "http://a/pl"})
        EXPECT_FALSE(IsPlaylistFile(QString::fromLatin1(url))) << url;
}

TEST(UrlMask, PasswordsInAddressesAreMasked)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://user:secret@host:8000/live", "http://user:****@host:8000/live"},
        {"http://user@host/live", "http://user@host/live"},
        {"http://host/a@b:c", "http://host/a@b:c"}, // '@' and ':' in the path are no log-in
        {"http://me@mail.com:p@ss@host/", "http://me@mail.com:****@host/"},
        {"no address", "no address"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(MaskUrlPassword(QString::fromLatin1(url)), QString::fromLatin1(shown)) << url;
}
