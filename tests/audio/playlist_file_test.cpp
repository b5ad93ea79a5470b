// Local song playlists read into songs and written back: relative entries, encodings, WPL entities, and the
// whole file however long.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "audio/playlist_file.h"
#include "core/system/user_prompts.h"
#include "media/song.h"
#include "media/songs.h"
#include "tests/support/prompt_log.h"
#include "tests/support/qt_printers.h"

namespace {

QStringList Paths(const CSongs& songs)
{
    QStringList paths;
    for (const CSong* song : songs)
        paths << song->GetFilePath();
    return paths;
}

class PlaylistFile : public ::testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST(ResolveRelativePath, EntriesResolveAgainstTheListsFolder)
{
    struct Case
    {
        const char* relative;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"..\\Music\\a.mp3", "/lists/rock", "/lists/Music/a.mp3"},
        {"../../../a.mp3", "/lists/rock", "/a.mp3"}, // never above the root
        {"a.mp3", "/lists/rock", "/lists/rock/a.mp3"},
        {"sub/a.mp3", "/lists/rock/", "/lists/rock/sub/a.mp3"},
        {"/music/a.mp3", "/lists", "/music/a.mp3"},
        {"C:\\Music\\a.mp3", "/lists", "C:/Music/a.mp3"}, // a Windows path is left for what it is
        {"..\\Music\\a.mp3", "C:\\Lists\\Rock", "C:/Lists/Music/a.mp3"},
        // A plain entry under a clean folder is joined without being taken apart; these must not be.
        {"sub/../a.mp3", "/lists/rock", "/lists/rock/a.mp3"},
        {"sub//a.mp3", "/lists/rock", "/lists/rock/sub/a.mp3"},
        {"sub/", "/lists/rock", "/lists/rock/sub"},
        {"a.mp3", "/lists/rock/../pop", "/lists/pop/a.mp3"},
        {"..a/b..mp3", "/lists", "/lists/..a/b..mp3"}, // names that merely begin or end with dots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(ResolveRelativePath(QString::fromUtf8(c.relative), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(PlaylistFile, M3uAndWplEntriesResolveAgainstTheirFolder)
{
    const QString folder = m_dir.filePath(QStringLiteral("Lists/Rock"));
    const QStringList expected = {m_dir.filePath(QStringLiteral("Lists/Music/a.mp3")), folder + "/a.mp3",
                                  folder + "/sub/a.mp3", QStringLiteral("/music/b c.mp3"),
                                  QStringLiteral("http://host/x%2Fy.mp3")};
    const QString m3u = Write(QStringLiteral("Lists/Rock/list.m3u"),
                              "#EXTM3U\r\n#EXTINF:12,A\r\n..\\Music\\a.mp3\r\na.mp3\r\n\r\nsub/a.mp3\r\n"
                              "file:///music/b%20c.mp3\r\nhttp://host/x%2Fy.mp3\r\n");
    const QString wpl = Write(QStringLiteral("Lists/Rock/list.wpl"),
                              "<?wpl version=\"1.0\"?><smil><body><seq>\n"
                              "<media src=\"..\\Music\\a.mp3\"/>\n<media src=\"a.mp3\"/>\n"
                              "<media src=\" sub/a.mp3\" tid=\"x\"/>\n<media src=\"/music/b c.mp3\"/>\n"
                              "<media src=\"http://host/x%2Fy.mp3\"/>\n</seq></body></smil>\n");
    for (const QString& path : {m3u, wpl}) {
        SCOPED_TRACE(path.toStdString());
        CSongs songs;
        ASSERT_TRUE(ReadSongPlaylist(path, songs));
        EXPECT_EQ(Paths(songs), expected);
    }
}

TEST_F(PlaylistFile, Windows1252AndUtf8ReadAlike)
{
    const QString name = QStringLiteral("Café Müller.mp3");
    for (const QByteArray& bytes : {QByteArray("Caf\xE9 M\xFCller.mp3\n"), name.toUtf8() + '\n',
                                    QByteArray("\xEF\xBB\xBF") + name.toUtf8() + '\n'}) {
        CSongs songs;
        ASSERT_TRUE(ReadM3uFile(Write(QStringLiteral("x.m3u"), bytes), songs));
        EXPECT_EQ(Paths(songs), QStringList{m_dir.filePath(name)});
    }
}

TEST_F(PlaylistFile, WplEntitiesAreDecodedOnce)
{
    CSongs songs;
    ASSERT_TRUE(
        ReadWplFile(Write(QStringLiteral("e.wpl"), "<media src=\"/m/Tom &amp; Jerry &amp;lt;1&#62;.mp3\"/>\n"), songs));
    EXPECT_EQ(Paths(songs), QStringList{QStringLiteral("/m/Tom & Jerry &lt;1>.mp3")});
}

TEST_F(PlaylistFile, WrittenListsReadBackToTheSamePaths)
{
    CSongs songs;
    for (const char* path : {"/music/One & <Two>.mp3", "/music/Zoë \"quoted\".ogg"}) {
        auto* song = new CSong;
        song->SetFilePath(QString::fromUtf8(path));
        songs.Add(song);
    }
    const QString m3u = m_dir.filePath(QStringLiteral("out.m3u"));
    ASSERT_TRUE(WriteSongPlaylist(m3u, songs));
    QFile file(m3u);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("#EXTM3U\n#EXTINF:0,One & <Two>\n/music/One & <Two>.mp3\n\n"
                             "#EXTINF:0,Zoë \"quoted\"\n/music/Zoë \"quoted\".ogg\n\n"));
    for (const QString& path : {m3u, m_dir.filePath(QStringLiteral("out.WPL"))}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteSongPlaylist(path, songs));
        CSongs back;
        ASSERT_TRUE(ReadSongPlaylist(path, back));
        EXPECT_EQ(Paths(back), Paths(songs));
    }
}

