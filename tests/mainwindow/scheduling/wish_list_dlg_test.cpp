// The wish and exclude entry dialogs and their list dialogs offscreen, over real database files: entries read
// from their blocks, decisions stored only on OK, in order.
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/system/user_prompts.h"
#include "mainwindow/scheduling/exclude_tags_dlg.h"
#include "mainwindow/scheduling/exclude_tags_list_dlg.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/scheduling/recording_wish_list_dlg.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "stations/db_stations.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station_services.h"
#include "tests/support/prompt_log.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/ui_app.h"

namespace {

// The entry dialog's part: each New or Edit answers with the next prepared entry (none: Cancel).
template <class Entry>
void Script(CWishEntriesListCtrl* list, std::vector<Entry> answers)
{
    // The function handed to the list outlives this call, so it shares ownership of the queue; a
    // copy of the function would go on drawing from the same answers.
    auto queue = std::make_shared<std::vector<Entry>>(std::move(answers));
    // The wish passed in is ignored, so an answer meant for an edit must already carry whatever it
    // has to keep, such as the id of the wish it replaces.
    list->SetEntryDialog([queue](const CRecordingWish*) -> std::unique_ptr<CRecordingWish> {
        if (queue->empty())
            return nullptr;
        // The entry is copied out before the erase, which ends the life of the front element.
        // Entry has to derive from CRecordingWish for the returned pointer to convert.
        auto next = std::make_unique<Entry>(queue->front());
        queue->erase(queue->begin());
        return next;
    });
}

// Builds an entry as a database row holds it: the artist text may start with a block of letters,
// compare letter first and action letter second. "<XV>^The .*" thus means compare X, action V and
// the text "^The .*".
template <class Entry = CRecordingWish>
Entry Stored(const char* artist, const char* title = "")
{
    Entry entry;
    entry.m_artist = QString::fromUtf8(artist);
    entry.m_songTitle = QString::fromUtf8(title);
    return entry;
}

// Gives each test two new, empty tables in the home folder, and a prompt log in place of message
// boxes, so that a test can count what the dialogs would have said.
class WishListDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        stations::ResetStationServices();
        const QString stations = QDir::homePath() + QStringLiteral("/radio_stations2.mdb");
        const QString external = QDir::homePath() + QStringLiteral("/external.mdb");
        // Rows left by an earlier test would spoil the counts. The result is ignored because
        // remove also returns false when there is no file yet.
        QFile::remove(stations);
        QFile::remove(external);
        ASSERT_TRUE(CRecordingWishListRecordSet::CreateTable(stations));
        ASSERT_TRUE(CExcludeListRecordSet::CreateTable(external));
        // The paths are captured by value because the function is called long after SetUp has
        // returned. Index 0 leads to the wishes, index 2 to the exclude entries, and other indexes
        // get no file.
        stations::GetStationServices().databaseFile = [stations, external](int index) {
            return index == 0 ? stations : index == 2 ? external : QString();
        };
        m_boxes = std::make_shared<kvtest::CPromptLog>();
        m_previous = SetUserPrompts(m_boxes);
    }
    void TearDown() override
    {
        // The prompts are process-wide, so the ones found in SetUp go back in before the next
        // test.
        SetUserPrompts(m_previous);
        stations::ResetStationServices();
    }
    // Reads the wishes back from the database, not from a dialog's list, so it shows what was
    // really stored. Each comes as artist|title with the letter block still in front, such as
    // "<YR>Moby|".
    static QStringList WishArtists()
    {
        CBaseWishList<CRecordingWish> list;
        CDBStations().GetRecordingWishes(list);
        QStringList artists;
        for (const auto& wish : list)
            artists << wish->m_artist + u'|' + wish->m_songTitle;
        return artists;
    }
    // The one row showing the artist; -1 for none or several.
    static int RowOf(const CWishEntriesListCtrl* list, const QString& artist)
    {
        // A second match turns the row into -2, and further matches leave it there. Matches in
        // rows 1 and 4 take the value from -1 to 1 to -2, which is returned as -1.
        int found = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0) == artist)
                found = found == -1 ? row : -2;
        }
        return found < 0 ? -1 : found;
    }
    // A failed assertion leaves only this helper; the calling test runs on with the old selection.
    static void Select(CWishEntriesListCtrl* list, const QString& artist)
    {
        const int row = RowOf(list, artist);
        ASSERT_NE(row, -1) << artist.toStdString();
        list->GetTreeView()->clearSelection(); // as a click on the row does
        list->SelectItem(row);
    }

    std::shared_ptr<kvtest::CPromptLog> m_boxes;
    std::shared_ptr<IUserPrompts> m_previous;
};

} // namespace

