/*
 * Feeds raw metadata to the StreamTags parsers and checks the records they fill. Single text
 * blocks go to ParseShoutcastMeta and ParseOtherMetaText, which fill a MetaInfo; zero-separated
 * lists built by TagList go to the HTTP, WMA and Ogg parsers, which fill a HeaderInfo, or to
 * ParseTitleArtist, which fills a MetaInfo. Records are often given a value before the call, to
 * show which fields a parser overwrites and which it leaves. A false result must leave the checked
 * fields as they were, while true may come with an empty title.
 */
#include <gtest/gtest.h>

#include "audio/header_info.h"
#include "audio/meta_info.h"
#include "audio/stream_tags.h"
#include "tests/audio/tag_list.h"

using namespace StreamTags;

namespace {

// The meta member holds the raw bytes in whatever character set the case is about; title and url
// are the expected values, written in UTF-8.
struct IcyCase
{
    const char* why;
    const char* meta;
    const char* title;
    const char* url;
};

// ICY metadata blocks as real stations send them.
const IcyCase kIcyCases[] = {
    {"plain", "StreamTitle='Artist - Song';StreamURL='u';", "Artist - Song", "u"},
    {"empty title", "StreamTitle='';", "", ""},
    {"no quotes: the last letter stays", "StreamTitle=Song;", "Song", ""},
    {"semicolon inside the title", "StreamTitle='Rock; Roll - Live';StreamUrl='';", "Rock; Roll - Live", ""},
    {"apostrophes inside the title", "StreamTitle='Guns N' Roses - Don't Cry';", "Guns N' Roses - Don't Cry", ""},
    {"quote and semicolon inside", "StreamTitle='It';s Me';StreamUrl='http://x/a.jpg';", "It';s Me", "http://x/a.jpg"},
    {"key case and other keys", "streamtitle='A - B';streamurl='http://s/';adw_ad='true';", "A - B", "http://s/"},
    {"no closing quote", "StreamTitle='Cut - Off", "Cut - Off", ""},
    {"no StreamUrl, trailing padding", "StreamTitle='X - Y';   ", "X - Y", ""},
    {"UTF-8 title", "StreamTitle='Bj\xC3\xB6rk - J\xC3\xB3ga';", "Bj\u00F6rk - J\u00F3ga", ""},
    {"Latin-1 title", "StreamTitle='Bj\xF6rk - J\xF3ga';", "Bj\u00F6rk - J\u00F3ga", ""},
    {"Windows-1252 quotes", "StreamTitle='\x93Hits\x94 \x96 Mix';", "\u201CHits\u201D \u2013 Mix", ""},
    {"UTF-8 with BOM", "\xEF\xBB\xBFStreamTitle='Caf\xC3\xA9';", "Caf\u00E9", ""},
    // Icecast sends what the mount's character set cannot hold as numeric character references.
    {"Cyrillic of a Latin-1 mount", "StreamTitle='&#1055;&#1105;&#1090;&#1088; - \xC4rger & Co';",
     "\u041F\u0451\u0442\u0440 - \u00C4rger & Co", ""},
    {"hexadecimal references", "StreamTitle='&#x41A;&#X438;&#x43d;&#x43E; - Song';", "\u041A\u0438\u043D\u043E - Song",
     ""},
    {"reference beyond 16 bits", "StreamTitle='Smile &#128512;';", "Smile \U0001F600", ""},
    {"what is no reference to a character stays", "StreamTitle='AC&#DC &#0; &#xD800; &#12 &amp; &#1114112; &#; &#x;';",
     "AC&#DC &#0; &#xD800; &#12 &amp; &#1114112; &#; &#x;", ""},
    {"references in the title only; the URL stays raw", "StreamTitle='&#1040;';StreamUrl='http://x/?a=1&#38;b';",
     "\u0410", "http://x/?a=1&#38;b"},
    // Where the title ends.
    {"semicolons and blanks before the next key", "StreamTitle='A - B';;  StreamUrl='u';", "A - B", "u"},
    {"quote and semicolon inside, then no key", "StreamTitle='It';x - y';", "It';x - y", ""},
    {"line break after the last value", "StreamTitle='A - B';\n", "A - B", ""},
    {"many quotes and semicolons inside", "StreamTitle=''';';';' - x';StreamUrl='';", "'';';';' - x", ""},
};

} // namespace

