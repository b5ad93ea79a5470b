/*
 * Checks how pictures are taken out of a packed file, how the index of such a file deals with
 * damaged data, how the list of websites is kept, and which folder each kind of picture belongs
 * in. For the packed files a small pack is built on the spot, and a subclass makes the reading
 * step callable with any folder. That step finds the entry in the index, puts its data into the
 * temporary folder and hands the resulting path back through the string that held the name. The
 * website and folder cases go through CAppSettings; the sites live in a text file of their own,
 * one line each, with bars between the fields.
 */
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "core/settings/packed_pictures.h"
#include "tests/core/settings/settings_test_support.h"

using namespace kvtest;

namespace {

// Packed pictures read from a folder of the test: the program's own are shipped.
class CTestPictures : public CPackedPictures
{
public:
    explicit CTestPictures(const CAppFolders& folders)
        : CPackedPictures(folders)
    {
    }
    // The name goes in as a bare file name and comes out as the full path of the extracted file.
    // For a name the pack does not hold, it stays unchanged and the result is still true.
    bool Extract(const QString& folder, QString& name) { return ReadPackFile(folder, name, "icons.rst", m_index); }

    // Each object has its own index, so a new CTestPictures does not start with the entries
    // another one has read.
    CPackIndex m_index;
};

QString PackFolder()
{
    // The slash belongs to the result, because file names are appended to it directly.
    return CurrentHome() + "/";
}

} // namespace

TEST(PackedPictures, EntriesAreExtractedOnceWithLowerCaseNames)
{
    ASSERT_TRUE(WriteAll(PackFolder() + "icons.rst", CPackIndex::Build({{"US.ico", "flag of us"}, {"de.ico", "de"}})));
    CAppSettings settings;
    settings.EnsureFolders();
    CTestPictures pictures(settings.GetFolders());
    // Three spellings meet here: the pack holds US.ico, the caller asks for us.ICO, and the file
    // is written as us.ico.
    QString name = "us.ICO";
    ASSERT_TRUE(pictures.Extract(PackFolder(), name));
    EXPECT_EQ(name, settings.GetFolders().GetTempFolder() + "us.ico");
    EXPECT_EQ(ReadAll(name), "flag of us");

    // A changed packed file does not rewrite what was extracted.
    ASSERT_TRUE(WriteAll(PackFolder() + "icons.rst", CPackIndex::Build({{"us.ico", "another flag"}})));
    // A new object, so the changed pack is not hidden by an index read earlier. The old content
    // can then come only from the file already in the temporary folder.
    CTestPictures later(settings.GetFolders());
    name = "us.ico";
    ASSERT_TRUE(later.Extract(PackFolder(), name));
    EXPECT_EQ(ReadAll(name), "flag of us");

    // A name missing from the pack is no failure. The caller can tell by the name, which has not
    // become a path.
    name = "xx.ico";
    EXPECT_TRUE(later.Extract(PackFolder(), name));
    EXPECT_EQ(name, "xx.ico");
}