TEST_F(WishListDlg, WishDialogReadsTheBlockAndWritesTheChosenLetters)
{
    CRecordingWishDlg dlg;
    dlg.GetWish() = Stored("<XV>^The .*", "Song");
    dlg.OnInitDialog();
    // The edit gets the text without its block, while the letters V and X move the two lists to
    // entries 2 and 3.
    EXPECT_EQ(dlg.GetArtistEdit()->text(), QStringLiteral("^The .*"));
    EXPECT_EQ(dlg.GetActionList()->currentIndex(), 2);
    EXPECT_EQ(dlg.GetCompareList()->currentIndex(), 3);

    dlg.GetArtistEdit()->clear();
    dlg.GetTitleEdit()->clear();
    dlg.accept();
    EXPECT_EQ(m_boxes->m_texts.size(), 1) << "both texts empty";
    // A refused accept returns before the dialog is finished, so the same dialog can be filled in
    // and accepted again below.
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.GetArtistEdit()->setText(QStringLiteral("Air"));
    dlg.GetActionList()->setCurrentIndex(0);
    dlg.GetCompareList()->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Entry 0 of the compare list writes C and entry 0 of the action list writes R. One text is
    // enough, so the empty title is taken.
    EXPECT_EQ(dlg.GetWish().m_artist, QStringLiteral("<CR>Air"));
    EXPECT_TRUE(dlg.GetWish().m_songTitle.isEmpty());

    // The exclude dialog hides the action and still stores its letter: record only for a new entry.
    CExcludeTagsDlg exclude;
    // A new entry has no artist yet; the dialog offers the spare text in its place.
    exclude.GetEntry().m_spareText = QStringLiteral("Shown Artist");
    exclude.OnInitDialog();
    // The dialog is never shown, so isVisible would be false for every control. Only isHidden
    // tells that this one was hidden on purpose.
    EXPECT_TRUE(exclude.GetActionList()->isHidden());
    EXPECT_EQ(exclude.GetArtistEdit()->text(), QStringLiteral("Shown Artist"));
    exclude.GetCompareList()->setCurrentIndex(2);
    exclude.accept();
    EXPECT_EQ(exclude.GetEntry().m_artist, QStringLiteral("<YR>Shown Artist"));
}