TEST(StreamTags, ShoutcastMetaOfRealStations)
{
    for (const IcyCase& c : kIcyCases) {
        MetaInfo meta;
        // A block without a stream URL must clear the address of the previous song. The plain
        // empty title case, for example, expects an empty Url and not "stale".
        meta.Url = QStringLiteral("stale");
        // An empty title is still a successful parse: the station says that nothing is announced,
        // which differs from a block that has no title key.
        ASSERT_TRUE(ParseShoutcastMeta(c.meta, meta)) << c.why;
        EXPECT_EQ(meta.Title, QString::fromUtf8(c.title)) << c.why;
        EXPECT_EQ(meta.Url, QString::fromUtf8(c.url)) << c.why;
        EXPECT_FALSE(meta.Text.isEmpty()) << c.why;
    }
}

TEST(StreamTags, ShoutcastMetaRefusesTextsWithoutTitleAndNull)
{
    MetaInfo meta;
    // A block with only a URL is refused as a whole, so the title already shown survives and Text
    // is not filled either.
    meta.Title = QStringLiteral("kept");
    EXPECT_FALSE(ParseShoutcastMeta("StreamUrl='x';", meta));
    EXPECT_FALSE(ParseShoutcastMeta(nullptr, meta));
    EXPECT_EQ(meta.Title, QStringLiteral("kept"));
    EXPECT_TRUE(meta.Text.isEmpty());
}

namespace {

// The text member serves twice, as the input and as the expected MetaInfo::Text.
struct OtherCase
{
    const char* why;
    const char* text;
    const char* title;
};

// Mid-stream texts of Windows Media servers and web radios.
const OtherCase kOtherCases[] = {
    {"TUNER fields 2 and 3", "TUNER=a|Artist|Song|x", "Artist - Song"},
    {"TUNER empty second field", "TUNER=a||Song", "Song - "},
    {"TUNER escapes", "TUNER=st|Sigur%20R%C3%B3s|Hopp%C3%ADpolla", "Sigur R\u00F3s - Hopp\u00EDpolla"},
    {"text : currentArtist/currentSong", "text : x&currentArtist=A&currentSong=S", "A - S"},
    {"igimptext first and third field", "igimptext : A~B~C", "A - C"},
    {"artist= with escapes", "artist=My%20Band&album=X", "My Band - "},
    {"artist=& then a value up to (", "artist=&name=The%20Band%28live%29", "The Band"},
    {"data= with title=, decoded at the end", "data=title=Hello%21", "Hello!"},
    {"data : with title= up to &", "data : title=News&id=4", "News"},
    {"XML= gives no title", "XML=<x>1</x>", ""},
    {"key: value", "Now Playing : Song A", "Song A"},
    {"key=value", "song=Song B", "Song B"},
    {"escaped UTF-8 sequence", "title: Caf%C3%A9 del Mar", "Caf\u00E9 del Mar"},
    {"escaped Windows-1252 byte", "title: Caf%E9 del Mar", "Caf\u00E9 del Mar"},
    {"a lone percent stays", "title: 100% Rock", "100% Rock"},
};

} // namespace

TEST(StreamTags, OtherMetaTextFormats)
{
    for (const OtherCase& c : kOtherCases) {
        MetaInfo meta;
        // Recognising the format is enough for true: the XML= case succeeds with an empty title.
        ASSERT_TRUE(ParseOtherMetaText(c.text, meta)) << c.why;
        EXPECT_EQ(meta.Title, QString::fromUtf8(c.title)) << c.why;
        // Escapes are decoded for the title only. For "title: Caf%E9 del Mar" the title has the
        // accented letter, while Text still holds %E9.
        EXPECT_EQ(meta.Text, QString::fromUtf8(c.text)) << c.why;
    }
}

