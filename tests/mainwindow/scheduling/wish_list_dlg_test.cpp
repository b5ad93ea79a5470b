// The wish and exclude entry dialogs and their list dialogs offscreen, over real database files: entries read
// from their blocks, decisions stored only on OK, in order.
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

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

namespace {

// The entry dialog's part: each New or Edit answers with the next prepared entry (none: Cancel).
template <class Base, class Entry>
class CScripted : public Base
{
public:
    std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish*) override
    {
        if (m_answers.empty())
            return nullptr;
        auto next = std::make_unique<Entry>(m_answers.front());
        m_answers.erase(m_answers.begin());
        return next;
    }
    std::vector<Entry> m_answers;
};
using CTestWishListDlg = CScripted<CRecordingWishListDlg, CRecordingWish>;
using CTestExcludeListDlg = CScripted<CExcludeTagsListDlg, CExcludeTags>;

template <class Entry = CRecordingWish>
Entry Stored(const char* artist, const char* title = "")
{
    Entry entry;
    entry.m_artist = QString::fromUtf8(artist);
    entry.m_songTitle = QString::fromUtf8(title);
    return entry;
}

class WishListDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        stations::ResetStationServices();
        const QString stations = QDir::homePath() + QStringLiteral("/radio_stations2.mdb");
        const QString external = QDir::homePath() + QStringLiteral("/external.mdb");
        QFile::remove(stations);
        QFile::remove(external);
        ASSERT_TRUE(CRecordingWishListRecordSet::CreateTable(stations));
        ASSERT_TRUE(CExcludeListRecordSet::CreateTable(external));
        stations::GetStationServices().databaseFile = [stations, external](int index) {
            return index == 0 ? stations : index == 2 ? external : QString();
        };
        m_boxes = std::make_shared<kvtest::CPromptLog>();
        m_previous = SetUserPrompts(m_boxes);
    }
    void TearDown() override
    {
        SetUserPrompts(m_previous);
        stations::ResetStationServices();
    }
    static QStringList WishArtists()
    {
        CBaseWishList<CRecordingWish> list;
        CDBStations().GetRecordingWishes(list);
        QStringList artists;
        for (const auto& wish : list)
            artists << wish->m_artist + u'|' + wish->m_songTitle;
        return artists;
    }
    static void Select(QTreeWidget* list, const QString& artist)
    {
        const QList<QTreeWidgetItem*> found = list->findItems(artist, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << artist.toStdString();
        list->setCurrentItem(found[0]);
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
    EXPECT_EQ(dlg.GetArtistEdit()->text(), QStringLiteral("^The .*"));
    EXPECT_EQ(dlg.GetActionList()->currentIndex(), 2);
    EXPECT_EQ(dlg.GetCompareList()->currentIndex(), 3);

    dlg.GetArtistEdit()->clear();
    dlg.GetTitleEdit()->clear();
    dlg.accept();
    EXPECT_EQ(m_boxes->m_texts.size(), 1) << "both texts empty";
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    dlg.GetArtistEdit()->setText(QStringLiteral("Air"));
    dlg.GetActionList()->setCurrentIndex(0);
    dlg.GetCompareList()->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetWish().m_artist, QStringLiteral("<CR>Air"));
    EXPECT_TRUE(dlg.GetWish().m_songTitle.isEmpty());

    // The exclude dialog hides the action and still stores its letter: record only for a new entry.
    CExcludeTagsDlg exclude;
    exclude.GetEntry().m_spareText = QStringLiteral("Shown Artist");
    exclude.OnInitDialog();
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
    ASSERT_TRUE(CDBStations().GetRecordingWishes(wishes));
    {
        CTestWishListDlg dlg;
        dlg.m_wishes = &wishes;
        dlg.OnInitDialog();
        QTreeWidget* list = dlg.GetList();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        const QTreeWidgetItem* first = list->topLevelItem(0);
        EXPECT_EQ(first->text(CRecordingWishListDlg::ColArtist), QStringLiteral("Air")) << "sorted by artist";
        EXPECT_EQ(first->text(CRecordingWishListDlg::ColAction), CRecordingWishDlg::GetActionTitle(u'R'));
        EXPECT_EQ(first->text(CRecordingWishListDlg::ColCompare), CRecordingWishDlg::GetCompareTitle(u'C'));
        const QTreeWidgetItem* plain = list->topLevelItem(1);
        EXPECT_EQ(plain->text(CRecordingWishListDlg::ColAction), CRecordingWishDlg::GetActionTitle(u'R'))
            << "no block: records";
        EXPECT_EQ(list->topLevelItem(2)->text(CRecordingWishListDlg::ColCompare),
                  CRecordingWishDlg::GetCompareTitle(u'X'));
        dlg.resize(560, 260);
        dlg.grab().save(kvtest::PicturePath(QStringLiteral("recording_wish_list_dlg.png")));
        Select(list, QStringLiteral("Air"));
        dlg.DeleteSelected();
        dlg.reject();
    }
    EXPECT_EQ(WishArtists().size(), 3) << "Cancel stores nothing";

    CTestWishListDlg dlg;
    dlg.m_wishes = &wishes;
    dlg.OnInitDialog();
    QTreeWidget* list = dlg.GetList();
    Select(list, QStringLiteral("Air"));
    dlg.DeleteSelected();

    CRecordingWish edited = Stored("Plain \"Folk\"", "Song");
    edited.m_action = u'A';
    edited.m_id = wishes.GetAt(1)->m_id;
    dlg.m_answers = {edited, Stored("<CR>Plain \"Folk\"", "Song"), Stored("<YR>Moby"), Stored("<CR>Gone")};
    Select(list, QStringLiteral("Plain Folk"));
    dlg.EditEntry();
    EXPECT_EQ(list->currentItem()->text(CRecordingWishListDlg::ColArtist), QStringLiteral("Plain \"Folk\""));
    dlg.NewEntry(); // exactly the edited wish: refused
    EXPECT_EQ(m_boxes->m_texts.size(), 1);
    dlg.NewEntry();
    dlg.NewEntry();
    Select(list, QStringLiteral("Gone"));
    dlg.DeleteSelected(); // added and deleted again: never stored
    EXPECT_EQ(dlg.m_added.size(), 1u);
    dlg.accept();
    EXPECT_EQ(WishArtists(),
              (QStringList{QStringLiteral("<A>Plain \"Folk\"|Song"), QStringLiteral("<XV>^The .*|"),
                           QStringLiteral("<YR>Moby|")}));
}

