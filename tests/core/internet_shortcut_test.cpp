// Internet shortcuts as browsers on Windows write them (byte-order mark, CR LF, Windows-1252) and as the program
// edits them: the other lines stay, and a failed write leaves the file whole.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/system/internet_shortcut.h"
#include "tests/support/file_size_limit.h"

namespace {

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly empties an existing file first. A failed open ends this helper but not the test that
// called it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The cases vary the byte-order mark, the line ends, the case of section and key, and blanks
// around "=". In "ansi" the byte E9 before a CR is not valid UTF-8, so it has to be read as
// Windows-1252. In the last case the URL line stands in another section and must not count.
TEST(InternetShortcut, ReadsTheAddressInEveryWindowsForm)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString url;
    } cases[] = {
        {"bom_crlf",
         "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=http://x/\r\n[InternetShortcut]\r\nURL=http://a.example/\xC3\xA9\r\n",
         QString::fromUtf8("http://a.example/\xC3\xA9")},
        {"utf8_lf", "[InternetShortcut]\nurl = http://b.example/\xE2\x82\xAC\n",
         QString::fromUtf8("http://b.example/\xE2\x82\xAC")},
        {"ansi", "[internetshortcut]\r\nURL=http://c.example/caf\xE9\r\n",
         QString::fromUtf8("http://c.example/caf\xC3\xA9")},
        {"other_section_only", "[DEFAULT]\r\nURL=http://wrong/\r\n", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".url");
        WriteAll(path, c.bytes);
        QString error;
        EXPECT_EQ(CInternetShortcut::ReadUrl(path, &error), c.url);
        // The error text is set exactly when no address was found, even though the file itself
        // could be read.
        EXPECT_EQ(error.isEmpty(), !c.url.isEmpty());
    }
    QString error;
    EXPECT_TRUE(CInternetShortcut::ReadUrl(dir.filePath("missing.url"), &error).isEmpty());
    EXPECT_EQ(error, "No such file or directory");
}

// A key that exists is changed where it stands and one that doesn't is added at the end of its
// section. So IconIndex=3 becomes 0 in place and IconFile follows it, before the empty line and
// the next section. In the second file neither key exists, and they are added as IconFile, then
// IconIndex.
TEST(InternetShortcut, SettingTheIconKeepsTheOtherLinesAndTheFilesForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Radio.url");
    WriteAll(path,
             "\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=http://r/\r\n[InternetShortcut]\r\nURL=http://r/\r\nIDList=\r\n"
             "IconIndex=3\r\n\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n");
    ASSERT_TRUE(CInternetShortcut::SetShortcutIcon(path, "/f/_icons/Radio.ico"));
    EXPECT_EQ(ReadAll(path),
              QByteArray("\xEF\xBB\xBF[DEFAULT]\r\nBASEURL=http://r/\r\n[InternetShortcut]\r\nURL=http://r/\r\n"
                         "IDList=\r\nIconIndex=0\r\nIconFile=/f/_icons/Radio.ico\r\n\r\n"
                         "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"));
    CInternetShortcut shortcut;
    ASSERT_TRUE(shortcut.Load(path));
    EXPECT_EQ(shortcut.GetIconFile(), "/f/_icons/Radio.ico");

    // An "ANSI" file comes back as UTF-8 with its LF line ends.
    const QString ansi = dir.filePath("Caf\xC3\xA9.url");
    WriteAll(ansi, "[InternetShortcut]\nURL=http://c/caf\xE9\n");
    ASSERT_TRUE(CInternetShortcut::SetShortcutIcon(ansi, "/i.ico"));
    EXPECT_EQ(ReadAll(ansi),
              QByteArray("[InternetShortcut]\nURL=http://c/caf\xC3\xA9\nIconFile=/i.ico\nIconIndex=0\n"));
}

// The file can be read and written here; the edit is refused because the section has no URL line,
// and the bytes must stay as they were.
TEST(InternetShortcut, RefusedEditsLeaveTheFileWhole)
{
    QTemporaryDir dir;
    const QString noUrl = dir.filePath("empty.url");
    WriteAll(noUrl, "[InternetShortcut]\r\n");
    QString error;
    EXPECT_FALSE(CInternetShortcut::SetShortcutIcon(noUrl, "/i.ico", &error));
    EXPECT_EQ(error, "The shortcut holds no address");
    EXPECT_EQ(ReadAll(noUrl), "[InternetShortcut]\r\n");
}

TEST(InternetShortcut, AFailedWriteLeavesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Radio.url");
    QByteArray original = "[InternetShortcut]\r\nURL=http://r/\r\n";
    // 200 lines of 75 bytes and 35 bytes in front make 15,035, well over the limit of 4,096 set
    // below. The file is written before the limit applies.
    for (int i = 0; i < 200; ++i)
        original += "Comment=padding that makes the file longer than the writer may make files\r\n";
    WriteAll(path, original);
    QString error;
    {
        // A limit on file sizes fails the rewrite even for root.
        kvtest::CFileSizeLimit limit(4096);
        EXPECT_FALSE(CInternetShortcut::SetShortcutIcon(path, "/i.ico", &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), original);
    // Radio.url must be alone in the folder, so a failed write may not leave a temporary file
    // behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Radio.url"});
}

// Compares the bytes on disk: a new shortcut has CR LF line ends, no byte-order mark and nothing
// but its section and address.
TEST(InternetShortcut, CreatesAShortcutItReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CInternetShortcut::Create(dir.filePath("New.url"), "https://n.example/"));
    EXPECT_EQ(ReadAll(dir.filePath("New.url")), "[InternetShortcut]\r\nURL=https://n.example/\r\n");
}

} // namespace