TEST_F(WishListDlg, WishListAppliesDeletesEditsAndAddsOnlyOnOk)
{
    CRecordingWishListRecordSet set;
    for (const CRecordingWish& wish : {Stored("<CR>Air"), Stored("Plain Folk", "Song"), Stored("<XV>^The .*")})
        ASSERT_TRUE(set.AddWish(&wish, false));
    CBaseWishList<CRecordingWish> wishes;
    // Both dialogs below work on this one list. The second still finds Air in it, so a cancelled
    // delete must leave the loaded wishes alone too.
    ASSERT_TRUE(CDBStations().GetRecordingWishes(wishes));
    {
        CRecordingWishListDlg dlg;
        dlg.m_wishes = &wishes;
        dlg.OnInitDialog();
        CRecordingWishListCtrl* list = dlg.GetWishList();
        ASSERT_EQ(list->GetItemCount(), 3);
        const int air = RowOf(list, QStringLiteral("Air"));
        const int plain = RowOf(list, QStringLiteral("Plain Folk"));
        const int regex = RowOf(list, QStringLiteral("^The .*"));
        EXPECT_LT(air, plain) << "sorted by artist";
        EXPECT_EQ(list->GetItemText(air, list->m_columnAction), CRecordingWishDlg::GetActionTitle(u'R'));
        EXPECT_EQ(list->GetItemText(air, list->m_columnCompare), CRecordingWishDlg::GetCompareTitle(u'C'));
        EXPECT_EQ(list->GetItemText(plain, list->m_columnAction), CRecordingWishDlg::GetActionTitle(u'R'))
            << "no block: records";
        EXPECT_EQ(list->GetItemText(regex, list->m_columnAction), CRecordingWishDlg::GetActionTitle(u'V'));
        EXPECT_EQ(list->GetItemText(regex, list->m_columnCompare), CRecordingWishDlg::GetCompareTitle(u'X'));
        dlg.resize(560, 260);
        dlg.grab().save(kvtest::PicturePath(QStringLiteral("recording_wish_list_dlg.png")));
        Select(list, QStringLiteral("Air"));
        dlg.GetButton(CBaseListDlg::kDeleteId)->click();
        EXPECT_EQ(list->GetItemCount(), 2);
        dlg.reject();
    }
    EXPECT_EQ(WishArtists().size(), 3) << "Cancel stores nothing";

    CRecordingWishListDlg dlg;
    dlg.m_wishes = &wishes;
    dlg.OnInitDialog();
    CRecordingWishListCtrl* list = dlg.GetWishList();
    Select(list, QStringLiteral("Air"));
    list->DeleteSelectedItems(); // the Delete key: no question
    // The log has been running since SetUp, so this also shows that the Delete button in the first
    // dialog raised no prompt.
    EXPECT_TRUE(m_boxes->m_texts.isEmpty());

    CRecordingWish edited = Stored("Plain \"Folk\"", "Song");
    edited.m_action = u'A';
    // The scripted answer does not see the wish being edited, so it takes over the id of the
    // stored wish here.
    edited.m_id = wishes.GetAt(1)->m_id;
    // EditWish uses the first answer, and the three NewWish calls use the others in turn: the
    // duplicate, Moby and Gone.
    Script<CRecordingWish>(list,
                           {edited, Stored("<CR>Plain \"Folk\"", "Song"), Stored("<YR>Moby"), Stored("<CR>Gone")});
    Select(list, QStringLiteral("Plain Folk"));
    list->EditWish();
    EXPECT_EQ(list->GetItemText(list->GetFirstSelectedItem(), list->m_columnArtist), QStringLiteral("Plain \"Folk\""));
    list->NewWish(); // exactly the edited wish: refused
    // The refused wish has the block <CR> while the edited one has action A, so in this case the
    // same artist and title are enough to count as a duplicate.
    EXPECT_EQ(m_boxes->m_texts.size(), 1);
    list->NewWish();
    list->NewWish();
    Select(list, QStringLiteral("Gone"));
    list->DeleteSelected(); // added and deleted again: never stored
    EXPECT_EQ(list->m_added.size(), 1u);
    dlg.accept();
    // Air is gone, the edit has replaced its own row, the regex wish is untouched and Moby comes
    // last. The edited wish has an action but no compare letter, which gives the one-letter block
    // <A>. The outer parentheses keep the commas of the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(WishArtists(),
              (QStringList{QStringLiteral("<A>Plain \"Folk\"|Song"), QStringLiteral("<XV>^The .*|"),
                           QStringLiteral("<YR>Moby|")}));
}