// The person is told why a packed file could not be opened, not a blanket input/output error.
TEST(PackedPictures, APackedFileThatCannotBeOpenedIsReportedWithItsReason)
{
    CAppSettings settings;
    settings.EnsureFolders();
    const QString home = CurrentHome() + "/";
    ASSERT_TRUE(WriteAll(home + "plainfile", "x"));
    ASSERT_TRUE(QDir().mkpath(home + "folder/icons.rst"));
    // The link named loop points to a path below itself, so following it leads back to loop
    // without end. The second half of the condition accepts a link that is there even if the call
    // reported otherwise.
    ASSERT_TRUE(QFile::link(home + "loop/icons.rst", home + "loop") || QFileInfo(home + "loop").isSymLink());
    // The reasons are the system's own error texts in the English wording of the GNU C library.
    const struct
    {
        const char* what;
        QString folder;
        const char* reason;
    } cases[] = {
        {"missing", home + "nowhere/", "No such file or directory"},
        {"a file on the way", home + "plainfile/", "Not a directory"},
        {"a folder in its place", home + "folder/", "Is a directory"},
        {"a symbolic-link loop", home + "loop/", "Too many levels of symbolic links"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Made anew for each case, so that the count of one message below does not include earlier
        // ones.
        CReports reports;
        CTestPictures pictures(settings.GetFolders());
        QString name = "us.ico";
        EXPECT_FALSE(pictures.Extract(entry.folder, name));
        // Fatal, as the first line is read next.
        ASSERT_EQ(reports.m_lines.size(), 1);
        EXPECT_TRUE(reports.m_lines.first().contains(entry.folder + "icons.rst"))
            << reports.m_lines.first().toStdString();
        EXPECT_TRUE(reports.m_lines.first().contains(entry.reason)) << reports.m_lines.first().toStdString();
    }
}

// Damaged or hostile indexes: nothing is read or written outside the file and the temporary folder.
TEST(PackIndex, OffsetsLengthsAndNamesAreChecked)
{
    QByteArray packed = CPackIndex::Build({{"../../evil.ico", "e"}, {"big.ico", "0123456789"}, {"ok.ico", "k"}});
    // Make big.ico claim more data than the file holds.
    const qsizetype at = packed.indexOf("big.ico") + 8 + 4;
    // Overwrites the real length, 10. The position skips big.ico with its closing zero, 8 bytes,
    // and the 4 bytes of the entry's first number.
    qToLittleEndian<std::uint32_t>(1000, packed.data() + at);
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    CPackIndex index;
    // One bad entry does not spoil the index: big.ico is dropped, and the entries around it can
    // still be found.
    ASSERT_TRUE(index.Read(buffer));
    EXPECT_EQ(index.Find("big.ico"), nullptr);
    ASSERT_NE(index.Find("evil.ico"), nullptr);
    // Only the last part of "../../evil.ico" is kept, so the name cannot lead out of the folder it
    // is written to.
    EXPECT_EQ(index.Find("evil.ico")->m_name, "evil.ico");
    EXPECT_NE(index.Find("OK.ICO"), nullptr);

    const struct
    {
        const char* what;
        // The lengths are given with the data because zero bytes would otherwise end it early. The
        // literal with abc is split in two, since a, b and c are hex digits and would be taken
        // into the escape before them.
        QByteArray bytes;
    } broken[] = {
        {"shorter than its size field", QByteArray("\x02\x00", 2)},
        {"index larger than the file",
         QByteArray("\xff\x00\x00\x00"
                    "abc",
                    7)},
        {"index size below four", QByteArray("\x02\x00\x00\x00", 4)},
    };
    for (const auto& entry : broken) {
        QByteArray bytes = entry.bytes;
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        EXPECT_FALSE(index.Read(file)) << entry.what;
    }
    // A name without its numbers ends the index without reading past it.
    QByteArray truncated("\x0b\x00\x00\x00"
                         "abc\0\x01\x02\x03",
                         11);
    // The size field says 11 and counts itself: 4 bytes for it, 4 for abc with its zero, and 3
    // where the entry's numbers should stand. Reading succeeds without an entry, and nothing from
    // the earlier reads may be left.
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
    // Codes are given without an extension and in either case: GB ends up as gb.ico.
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
    // The address decides whether a site is already listed, not its name. It is compared with
    // case, so the one with ONE in capitals counts as another site.
    EXPECT_FALSE(settings.AddWebsite("Other name", "http://one.example/", false));
    EXPECT_TRUE(settings.AddWebsite("Case", "http://ONE.example/", false));
    EXPECT_FALSE(settings.AddWebsite("", "http://x.example/", false));
    // Two sites are in the list by now, and i from 2 to 99 adds 98 more, which makes the full 100.
    // Their menu ids run from 2700 to 2799.
    for (int i = 2; i < 100; ++i)
        ASSERT_TRUE(settings.AddWebsite("S", QString("http://s%1.example/").arg(i), false));
    EXPECT_EQ(settings.GetNetworks().back()->m_menuId, 2799u);
    EXPECT_FALSE(settings.AddWebsite("Too many", "http://many.example/", false));
    EXPECT_TRUE(reports.Has("L_MESS_MAXIMUM_WEBSITES"));

    // No site has this id, so nothing is removed and the mark for a deletion stays unset.
    EXPECT_FALSE(settings.RemoveWebsiteById(2900, false));
    EXPECT_FALSE(settings.GetNetworkDeleted());
    EXPECT_TRUE(settings.RemoveWebsiteById(2700, true));
    EXPECT_TRUE(settings.GetNetworkDeleted());
    // The site with this id has just been removed, yet the first one carries it again: the ids are
    // given out anew from 2700.
    EXPECT_EQ(settings.GetNetworks().front()->m_menuId, 2700u);

    // No call to Save comes before this. The removal, made with true, is the last change, and the
    // 99 sites left must be in the file by then.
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
    // The load alone makes the move: the sites' own file is checked below without a save. An empty
    // favicon leaves the line ending in a bar.
    settings.Load();
    ASSERT_EQ(settings.GetNetworks().size(), 1u);
    EXPECT_EQ(settings.GetNetworks().front()->m_url, "http://old.example/");
    EXPECT_TRUE(ReadAll(settings.GetWebsitesFilePath()).contains("Old|http://old.example/|"));
}

// Menus and the networks panel show each site's favicon; a name from the file never reaches outside the folder.
TEST(Websites, SitesGetTheirFaviconsFromTheFaviconsFolder)
{
    CAppSettings settings;
    settings.EnsureFolders();
    const QString favicons = settings.GetImageFolder(6);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(favicons + "radio.png"));
    // A real picture outside the favicons folder, so that the last site is tested on its climbing
    // name and not merely on a file that does not exist.
    ASSERT_TRUE(picture.save(CurrentHome() + "/outside.png"));
    ASSERT_TRUE(WriteAll(settings.GetWebsitesFilePath(),
                         "With icon|http://a.example/|radio.png\n"
                         "No icon|http://b.example/|\n"
                         "Missing|http://c.example/|gone.png\n"
                         "Climbing|http://d.example/|../../../outside.png\n"));
    ASSERT_TRUE(settings.LoadWebsites());
    const CNetworks& sites = settings.GetNetworks();
    // A site without a usable picture stays in the list; it just has no icon.
    ASSERT_EQ(sites.size(), 4u);
    EXPECT_FALSE(sites[0]->m_icon.isNull());
    // An icon that is not null may still be unable to draw, so a pixmap is asked for as well.
    EXPECT_FALSE(sites[0]->m_icon.pixmap(16, 16).isNull());
    EXPECT_TRUE(sites[1]->m_icon.isNull());
    EXPECT_TRUE(sites[2]->m_icon.isNull());
    EXPECT_TRUE(sites[3]->m_icon.isNull());
}

TEST(ImageFolders, CoversGoBesideTheFileUnlessTheCoverFolderIsChosen)
{
    CAppSettings settings;
    settings.EnsureFolders();
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), "/music/a/");
    // With 2 the file's own folder no longer counts. As long as no cover folder is set the default
    // one is used, and a set one takes its place.
    settings.SetAutoSaveAlbumCoversFolder(2);
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), settings.GetDefaultCoverArtFolder());
    settings.SetCoverArtFolder("/covers/");
    EXPECT_EQ(settings.GetImageFolder(1, "/music/a/song.mp3"), "/covers/");
    // The other kinds have fixed folders and need no file path.
    EXPECT_EQ(settings.GetImageFolder(2), DataFolder() + "Images/Logos/");
    EXPECT_EQ(settings.GetImageFolder(6), DataFolder() + "Images/Favicons/");
    EXPECT_EQ(settings.GetImageFolder(3), settings.GetFolders().GetFlagsFolder());
}