TEST(StreamTags, OtherMetaTextRefusesWhatItCannotReadAndChangesNothing)
{
    // The first two nearly fit a known format but lack a part it needs: the second field of
    // igimptext, and currentArtist. The third has no separator at all. The cast on the null is
    // needed because all elements of the list must have one type.
    for (const char* text :
         {"igimptext : A~~C", "text : x&&currentSong=S", "just words", static_cast<const char*>(nullptr)}) {
        MetaInfo meta;
        meta.Title = QStringLiteral("old");
        meta.Text = QStringLiteral("old text");
        EXPECT_FALSE(ParseOtherMetaText(text, meta)) << (text ? text : "null");
        EXPECT_EQ(meta.Title, QStringLiteral("old"));
        EXPECT_EQ(meta.Text, QStringLiteral("old text"));
    }
}

TEST(StreamTags, HttpHeadersFillStationFields)
{
    // The station name is written as two adjacent literals because a hexadecimal escape takes
    // every hex digit that follows: in one piece, the b and e of "ber" would join \x9C. The keys
    // vary in case, and the genre has no blank after its colon.
    const std::string list =
        TagList({"ICY 200 OK",
                 "icy-name: Radio \xC3\x9C"
                 "ber",
                 "ICY-GENRE:Jazz", "icy-url: http://radio.example", "icy-br: 128", "icy-metaint: 16000"});
    HeaderInfo header;
    // No header in the list carries an author, so the value from before the call has to remain.
    header.Author = QStringLiteral("untouched");
    ASSERT_TRUE(ParseHttpHeaders(list.c_str(), header));
    EXPECT_EQ(header.Name, QStringLiteral("Radio \u00DCber"));
    // The one icy-name header fills both fields.
    EXPECT_EQ(header.Title, header.Name);
    EXPECT_EQ(header.Genre, QStringLiteral("Jazz"));
    EXPECT_EQ(header.Url, QStringLiteral("http://radio.example"));
    EXPECT_EQ(header.Bitrate, QStringLiteral("128"));
    EXPECT_EQ(header.Author, QStringLiteral("untouched"));
    // Text collects every line in its order, decoded and ended by a line break, including the
    // status line and icy-metaint, whose content is checked in no field of its own.
    EXPECT_EQ(header.Text,
              QStringLiteral("ICY 200 OK\nicy-name: Radio \u00DCber\nICY-GENRE:Jazz\n"
                             "icy-url: http://radio.example\nicy-br: 128\nicy-metaint: 16000\n"));
}

TEST(StreamTags, HeaderTextIsNotCutWhenLong)
{
    // The long value stands between two short headers, so a limit on its length would show in the
    // genre after it or at the end of Text.
    std::string longValue(20000, 'x');
    const std::string list = TagList({"icy-name: A", "icy-description: " + longValue, "icy-genre: G"});
    HeaderInfo header;
    ASSERT_TRUE(ParseHttpHeaders(list.c_str(), header));
    EXPECT_EQ(header.Genre, QStringLiteral("G"));
    EXPECT_TRUE(header.Text.endsWith(QStringLiteral("icy-genre: G\n")));
    EXPECT_GT(header.Text.size(), 20000);
}

TEST(StreamTags, WmaTags)
{
    // Mixes both separators, "=" and ": ", and ends with a key that belongs to no field and must
    // not make the parse fail. The title fills Name as well as Title.
    const std::string list =
        TagList({"title=News", "Bitrate=64000", "WM/Genre=Talk", "author=Desk", "copyright=(c) 2009", "Seekable=false",
                 "Broadcast: true", "Is_Protected=0", "WMA_Duration=0", "unknown=1"});
    HeaderInfo header;
    ASSERT_TRUE(ParseWmaTags(list.c_str(), header));
    EXPECT_EQ(header.Name, QStringLiteral("News"));
    EXPECT_EQ(header.Title, QStringLiteral("News"));
    // Bits per second are divided by 1024 and the fraction is dropped: 64000 / 1024 = 62.5 reads
    // 62.
    EXPECT_EQ(header.Bitrate, QStringLiteral("62"));
    EXPECT_EQ(header.Genre, QStringLiteral("Talk"));
    EXPECT_EQ(header.Author, QStringLiteral("Desk"));
    EXPECT_EQ(header.Copyright, QStringLiteral("(c) 2009"));
    EXPECT_EQ(header.Seekable, QStringLiteral("false"));
    EXPECT_EQ(header.Broadcast, QStringLiteral("true"));
    EXPECT_EQ(header.IsProtected, QStringLiteral("0"));
    EXPECT_EQ(header.Duration, QStringLiteral("0"));

    HeaderInfo kbps;
    // The temporary list lives until the end of the full expression, so the pointer holds for the
    // call but not beyond it. 128000 / 1024 is exactly 125.
    ASSERT_TRUE(ParseWmaTags(TagList({"Bitrate=128000"}).c_str(), kbps));
    EXPECT_EQ(kbps.Bitrate, QStringLiteral("125"));
}