TEST_F(WishListDlg, ExcludeListRefusesCoveredEntriesAndStoresOnOk)
{
    CExcludeListRecordSet set;
    const CExcludeTags jingle = Stored<CExcludeTags>("<CR>", "Jingle");
    ASSERT_TRUE(set.AddExcludeTag(&jingle));
    const CExcludeTags noise = Stored<CExcludeTags>("<CR>Noise");
    ASSERT_TRUE(set.AddExcludeTag(&noise));
    CBaseWishList<CExcludeTags> entries;
    ASSERT_TRUE(CDBStations().GetExcludeTags(entries));

    CTestExcludeListDlg dlg;
    dlg.m_entries = &entries;
    dlg.OnInitDialog();
    QTreeWidget* list = dlg.GetList();
    ASSERT_EQ(list->columnCount(), 2);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(CExcludeTagsListDlg::ColArtist), QString());
    EXPECT_EQ(list->topLevelItem(1)->text(CExcludeTagsListDlg::ColArtist), QStringLiteral("Noise"));

    dlg.m_answers = {Stored<CExcludeTags>("<CR>White Noise"), Stored<CExcludeTags>("<CR>Hiss", "Jingle")};
    dlg.NewEntry(); // "Noise" already excludes the artist White Noise
    EXPECT_EQ(m_boxes->m_texts.size(), 1);
    dlg.NewEntry();
    Select(list, QStringLiteral("Noise"));
    dlg.DeleteSelected();
    dlg.accept();

    CBaseWishList<CExcludeTags> stored;
    ASSERT_TRUE(CDBStations().GetExcludeTags(stored));
    ASSERT_EQ(stored.GetSize(), 2);
    EXPECT_EQ(stored.GetAt(0)->m_songTitle, QStringLiteral("Jingle"));
    EXPECT_EQ(stored.GetAt(1)->m_artist, QStringLiteral("<CR>Hiss"));
}

TEST_F(WishListDlg, ASongOfferedForAListIsStoredOnceFromItsDialog)
{
    // The entry dialog is confirmed as it opens, with the song's texts as given.
    const auto confirmNextDialog = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                static_cast<QDialog*>(modal)->accept();
        });
    };
    confirmNextDialog();
    EXPECT_TRUE(scheduling::AddSongToWishList(nullptr, QStringLiteral("Air"), QStringLiteral("La \"Femme\"")));
    confirmNextDialog();
    EXPECT_FALSE(scheduling::AddSongToWishList(nullptr, QStringLiteral("Air"), QStringLiteral("La \"Femme\"")));
    EXPECT_EQ(m_boxes->m_texts.size(), 1) << "the second offer finds the first";
    EXPECT_EQ(WishArtists(), QStringList{QStringLiteral("<CR>Air|La \"Femme\"")});

    confirmNextDialog();
    EXPECT_TRUE(scheduling::AddSongToExcludeList(nullptr, QStringLiteral("Noise"), QString()));
    confirmNextDialog();
    EXPECT_FALSE(scheduling::AddSongToExcludeList(nullptr, QStringLiteral("White Noise"), QStringLiteral("Hiss")))
        << "already excluded by the entry Noise";
    CBaseWishList<CExcludeTags> stored;
    ASSERT_TRUE(CDBStations().GetExcludeTags(stored));
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_EQ(stored.GetAt(0)->m_artist, QStringLiteral("<CR>Noise"));
}