// The person's column order and a hidden column come back when the list is opened again; Fill sizes only the
// columns that show.
TEST_F(WishListDlg, ListColumnsKeepTheirStateAcrossARestart)
{
    CRecordingWishListRecordSet set;
    const CRecordingWish air = Stored("<CR>Air", "Sexy Boy");
    ASSERT_TRUE(set.AddWish(&air, false));
    CBaseWishList<CRecordingWish> wishes;
    ASSERT_TRUE(CDBStations().GetRecordingWishes(wishes));
    CUIApp app; // the column state lives in the application's profile
    {
        CRecordingWishListDlg dlg;
        dlg.m_wishes = &wishes;
        dlg.OnInitDialog();
        CRecordingWishListCtrl* list = dlg.GetWishList();
        EXPECT_EQ(list->GetProfileSection(), QStringLiteral("UIODListControl\\CRecordingWishListCtrl"));
        EXPECT_EQ(list->GetItemImage(0), list->GetIconIndex(CWishEntriesListCtrl::kImageListId));
        // The fourth column goes to the front and the title column is hidden by width 0. The scope
        // then ends, so the state must be stored by the time the dialog is destroyed.
        list->SetColumnOrderArray({3, 0, 1, 2});
        list->SetColumnWidth(list->m_columnTitle, 0);
    }
    CRecordingWishListDlg dlg;
    dlg.m_wishes = &wishes;
    dlg.OnInitDialog();
    CRecordingWishListCtrl* list = dlg.GetWishList();
    EXPECT_EQ(list->GetColumnOrderArray(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_TRUE(list->IsColumnHidden(list->m_columnTitle)) << "Fill leaves a hidden column hidden";
    EXPECT_GT(list->GetColumnWidth(list->m_columnArtist), 0);

    CExcludeTagsListDlg exclude;
    exclude.OnInitDialog();
    // The section name ends in the class of the list, which keeps the columns of the two kinds of
    // list apart.
    EXPECT_EQ(exclude.GetTagsList()->GetProfileSection(), QStringLiteral("UIODListControl\\CExcludeTagsListCtrl"));
}

TEST_F(WishListDlg, ExcludeListRefusesCoveredEntriesAndStoresOnOk)
{
    CExcludeListRecordSet set;
    // A block with no text after it leaves the artist open, so this entry is matched by its title
    // alone.
    const CExcludeTags jingle = Stored<CExcludeTags>("<CR>", "Jingle");
    ASSERT_TRUE(set.AddExcludeTag(&jingle));
    const CExcludeTags noise = Stored<CExcludeTags>("<CR>Noise");
    ASSERT_TRUE(set.AddExcludeTag(&noise));
    CBaseWishList<CExcludeTags> entries;
    ASSERT_TRUE(CDBStations().GetExcludeTags(entries));

    CExcludeTagsListDlg dlg;
    dlg.m_entries = &entries;
    dlg.OnInitDialog();
    CExcludeTagsListCtrl* list = dlg.GetTagsList();
    ASSERT_EQ(list->GetColumnCount(), 2);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_NE(RowOf(list, QString()), -1) << "the title-only entry";
    EXPECT_NE(RowOf(list, QStringLiteral("Noise")), -1);

    // The first two answers run into the stored entries Noise and Jingle. The third passes: Hiss
    // does not contain Noise, and Static is not Jingle.
    Script<CExcludeTags>(list, {Stored<CExcludeTags>("<CR>White Noise"), Stored<CExcludeTags>("<CR>Hiss", "Jingle"),
                                Stored<CExcludeTags>("<CR>Hiss", "Static")});
    dlg.GetButton(CBaseListDlg::kNewId)->click(); // "Noise" already excludes the artist White Noise
    EXPECT_EQ(m_boxes->m_texts.size(), 1);
    list->NewEntry(); // the title-only entry already excludes Jingle by any artist
    EXPECT_EQ(m_boxes->m_texts.size(), 2);
    list->NewEntry();
    Select(list, QStringLiteral("Noise"));
    list->DeleteSelected();
    dlg.accept();

    CBaseWishList<CExcludeTags> stored;
    ASSERT_TRUE(CDBStations().GetExcludeTags(stored));
    // Two entries stored, one added and Noise deleted leaves two. Jingle keeps its place and the
    // new entry follows it.
    ASSERT_EQ(stored.GetSize(), 2);
    EXPECT_EQ(stored.GetAt(0)->m_songTitle, QStringLiteral("Jingle"));
    EXPECT_EQ(stored.GetAt(1)->m_artist, QStringLiteral("<CR>Hiss"));
    EXPECT_EQ(stored.GetAt(1)->m_songTitle, QStringLiteral("Static"));
}

TEST_F(WishListDlg, ASongOfferedForAListIsStoredOnceFromItsDialog)
{
    // The entry dialog is confirmed as it opens, with the song's texts as given.
    const auto confirmNextDialog = [] {
        // The timer fires once the dialog runs its own event loop inside the call under test, so
        // it has to be set before that call. It works for one dialog only, which is why it is set
        // again each time.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                static_cast<QDialog*>(modal)->accept();
        });
    };
    confirmNextDialog();
    // The artist is given without a block and is stored with the dialog's default letters <CR>.
    // The quotes in the title must come back from the database unchanged.
    EXPECT_TRUE(scheduling::AddSongToWishList(nullptr, QStringLiteral("Air"), QStringLiteral("La \"Femme\"")));
    confirmNextDialog();
    EXPECT_FALSE(scheduling::AddSongToWishList(nullptr, QStringLiteral("Air"), QStringLiteral("La \"Femme\"")));
    EXPECT_EQ(m_boxes->m_texts.size(), 1) << "the second offer finds the first";
    EXPECT_EQ(WishArtists(), QStringList{QStringLiteral("<CR>Air|La \"Femme\"")});

    confirmNextDialog();
    EXPECT_TRUE(scheduling::AddSongToExcludeList(nullptr, QStringLiteral("Noise"), QString()));
    confirmNextDialog();
    // Noise was stored without a title, so it covers White Noise with any title, Hiss included.
    EXPECT_FALSE(scheduling::AddSongToExcludeList(nullptr, QStringLiteral("White Noise"), QStringLiteral("Hiss")))
        << "already excluded by the entry Noise";
    CBaseWishList<CExcludeTags> stored;
    ASSERT_TRUE(CDBStations().GetExcludeTags(stored));
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored.GetAt(0)->m_artist, QStringLiteral("<CR>Noise"));
}