TEST(StreamTags, OggCommentsAndTitleArtist)
{
    // One list goes through two parsers: ParseOggComments takes the name from the title alone,
    // ParseTitleArtist joins artist and title. Both must build the same Text.
    const std::string list = TagList({"ARTIST=Sigur R\xC3\xB3s", "title=Hopp\xC3\xADpolla", "ENCODER=ezstream"});
    HeaderInfo header;
    ASSERT_TRUE(ParseOggComments(list.c_str(), header));
    EXPECT_EQ(header.Name, QStringLiteral("Hopp\u00EDpolla"));
    // One line break for each of the three comments, the encoder's included.
    EXPECT_EQ(header.Text.count(u'\n'), 3);

    MetaInfo meta;
    ASSERT_TRUE(ParseTitleArtist(list.c_str(), meta));
    EXPECT_EQ(meta.Title, QStringLiteral("Sigur R\u00F3s - Hopp\u00EDpolla"));
    EXPECT_EQ(meta.Text, header.Text);

    MetaInfo remark;
    // The remark from "::" on is cut and the blanks around the rest are trimmed, leaving "Song
    // Name". The artist comes after the title in this list but still goes first in the result.
    ASSERT_TRUE(ParseTitleArtist(TagList({"TITLE=  Song Name  :: live at 5", "ARTIST=Band"}).c_str(), remark));
    EXPECT_EQ(remark.Title, QStringLiteral("Band - Song Name"));

    MetaInfo neither;
    // With neither key present the parse still succeeds, and the separator stands alone.
    ASSERT_TRUE(ParseTitleArtist(TagList({"ENCODER=x"}).c_str(), neither));
    EXPECT_EQ(neither.Title, QStringLiteral(" - "));
}

TEST(StreamTags, TitleOfOggCommentsAsStationsSendThem)
{
    struct Case
    {
        const char* why;
        // Owns its bytes as a std::string, because a pointer into a temporary TagList would dangle
        // once the array is built. It also keeps the zeros inside the list, which the parser walks
        // through c_str().
        std::string list;
        const char* title;
    };
    const Case cases[] = {
        {"a song without artist is its title", TagList({"TITLE=News at Six", "ENCODER=Lavf59.27.100"}), "News at Six"},
        {"an empty artist counts as none", TagList({"ARTIST=", "TITLE=Jingle"}), "Jingle"},
        {"title with a remark, no artist", TagList({"TITLE=Top of the Hour :: 12:00"}), "Top of the Hour"},
        {"artist without title keeps the separator", TagList({"ARTIST=Band"}), "Band - "},
        {"keys in any case", TagList({"artist=Sigur R\xC3\xB3s", "Title=Hopp\xC3\xADpolla"}),
         "Sigur R\u00F3s - Hopp\u00EDpolla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MetaInfo meta;
        ASSERT_TRUE(ParseTitleArtist(c.list.c_str(), meta));
        EXPECT_EQ(meta.Title, QString::fromUtf8(c.title));
    }
}

TEST(StreamTags, ListParsersRefuseNullAndKeepRecords)
{
    HeaderInfo header;
    // Marks both records before the calls, so a parser that cleared its output before testing for
    // null would be caught.
    header.Name = QStringLiteral("kept");
    MetaInfo meta;
    meta.Title = QStringLiteral("kept");
    EXPECT_FALSE(ParseHttpHeaders(nullptr, header));
    EXPECT_FALSE(ParseWmaTags(nullptr, header));
    EXPECT_FALSE(ParseOggComments(nullptr, header));
    EXPECT_FALSE(ParseTitleArtist(static_cast<const char*>(nullptr), meta));
    EXPECT_EQ(header.Name, QStringLiteral("kept"));
    EXPECT_EQ(meta.Title, QStringLiteral("kept"));
}
