#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include "core/settings/app_settings.h"
#include "tests/core/settings/settings_test_support.h"

using namespace kvtest;

namespace {

// Settings whose packed picture files are read from a folder of the test: the program's own are shipped.
class CTestSettings : public CAppSettings
{
public:
    bool Extract(const QString& folder, QString& name) { return ReadPackFile(folder, name, "icons.rst", m_index); }

    CPackIndex m_index;
};

QString PackFolder()
{
    return CurrentHome() + "/";
}

} // namespace

TEST(PackedPictures, EntriesAreExtractedOnceWithLowerCaseNames)
{
    ASSERT_TRUE(WriteAll(PackFolder() + "icons.rst", CPackIndex::Build({{"US.ico", "flag of us"}, {"de.ico", "de"}})));
    CTestSettings settings;
    settings.EnsureFolders();
    QString name = "us.ICO";
    ASSERT_TRUE(settings.Extract(PackFolder(), name));
    EXPECT_EQ(name, settings.GetFolders().GetTempFolder() + "us.ico");
    EXPECT_EQ(ReadAll(name), "flag of us");

    // A changed packed file does not rewrite what was extracted.
    ASSERT_TRUE(WriteAll(PackFolder() + "icons.rst", CPackIndex::Build({{"us.ico", "another flag"}})));
    CTestSettings later;
    later.EnsureFolders();
    name = "us.ico";
    ASSERT_TRUE(later.Extract(PackFolder(), name));
    EXPECT_EQ(ReadAll(name), "flag of us");

    name = "xx.ico";
    EXPECT_TRUE(later.Extract(PackFolder(), name));
    EXPECT_EQ(name, "xx.ico");
}

TEST(PackedPictures, AMissingPackedFileIsReported)
{
    CReports reports;
    CTestSettings settings;
    settings.EnsureFolders();
    QString name = "us.ico";
    EXPECT_FALSE(settings.Extract(CurrentHome() + "/nowhere/", name));
    ASSERT_EQ(reports.m_lines.size(), 1);
    EXPECT_TRUE(reports.m_lines.first().contains("nowhere/icons.rst"));
}

// Damaged or hostile indexes: nothing is read or written outside the file and the temporary folder.
TEST(PackIndex, OffsetsLengthsAndNamesAreChecked)
{
    QByteArray packed = CPackIndex::Build({{"../../evil.ico", "e"}, {"big.ico", "0123456789"}, {"ok.ico", "k"}});
    // Make big.ico claim more data than the file holds.
    const qsizetype at = packed.indexOf("big.ico") + 8 + 4;
    qToLittleEndian<std::uint32_t>(1000, packed.data() + at);
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    CPackIndex index;
    ASSERT_TRUE(index.Read(buffer));
    EXPECT_EQ(index.Find("big.ico"), nullptr);
    ASSERT_NE(index.Find("evil.ico"), nullptr);
    EXPECT_EQ(index.Find("evil.ico")->m_name, "evil.ico");
    EXPECT_NE(index.Find("OK.ICO"), nullptr);

    const struct
    {
        const char* what;
        QByteArray bytes;
    } broken[] = {
        {"shorter than its size field", QByteArray("\x02\x00", 2)},
        {"index larger than the file", QByteArray("\xff\x00\x00\x00" "abc", 7)},
        {"index size below four", QByteArray("\x02\x00\x00\x00", 4)},
    };
    for (const auto& entry : broken) {
        QByteArray bytes = entry.bytes;
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        EXPECT_FALSE(index.Read(file)) << entry.what;
    }
    // A name without its numbers ends the index without reading past it.
    QByteArray truncated("\x0b\x00\x00\x00" "abc\0\x01\x02\x03", 11);
    QBuffer file(&truncated);
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(index.Read(file));
    EXPECT_TRUE(index.IsEmpty());
}

TEST(PackedPictures, TheShippedFilesHoldFlagsAndBitmaps)
{
    CAppSettings settings;
    QString name = "us.ico";
    ASSERT_TRUE(settings.ExtractPackedIcon(name));
    EXPECT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
    EXPECT_TRUE(settings.ExtractFlagIcons({"GB", "de"}));
    EXPECT_TRUE(QFileInfo(settings.GetFolders().GetTempFolder() + "gb.ico").isFile());
    QString bitmap = "logo.png";
    ASSERT_TRUE(settings.ExtractPackedBitmap(bitmap));
    EXPECT_TRUE(QFileInfo(bitmap).isFile());
}

TEST(Websites, AddAndRemoveFollowTheListsRules)
{
    CReports reports;
    CAppSettings settings;
    settings.Load();
    ASSERT_TRUE(settings.AddWebsite("One", "http://one.example/", false));
    EXPECT_FALSE(settings.AddWebsite("Other name", "http://one.example/", false));
    EXPECT_TRUE(settings.AddWebsite("Case", "http://ONE.example/", false));
    EXPECT_FALSE(settings.AddWebsite("", "http://x.example/", false));
    for (int i = 2; i < 100; ++i)
        ASSERT_TRUE(settings.AddWebsite("S", QString("http://s%1.example/").arg(i), false));
    EXPECT_EQ(settings.GetNetworks().back()->m_menuId, 2799u);
    EXPECT_FALSE(settings.AddWebsite("Too many", "http://many.example/", false));
    EXPECT_TRUE(reports.Has("L_MESS_MAXIMUM_WEBSITES"));

    EXPECT_FALSE(settings.RemoveWebsiteById(2900, false));
    EXPECT_FALSE(settings.GetNetworkDeleted());
    EXPECT_TRUE(settings.RemoveWebsiteById(2700, true));
    EXPECT_TRUE(settings.GetNetworkDeleted());
    EXPECT_EQ(settings.GetNetworks().front()->m_menuId, 2700u);

    CAppSettings read;
    read.Load();
    EXPECT_EQ(read.GetNetworks().size(), 99u);
}

TEST(Websites, SitesOfAnOlderSettingsFileMoveToTheirOwnFile)
{
    CAppSettings settings;
    settings.EnsureFolders();
    ASSERT_TRUE(WriteAll(settings.GetSettingsFilePath(),
                         "<AppSettings><NetworkWebsites><Network1><Name>Old</Name><URL>http://old.example/</URL>"
                         "<FavIcon></FavIcon><Enabled>1</Enabled></Network1></NetworkWebsites></AppSettings>"));
    settings.Load();
    ASSERT_EQ(settings.GetNetworks().size(), 1u);
    EXPECT_EQ(settings.GetNetworks().front()->m_url, "http://old.example/");
    EXPECT_TRUE(ReadAll(settings.GetWebsitesFilePath()).contains("Old|http://old.example/|"));
}

TEST(ImageFolders, CoversGoBesideTheFileUnlessTheCoverFolderIsChosen)
{
    CAppSettings settings;
    settings.EnsureFolders();
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), "/music/a/");
    settings.SetAutoSaveAlbumCoversFolder(2);
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), settings.GetDefaultCoverArtFolder());
    settings.SetCoverArtFolder("/covers/");
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), "/covers/");
    EXPECT_EQ(settings.GetImageFolder(2), DataFolder() + "Images/Logos/");
    EXPECT_EQ(settings.GetImageFolder(6), DataFolder() + "Images/Favicons/");
    EXPECT_EQ(settings.GetImageFolder(3), settings.GetFolders().GetFlagsFolder());
}
