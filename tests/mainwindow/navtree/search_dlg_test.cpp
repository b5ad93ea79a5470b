// The station search: a search found by name, genre and country in the shipped catalogue, kept in the history and
// so under Keywords, where choosing it runs it again; a history entry shows its own catalogue and field; saved
// searches are rewritten in order and read at most 100.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/navtree/station_search.h"
#include "tests/mainwindow/navtree/nav_tree_test_support.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

using namespace navtree;
using namespace navtest;

namespace {

// Drives the search dialog without a modal loop and follows a search through the profile. The
// dialog stores an accepted search in this section under a number counted from 1, as kind, field
// and text joined by bars. The Keywords node lists the same section, and choosing an entry posts
// the stored text, which CSearchItem::FromText turns back into a search for FindStations. Tests
// therefore either write entries here and look at the dialog or tree, or use those and read the
// entries back.
const QString kSection = QString::fromLatin1(lists::kComboHistorySectionPrefix) + "cbSearch";

// Reads "1", "2" and so on up to the first empty value, so entries after a gap in the numbers are
// not seen.
QStringList StoredSearches()
{
    QStringList stored;
    for (int n = 1;; ++n) {
        const QString text = CUIProfile::GetProfileString(kSection, QString::number(n));
        if (text.isEmpty())
            return stored;
        stored << text;
    }
}

// Fills in the dialog as a person would and presses Search.
void Search(CSearchDlg& dialog, const QString& text, unsigned field, int radioIndex)
{
    // Runs before the choices are made, as when the dialog opens, so that they are what accept()
    // reads.
    dialog.OnInitDialog();
    dialog.GetTextBox().setEditText(text);
    // The field is found by its stored value, since its number is not its position in the list.
    dialog.GetFieldList().setCurrentIndex(dialog.GetFieldList().findData(field));
    // The button ids follow one another from kRadioId: 0 is radio, 1 TV and 2 both. The stored
    // kind is one higher, so index 2 is saved as 3.
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, CSearchDlg::kRadioId + radioIndex))->setChecked(true);
    dialog.accept();
}

// The whole name has to match, case included: "Groove Salad" does not find "SomaFM Groove Salad".
bool Contains(const CBaseStations<CStation>& list, const QString& name)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list.GetAt(i)->m_name == name)
            return true;
    }
    return false;
}

} // namespace

TEST_F(NavTreeTest, SearchFindsByNameGenreAndCountryAndIsRerunFromKeywords)
{
    struct Case
    {
        QString text;
        unsigned field;
        QString found; // a station the shipped catalogue answers with
    };
    const Case cases[] = {
        {"Groove Salad", CSearchItem::kFieldName, "SomaFM Groove Salad"},
        {"Chillout", CSearchItem::kFieldGenre, "SomaFM Groove Salad"},
        {"German", CSearchItem::kFieldCountry, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CSearchDlg dialog;
        Search(dialog, c.text, c.field, 0);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const CSearchItem& search = dialog.GetSearch();
        EXPECT_EQ(search.m_field, c.field);
        EXPECT_EQ(search.m_kind, CSearchItem::kRadio);
        CBaseStations<CStation> found;
        ASSERT_TRUE(FindStations(search, found, 0));
        EXPECT_GT(found.GetSize(), 0);
        // An empty name means that the case only asks for some result, not for a certain station.
        if (!c.found.isEmpty()) {
            EXPECT_TRUE(Contains(found, c.found));
        }
    }
    EXPECT_EQ(StoredSearches(), QStringList({"1|2|Groove Salad", "1|1|Chillout", "1|6|German"}))
        << "in the stored form";

    // Keywords lists them; choosing one sends the whole search, which finds the same stations again.
    m_tree->RefreshNode(nullptr, kKindKeywords);
    // Fetched after the refresh, which may have replaced the node.
    HTREEITEM keywords = Node(kKindKeywords);
    // The tree sorts by label, while the profile keeps the order in which the searches were made.
    ASSERT_EQ(Labels(keywords), QStringList({"Chillout", "German", "Groove Salad"}));
    m_parent->m_received.clear();
    m_tree->SelectItem(Child(keywords, "Chillout"));
    Pump();
    const auto views = m_parent->Of(UM_SHOW_VIEW);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].lParam, kKindSavedSearch);
    CSearchItem again;
    // The message holds the stored form, "1|1|Chillout", not just the label, so kind and field
    // survive the trip.
    again.FromText(views[0].text);
    CBaseStations<CStation> found;
    ASSERT_TRUE(FindStations(again, found, 0));
    EXPECT_TRUE(Contains(found, "SomaFM Groove Salad"));
}

TEST_F(NavTreeTest, SearchWithoutTextStaysOpenAndKeepsNothing)
{
    CSearchDlg dialog;
    // Shown first, because a dialog that was never visible could not prove that accept() left it
    // open.
    dialog.show();
    Search(dialog, "  ", CSearchItem::kFieldName, 0);
    EXPECT_TRUE(dialog.isVisible());
    // Two spaces count as no text, so no history entry is made.
    EXPECT_EQ(dialog.GetTextBox().count(), 0);
    dialog.reject();
}