// Names a list reader would change if they were written as they stand: escapes, a backslash, blanks at the ends,
// a line break, the list's own markers. Each comes back as it went out.
TEST_F(PlaylistFile, M3uRoundTripKeepsEveryFileName)
{
    const QStringList names = {
        QStringLiteral("/music/100%25 pure%20joy.mp3"), QStringLiteral("/music/50% off.mp3"),
        QStringLiteral("/music/back\\slash.mp3"),       QStringLiteral("/music/ends in a blank .mp3"),
        QStringLiteral("/music/two\nlines.mp3"),        QStringLiteral("/music/#EXTINF:1,x.mp3"),
        QStringLiteral("/music/file:name.mp3"),         QStringLiteral("/music/plain name.mp3"),
    };
    CSongs songs;
    for (const QString& name : names) {
        auto* song = new CSong;
        song->SetFilePath(name);
        songs.Add(song);
    }
    const QString m3u = m_dir.filePath(QStringLiteral("names.m3u"));
    ASSERT_TRUE(WriteM3uFile(m3u, songs));
    CSongs back;
    ASSERT_TRUE(ReadM3uFile(m3u, back));
    EXPECT_EQ(Paths(back), names);
    QFile file(m3u);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\n/music/plain name.mp3\n")) << "a plain name is written as it stands";
}

TEST_F(PlaylistFile, LongListsAreReadWholeAndFailuresAreShown)
{
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "/music/a rather long folder name/song number " + QByteArray::number(i) + ".mp3\n";
    ASSERT_GT(bytes.size(), 8190 * 4);
    CSongs songs;
    ASSERT_TRUE(ReadM3uFile(Write(QStringLiteral("long.m3u"), bytes), songs));
    EXPECT_EQ(songs.GetSize(), 2000);

    const auto boxes = std::make_shared<kvtest::CPromptLog>();
    const auto previous = SetUserPrompts(boxes);
    CSongs none;
    EXPECT_FALSE(ReadM3uFile(m_dir.filePath(QStringLiteral("missing.m3u")), none));
    EXPECT_FALSE(WriteM3uFile(m_dir.filePath(QStringLiteral("no/such/folder/x.m3u")), songs));
    SetUserPrompts(previous);
    ASSERT_EQ(boxes->m_texts.size(), 2);
    EXPECT_TRUE(boxes->m_texts[0].contains(QStringLiteral("missing.m3u")));
    EXPECT_TRUE(boxes->m_texts[1].contains(QStringLiteral("x.m3u")));
}

} // namespace
