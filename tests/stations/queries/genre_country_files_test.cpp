// The genre and country lists: their line rules, their states, and the shipped files with a flag for every country.
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "core/settings/app_folders.h"
#include "kv_source_paths.h"
#include "stations/country_codes_file.h"
#include "stations/genre_file.h"
#include "stations/station.h"
#include "stations/station_services.h"
#include "tests/support/qt_printers.h"

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(KV_TEST_DATA_DIR "/stations/") + QString::fromLatin1(name);
}

} // namespace

TEST(GenreFile, KeepsEveryNonEmptyLineAndReadsTwoLevels)
{
    CGenreFile genres;
    ASSERT_TRUE(genres.Load(Fixture("genres_crlf_short_dash_lines.txt")));
    // A line of blanks is not empty and is kept as it is; line ends are not part of a line.
    EXPECT_EQ(QStringList(genres.GetGenres().begin(), genres.GetGenres().end()),
              QStringList({"Jazz", "- Acid Jazz", "-", "-x", "  ", "Rock", "- Classic Rock"}));
    const auto tree = genres.GetGenreTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].m_name, "Jazz");
    EXPECT_EQ(tree[0].m_subGenres, QStringList({"Acid Jazz"})) << "\"-\" and \"-x\" are too short for a sub-genre";
    EXPECT_EQ(tree[1].m_name, "  ");
    EXPECT_EQ(tree[2].m_subGenres, QStringList({"Classic Rock"}));

    EXPECT_FALSE(genres.Load(QDir::homePath() + "/missing.txt"));
    EXPECT_TRUE(genres.GetGenres().empty());
}

TEST(CountryCodesFile, ReadsLinesStatesAndTheirQuirks)
{
    COUNTRIES::CCountryCodesFile file;
    ASSERT_TRUE(file.Load(Fixture("countries_shifted_field_and_state_blocks.txt")));

    // An empty field between two others shifts the rest one place to the left.
    EXPECT_FALSE(file.Find("France")) << "the name moved into the code's place";
    const COUNTRIES::CCountryCode* shifted = file.Find("Europe");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->m_code, "France");
    EXPECT_EQ(shifted->m_regionKey, "");

    const COUNTRIES::CCountryCode* uk = file.Find("United Kingdom");
    ASSERT_TRUE(uk) << "blanks and tabs before a field are skipped";
    EXPECT_EQ(uk->m_code, "uk");
    EXPECT_EQ(uk->m_first, "826");
    EXPECT_FALSE(uk->HasStates()) << "the states of a country not yet listed are ignored";

    // Two state blocks without an empty line: the second header is a state of the first country.
    const COUNTRIES::CCountryCode* us = file.Find("United States");
    ASSERT_TRUE(us && us->HasStates());
    ASSERT_EQ(us->m_states->size(), 3u);
    EXPECT_EQ((*us->m_states)[0].m_code, "AL");
    EXPECT_EQ((*us->m_states)[0].m_name, "Alabama");
    EXPECT_EQ((*us->m_states)[2].m_code, "Country_States");
    EXPECT_EQ((*us->m_states)[2].m_name, "Germany");

    const COUNTRIES::CCountryCode* canada = file.Find("Canada");
    ASSERT_TRUE(canada && canada->HasStates()) << "the header's run of bars is passed";
    EXPECT_EQ(canada->m_states->size(), 1u);

    // A later line of the same name replaces the earlier one; trailing blanks are not part of a field.
    EXPECT_EQ(file.Find("Germany")->m_regionKey, "Central Europe");
    QStringList regions;
    for (const auto& [key, value] : file.GetRegions())
        regions << key;
    EXPECT_EQ(regions, QStringList({"Africa", "Central Europe", "Europe", "North America"}));

    // Flags are named by code, but uk is drawn as gb and Algeria's flag is the one under ad.
    EXPECT_EQ(uk->GetFlagFileName(), "gb.ico");
    EXPECT_EQ(file.Find("Algeria")->GetFlagFileName(), "ad.ico");
    EXPECT_EQ(file.Find("Canada")->GetFlagFileName(), "ca.ico");
}

TEST(CountryCodesFile, ShippedCountriesEachHaveTheirFlag)
{
    COUNTRIES::CCountryCodesFile file;
    ASSERT_TRUE(file.Load(GetProgramListsFolder() + "countries.txt"));
    ASSERT_GE(file.GetCountries().size(), 150u);
    for (const auto& [name, entry] : file.GetCountries()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(entry->m_code.isEmpty());
        EXPECT_FALSE(entry->m_regionKey.isEmpty());
        EXPECT_TRUE(entry->LoadFlagIcon());
        EXPECT_EQ(entry->m_icon.size(), QSize(16, 16));
    }
    for (const char* withStates : {"United States", "Canada", "Australia", "Germany", "Brazil"}) {
        SCOPED_TRACE(withStates);
        ASSERT_TRUE(file.Find(withStates));
        EXPECT_TRUE(file.Find(withStates)->HasStates());
    }
    EXPECT_EQ(file.Find("United States")->m_states->size(), 51u);

    CStation station;
    station.m_country = "United Kingdom";
    const COUNTRIES::CCountryCode* entry = file.GetCountryCode(station);
    ASSERT_TRUE(entry);
    EXPECT_EQ(station.m_countryRecord, entry);
    EXPECT_TRUE(entry->m_iconFile.endsWith("/gb.ico"));
    EXPECT_TRUE(file.GetCountryFlag("").isNull());
    EXPECT_TRUE(file.GetCountryFlag("Atlantis").isNull());
}

TEST(GenreFile, ShippedGenresHoldEveryGenreOfTheShippedPresets)
{
    CGenreFile genres;
    ASSERT_TRUE(genres.Load(GetProgramListsFolder() + "genres.txt"));
    QStringList known;
    for (const auto& genre : genres.GetGenreTree())
        known << genre.m_name << genre.m_subGenres;
    CGenreFile popular;
    ASSERT_TRUE(popular.Load(GetProgramListsFolder() + "populargenres.txt"));
    ASSERT_FALSE(popular.GetGenres().empty());
    for (const QString& genre : popular.GetGenres())
        EXPECT_TRUE(known.contains(genre)) << genre.toStdString();
}
