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
        {"PLS entries with blanks and escapes",
         "[playlist]\r\nfile1 = http://a/x%20y\r\nFile2=http://b/\r\n",
         {"http://a/x y", "http://b/"}},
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
