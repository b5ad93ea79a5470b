// The cover search dialog: the sources' names, the six countries with their flags in English and without them in
// a language whose country names the country list does not know, and the source chosen (or kept) on OK.
#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_paths.h"
#include "mainwindow/songs/artist_info_dlg.h"
#include "stations/country_codes_file.h"
#include "tests/support/temp_home.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

namespace {

class CoverSearchDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The language manager is shared by the whole process and one test loads another language
        // into it, so English is loaded again before each test.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        ASSERT_TRUE(m_countries.Load(GetProgramListsFolder() + QStringLiteral("countries.txt")));
    }
    // The dialogs are given the address of this list, so it belongs to the fixture and outlives
    // them.
    COUNTRIES::CCountryCodesFile m_countries;
};

TEST_F(CoverSearchDialog, SourceNamesShownAndInEnglish)
{
    // Sources 1 to 6 are countries and 8 is Google; 0 and 7 have no name in either form. Rows 1
    // and 2 matter most, since there the shown and the English name differ.
    const struct
    {
        int source;
        const char* shown;
        const char* english;
    } cases[] = {
        {0, "", ""},
        {1, "United States", "USA"},
        {2, "UK", "United Kingdom"},
        {6, "Canada", "Canada"},
        {7, "", ""},
        {8, "Google", "Google"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(GetAlbumCoverSourceName(c.source), QString::fromLatin1(c.shown));
        EXPECT_EQ(GetAlbumCoverSourceEnglishName(c.source), QString::fromLatin1(c.english));
    }
}

TEST_F(CoverSearchDialog, CountriesHaveFlagsOnlyWhereTheListKnowsTheirShownNames)
{
    // English has to come first: it is what SetUp loaded, and the second pass replaces it for the
    // rest of the test.
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "second language");
        if (!english) {
            const QString path = kvtest::CurrentHome() + QStringLiteral("/deutsch.lng");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file starts with the UTF-8 byte order mark. The last hex escape ends only
            // because L is not a hex digit. Japan gets the odd "Japan (JP)" because the plain
            // German name equals the English one and would be found in the country list.
            file.write("\xEF\xBB\xBFL_COUNTRY_USA|Vereinigte Staaten\nL_COUNTRY_UK|Grossbritannien\n"
                       "L_COUNTRY_GERMANY|Deutschland\nL_COUNTRY_FRANCE|Frankreich\nL_COUNTRY_JAPAN|Japan (JP)\n"
                       "L_COUNTRY_CANADA|Kanada\n");
            // Closing flushes the text to disk, which must happen before the language manager
            // reads the file.
            file.close();
            ASSERT_GT(GetLangManager().Load(path, false), 0);
        }
        CArtistInfoDlg dialog;
        dialog.SetCountries(&m_countries);
        // Source 3 is the third country, so row 2 should be preselected, under its name in the
        // language loaded.
        dialog.m_source = 3;
        dialog.show();
        ASSERT_TRUE(dialog.OnInitDialog());
        CUIODComboBox* combo = dialog.GetCombo();
        ASSERT_EQ(combo->count(), 7);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(combo->GetItemText(i).toStdString());
            EXPECT_EQ(combo->GetItemData(i), i + 1);
            // An image index of 0 or more means a flag. Comparing with the flag of the pass checks
            // both directions: each country has one in English and none in the second language.
            EXPECT_EQ(combo->GetItemRecord(i)->m_image >= 0, english);
        }
        EXPECT_EQ(combo->GetItemText(6), QStringLiteral("Google"));
        // Google is row 6 but source 8, as 7 is not offered. A source must therefore be read from
        // the item data and not worked out as row plus one.
        EXPECT_EQ(combo->GetItemData(6), 8);
        EXPECT_EQ(combo->GetItemText(combo->currentIndex()), english ? "Germany" : "Deutschland");
    }
}

TEST_F(CoverSearchDialog, OkTakesTheChoiceOrKeepsASourceNotOffered)
{
    CArtistInfoDlg dialog;
    dialog.SetCountries(&m_countries);
    dialog.m_artist = QStringLiteral("Abba");
    dialog.m_title = QStringLiteral("Waterloo");
    // No row carries source 7, so nothing is selected and GetSelectedSource gives -1. That -1 must
    // not overwrite m_source when OK is clicked.
    dialog.m_source = 7;
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.GetCombo()->currentIndex(), -1);
    EXPECT_EQ(dialog.GetSelectedSource(), -1);
    EXPECT_EQ(dialog.m_source, 7);
    // Only the title is edited, so the checks after OK show both a changed field being taken over
    // and an untouched artist surviving.
    qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CArtistInfoDlg::kTitleId))->setText(QStringLiteral("Gold"));
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, CBaseDlg::kOkId))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_source, 7);
    EXPECT_EQ(dialog.m_artist, QStringLiteral("Abba"));
    EXPECT_EQ(dialog.m_title, QStringLiteral("Gold"));

    CArtistInfoDlg second;
    second.SetCountries(&m_countries);
    second.m_source = 8;
    second.show();
    ASSERT_TRUE(second.OnInitDialog());
    EXPECT_EQ(second.GetCombo()->currentIndex(), 6);
    // Moves from Google to row 5, whose item data is 6, so OK has to store 6 in place of the
    // initial 8.
    second.GetCombo()->setCurrentIndex(5);
    qobject_cast<QPushButton*>(GetDlgItem(&second, CBaseDlg::kOkId))->click();
    EXPECT_EQ(second.m_source, 6);
}

} // namespace
