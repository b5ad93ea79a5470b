/*
 * Checks a list of websites stored as text, one site per line with name, URL and icon split by
 * "|". Single lines are parsed and written first, then whole lists go through files in a temporary
 * folder and back, including files with other line ends and encodings. The last tests cover the
 * limited range of menu ids and the errors reported when a file can't be opened.
 */
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/records/networks.h"
#include "tests/core/xml_test_files.h"

namespace {

// Collects the file errors reported while it lives. The reporter it installs is shared by all
// lists and captures `this`, so the destructor must put the previous one back, or a later error
// would write into a dead object.
class CFileErrorCatcher
{
public:
    CFileErrorCatcher()
    {
        m_previous = CNetworks::SetFileErrorReporter([this](const char* key, const QString& path, int error) {
            m_keys << QString::fromLatin1(key);
            m_paths << path;
            m_errors.push_back(error);
        });
    }
    ~CFileErrorCatcher() { CNetworks::SetFileErrorReporter(m_previous); }

    // The three lists grow together: entries with the same index come from one report.
    QStringList m_keys;
    QStringList m_paths;
    std::vector<int> m_errors;

private:
    CNetworks::CFileErrorReporter m_previous;
};

TEST(Networks, LinesSplitByPosition)
{
    const struct
    {
        const char16_t* line;
        const char16_t* name;
        const char16_t* url;
        const char16_t* icon;
    } cases[] = {
        {u"Radio|http://radio.example/|radio.ico", u"Radio", u"http://radio.example/", u"radio.ico"},
        {u"Name||icon.ico", u"Name", u"", u"icon.ico"}, // no URL: the icon stays the icon
        {u"A|B|C|D", u"A", u"B", u"C"},                 // a fourth piece is ignored
        {u"Only|", u"Only", u"", u""},
        {u"|", u"", u"", u""},
        {u"no separator", u"old", u"old url", u"old.ico"}, // changes nothing
    };
    // Each case starts from a site with old values, so a cleared field can be told from an
    // untouched one: "Only|" empties the URL and the icon, while a line without "|" leaves all
    // three as they were.
    for (const auto& c : cases) {
        CNetwork site(u"old"_qs, u"old url"_qs, 1);
        site.m_favIcon = u"old.ico"_qs;
        site.FromLine(QString::fromUtf16(c.line));
        const std::string what = QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(site.m_name, QString::fromUtf16(c.name)) << what;
        EXPECT_EQ(site.m_url, QString::fromUtf16(c.url)) << what;
        EXPECT_EQ(site.m_favIcon, QString::fromUtf16(c.icon)) << what;
    }
    CNetwork site(u"N"_qs, u"U"_qs, 1);
    // The second "|" is written even when the icon is empty; the flag only adds the line end.
    EXPECT_EQ(site.ToLine(false), u"N|U|"_qs);
    EXPECT_EQ(site.ToLine(true), u"N|U|\n"_qs);
}

TEST(Networks, FileRoundTripsAndEveryLineIsASite)
{
    QTemporaryDir dir;
    CNetworks sites;
    sites.push_back(std::make_unique<CNetwork>(u"Größe Radio"_qs, u"https://r.example/?a=1|"_qs.chopped(1), 1));
    sites.push_back(std::make_unique<CNetwork>(u"No URL"_qs, QString(), 1));
    sites.back()->m_favIcon = u"nourl.ico"_qs;
    const QString path = dir.filePath(u"websites.txt"_qs);
    ASSERT_TRUE(sites.SaveToFile(path));

    CNetworks read;
    ASSERT_TRUE(read.LoadFromFile(path));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->m_name, u"Größe Radio"_qs);
    EXPECT_EQ(read[1]->m_url, QString());
    // The empty URL must keep its place between two separators, or the icon would come back as the
    // URL.
    EXPECT_EQ(read[1]->m_favIcon, u"nourl.ico"_qs);
    // Loading numbers the sites by position, so the second one gets the first id plus one.
    EXPECT_EQ(read[1]->m_menuId, kFirstWebsiteMenuId + 1);
    EXPECT_EQ(read.FindByUrl(u"https://r.example/?a=1"_qs), read[0].get());

    // Windows line ends, a byte-order mark, an empty line and a line without separator.
    const QString windows = kvtest::WriteTestFile(dir, u"old.txt"_qs,
                                                  "\xEF\xBB\xBF"
                                                  "A|a.example|a.ico\r\n\r\nB\r\n");
    CNetworks old;
    ASSERT_TRUE(old.LoadFromFile(windows));
    // The empty line counts as a site, but the line end after "B" doesn't start a fourth.
    ASSERT_EQ(old.size(), 3u);
    EXPECT_EQ(old[0]->m_name, u"A"_qs);
    // An exact match here also shows that the carriage return isn't left on the last field.
    EXPECT_EQ(old[0]->m_favIcon, u"a.ico"_qs);
    EXPECT_TRUE(old[1]->m_name.isEmpty() && old[1]->m_url.isEmpty() && old[1]->m_favIcon.isEmpty());
    EXPECT_TRUE(old[2]->m_name.isEmpty()); // no "|": the site keeps its defaults
    EXPECT_EQ(old[2]->m_enabled, 1u);

    // A file that is not UTF-8 is read as 8-bit text rather than losing its names.
    const QString ansi = kvtest::WriteTestFile(dir, u"ansi.txt"_qs, "Caf\xE9|http://c.example|\n");
    // The byte E9 followed by "|" can't be valid UTF-8, which is what sends the reader to 8-bit
    // text.
    CNetworks eight;
    ASSERT_TRUE(eight.LoadFromFile(ansi));
    EXPECT_EQ(eight[0]->m_name, u"Café"_qs);
}

TEST(Networks, MenuIdsStopAtTheEndOfTheirRange)
{
    CNetworks sites;
    // The ids 2700 to 2800 make 101, so 102 sites leave exactly one without an id; it gets 0 and
    // isn't counted in the result.
    for (int i = 0; i < 102; ++i)
        sites.push_back(std::make_unique<CNetwork>());
    EXPECT_EQ(sites.AssignMenuIds(), 101);
    EXPECT_EQ(sites[0]->m_menuId, 2700u);
    EXPECT_EQ(sites[100]->m_menuId, 2800u);
    EXPECT_EQ(sites[101]->m_menuId, 0u);
}

TEST(Networks, FileErrorsAreReportedWithTheActionAndThePath)
{
    QTemporaryDir dir;
    CFileErrorCatcher errors;
    CNetworks sites;
    const QString missing = dir.filePath(u"missing.txt"_qs);
    EXPECT_FALSE(sites.LoadFromFile(missing));
    EXPECT_TRUE(sites.empty());

    // A folder that already has the file's name makes opening for writing fail whatever the user's
    // rights. The error code for this differs between systems, so below it only has to be
    // non-zero.
    const QString folder = dir.filePath(u"folder.txt"_qs);
    ASSERT_TRUE(QDir().mkdir(folder));
    sites.push_back(std::make_unique<CNetwork>(u"A"_qs, u"a"_qs, 1));
    EXPECT_FALSE(sites.SaveToFile(folder));

    EXPECT_EQ(errors.m_keys, QStringList({u"L_MESS_FAILED_LOAD_WEBSITES"_qs, u"L_MESS_FAILED_SAVE_WEBSITES"_qs}));
    EXPECT_EQ(errors.m_paths, QStringList({missing, folder}));
    EXPECT_EQ(errors.m_errors.front(), ENOENT);
    EXPECT_NE(errors.m_errors.back(), 0);
}

} // namespace