TEST_F(NavTreeTest, SameTextTwiceKeepsOneEntryWithTheFirstField)
{
    {
        // Each dialog has its own block, so the first is gone before the second is built.
        CSearchDlg dialog;
        Search(dialog, "Jazz", CSearchItem::kFieldGenre, 0);
    }
    {
        CSearchDlg dialog;
        Search(dialog, "Jazz", CSearchItem::kFieldName, 1);
    }
    // The second search would be "2|2|Jazz". Only the text decides whether an entry is already
    // there, so the stored kind and field stay those of the first.
    EXPECT_EQ(StoredSearches(), QStringList({"1|1|Jazz"}));
}

TEST_F(NavTreeTest, HistoryEntryShowsItsOwnCatalogueAndField)
{
    // Kind 3 takes in radio (1) and TV (2), so this entry must select the third button, index 2;
    // the next one, kind 2, selects index 1.
    CUIProfile::WriteProfileString(kSection, "1", "3|6|Italy");
    CUIProfile::WriteProfileString(kSection, "2", "2|1|News");
    CSearchDlg dialog;
    dialog.OnInitDialog();
    CSearchComboBox& box = dialog.GetTextBox();
    ASSERT_EQ(box.count(), 2);
    struct Case
    {
        int entry;
        int radio; // 0 radio, 1 TV, 2 both
        unsigned field;
    };
    // Both catalogues show as "Both", not as TV.
    for (const Case& c : {Case{0, 2, CSearchItem::kFieldCountry}, Case{1, 1, CSearchItem::kFieldGenre}}) {
        SCOPED_TRACE(c.entry);
        box.setCurrentIndex(c.entry);
        // Qt emits activated only for a person's choice, not for setCurrentIndex, so the test
        // emits it itself.
        emit box.activated(c.entry);
        EXPECT_EQ(dialog.GetRadioIndex(), c.radio);
        EXPECT_EQ(dialog.GetFieldList().currentData().toUInt(), c.field);
    }
}

TEST_F(NavTreeTest, EditedSavedSearchStartsFromItsStoredField)
{
    CUIProfile::WriteProfileString(kSection, "1", "3|13|Bavaria");
    CSearchDlg dialog;
    // Given before OnInitDialog, so that the dialog starts from this search and not from an empty
    // one.
    dialog.EditSavedSearch(CSearchItem(3, 13, "Bavaria"));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetFieldList().currentData().toUInt(), CSearchItem::kFieldCountryState);
    EXPECT_EQ(dialog.GetRadioIndex(), 2);
    EXPECT_EQ(dialog.GetTextBox().currentText(), "Bavaria");
    // Accepted with nothing touched, so the result can only come from the search passed in.
    dialog.accept();
    EXPECT_EQ(dialog.GetSearch().ToText(), "3|13|Bavaria") << "kept, not chosen anew";
    EXPECT_EQ(StoredSearches(), QStringList({"3|13|Bavaria"})) << "editing adds no history entry";
}

TEST_F(NavTreeTest, SavedSearchesAreRewrittenInOrderAndReadAtMostAHundred)
{
    for (int n = 1; n <= 3; ++n)
        CUIProfile::WriteProfileString(kSection, QString::number(n), QStringLiteral("1|2|s%1").arg(n));
    HTREEITEM keywords = Open(Node(kKindKeywords));
    ASSERT_EQ(Labels(keywords), QStringList({"s1", "s2", "s3"}));
    // ConfirmDelete puts its question through Ask, which the test tree answers with this value.
    m_tree->m_answer = kAnswerYes;
    m_tree->SelectItem(Child(keywords, "s2"));
    m_tree->ConfirmDelete(Child(keywords, "s2"));
    EXPECT_EQ(Labels(keywords), QStringList({"s1", "s3"}));
    // s3 has moved from number 3 to 2. Left at 3, it would stand behind a gap and StoredSearches
    // would miss it.
    EXPECT_EQ(StoredSearches(), QStringList({"1|2|s1", "1|2|s3"}));

    // A stored text without "|" is a bare search text.
    for (int n = 1; n <= 120; ++n)
        CUIProfile::WriteProfileString(kSection, QString::number(n), QStringLiteral("bare%1").arg(n));
    m_tree->RefreshNode(nullptr, kKindKeywords);
    const QStringList listed = Labels(Node(kKindKeywords));
    // Of the 120 entries, numbers 1 to 100 are read and the last 20 are left out.
    EXPECT_EQ(listed.size(), 100);
    EXPECT_TRUE(listed.contains("bare100"));
    EXPECT_FALSE(listed.contains("bare101"));
}

// FromText splits at the first two bars only, so "1|2|a|b" gives kind 1, field 2 and text "a|b".
// Text without a bar becomes a radio search by name, kind 1 and field 2.
TEST(SearchItem, StoredFormRoundTrips)
{
    struct Case
    {
        const char* stored;
        unsigned kind;
        unsigned field;
        const char* text;
    };
    const Case cases[] = {
        {"3|6|Italy", 3, 6, "Italy"},
        {"1|2|a|b", 1, 2, "a|b"}, // the text keeps its own bars
        {"plain words", 1, 2, "plain words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CSearchItem item;
        item.FromText(QString::fromLatin1(c.stored));
        EXPECT_EQ(item.m_kind, c.kind);
        EXPECT_EQ(item.m_field, c.field);
        EXPECT_EQ(item.m_text, QString::fromLatin1(c.text));
    }
    // Bars in the text are written unescaped, which reads back correctly because kind and field
    // come first.
    EXPECT_EQ(CSearchItem(2, 4, "x|y").ToText(), "2|4|x|y");
}
