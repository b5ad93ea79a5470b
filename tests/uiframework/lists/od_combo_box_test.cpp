// The owner-drawn combo box: its history in the profile, the edit field around the drop-down list, type-ahead and
// Enter reporting.
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

class OdComboBox : public testing::Test
{
protected:
    // Each test its own history name, so the profile of one test never feeds another.
    QString m_name = QStringLiteral("cb") + QUuid::createUuid().toString(QUuid::Id128);
    QString Section() const { return QString::fromLatin1(lists::kComboHistorySectionPrefix) + m_name; }
    QString Stored(const QString& value) const { return CUIProfile::GetProfileString(Section(), value, "<none>"); }

    CUIApp m_app; // the profile is the application's
};

// The texts of all entries from top to bottom, for comparing the whole list at once.
QStringList Entries(const CUIODComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.GetItemText(i);
    return entries;
}

} // namespace

TEST_F(OdComboBox, HistoryComesBackInANewBoxAndStopsAtTheFirstGap)
{
    CUIProfile::WriteProfileString(Section(), "1", "http://one.example/");
    CUIProfile::WriteProfileString(Section(), "2", "http://two.example/");
    // There is no "3", so loading stops after "2" and this value is never read. The nameless value
    // below is not an entry of the list; the save fills it with the text added last.
    CUIProfile::WriteProfileString(Section(), "4", "http://four.example/");
    CUIProfile::WriteProfileString(Section(), "", "http://two.example/");
    {
        CUIODComboBox box;
        box.SetProfileSection(m_name);
        box.LoadHistory(lists::kComboHistoryCount);
        EXPECT_EQ(Entries(box), QStringList({"http://one.example/", "http://two.example/"}));
        box.AddToHistory("http://three.example/", 0, true);
    }
    // The box saved on its way out: the section was rewritten whole, so "4" is gone.
    EXPECT_EQ(Stored("3"), "http://three.example/");
    // A save that only wrote the present entries would leave this old value behind, and a later
    // history of three entries would run straight into it.
    EXPECT_EQ(Stored("4"), "<none>");
    EXPECT_EQ(Stored(""), "http://three.example/");

    CUIODComboBox again;
    again.SetProfileSection(m_name);
    again.LoadHistory(lists::kComboHistoryCount);
    EXPECT_EQ(Entries(again), QStringList({"http://one.example/", "http://two.example/", "http://three.example/"}));
}

TEST_F(OdComboBox, SavingAfterRemovalsLeavesNoStaleValues)
{
    CUIODComboBox box;
    box.SetProfileSection(m_name);
    box.LoadHistory(lists::kComboHistoryCount);
    for (const char* text : {"a", "b", "c", "d", "e"})
        box.AddToHistory(text);
    box.SaveHistory(lists::kComboHistoryCount);
    ASSERT_EQ(Stored("5"), "e");
    // Index 1 is removed three times because the later entries move up: b, c and d go, and a and e
    // remain. The next save must number them 1 and 2 and drop the rest.
    for (int i = 0; i < 3; ++i)
        box.removeItem(1);
    box.SaveHistory(lists::kComboHistoryCount);
    EXPECT_EQ(Stored("1"), "a");
    EXPECT_EQ(Stored("2"), "e");
    for (const char* gone : {"3", "4", "5"})
        EXPECT_EQ(Stored(gone), "<none>") << gone;
}

// Texts that differ only in case are separate entries. Adding one that is already there makes no
// second entry, and the text added last ends up selected, here "jazz" at index 1.
TEST_F(OdComboBox, AddsATextOnlyOnceInTheSameCase)
{
    CUIODComboBox box;
    box.AddToHistory("Jazz");
    box.AddToHistory("Jazz");
    box.AddToHistory("jazz");
    EXPECT_EQ(Entries(box), QStringList({"Jazz", "jazz"}));
    EXPECT_EQ(box.FindString("JAZZ"), -1);
    EXPECT_EQ(box.FindItemText("jazz", 0, true), 1);
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST_F(OdComboBox, WithoutHistoryNameNothingIsStored)
{
    {
        CUIODComboBox box;
        box.LoadHistory(lists::kComboHistoryCount);
        box.AddToHistory("kept nowhere", 0, true);
        // Without a section name the load does not take place, and so neither the added text nor
        // the end of the box may write to the bare prefix.
        EXPECT_FALSE(box.IsHistoryLoaded());
    }
    EXPECT_EQ(CUIProfile::GetProfileString(QString::fromLatin1(lists::kComboHistorySectionPrefix), "1", "<none>"),
              "<none>");
}

TEST_F(OdComboBox, TypeAheadCyclesThroughEntriesOfOneLetter)
{
    CUIODComboBox box;
    for (const char* text : {"Rock", "jazz", "Radio One", "Blues", "rap"})
        box.AddItem(text);
    box.setCurrentIndex(-1);
    // No selection: the first entry is taken and the search starts after it.
    const int expected[] = {2, 4, 0, 2};
    // The entries with r are at 0, 2 and 4, in either case. Starting after 0 the search gives 2
    // and 4, wraps round to 0 and gives 2 again.
    for (int step : expected) {
        EXPECT_EQ(box.OnCharToItem(u'r'), step);
        EXPECT_EQ(box.currentIndex(), step);
    }
    EXPECT_EQ(box.OnCharToItem(u'x'), 2) << "no match keeps the selection";

    box.show();
    box.showPopup();
    // The same search has to work from the open list, where the view gets the key. From entry 2
    // the next one with b is "Blues" at 3.
    QTest::keyClick(box.view(), Qt::Key_B);
    EXPECT_EQ(box.currentIndex(), 3);
    box.hidePopup();
}

TEST_F(OdComboBox, OpeningTheListEmptiesTheEditAndClosingFillsIt)
{
    CUIODComboBox box;
    // A tab separates the columns of an entry. The edit field shows only the first, and
    // GetItemText with a column number picks one out.
    box.AddItem("Classic\tUK");
    box.AddItem("Talk\tUS");
    box.setCurrentIndex(-1);
    box.show();
    box.lineEdit()->setText("typed");
    box.showPopup();
    EXPECT_EQ(box.lineEdit()->text(), "");
    // With no selection there is nothing to fill the edit with, and the typed text does not come
    // back either.
    box.hidePopup();
    EXPECT_EQ(box.lineEdit()->text(), "") << "closed without a selection";

    box.showPopup();
    box.setCurrentIndex(1);
    box.hidePopup();
    EXPECT_EQ(box.lineEdit()->text(), "Talk") << "the chosen entry's first column";
    QString country;
    ASSERT_TRUE(box.GetItemText(1, 1, country));
    EXPECT_EQ(country, "US");
    // An index past the end returns false, so the result has to be checked before the text is
    // used.
    EXPECT_FALSE(box.GetItemText(7, 0, country));
}

TEST_F(OdComboBox, EnterPostsTheControlIdToTheParent)
{
    std::vector<win::Message> received;
    // Keeps only the Enter messages, so that other traffic to the parent does not upset the
    // counts.
    kvtest::CTargetWidget parent([&](const win::Message& msg) {
        if (msg.message == lists::UM_COMBO_ENTER)
            received.push_back(msg);
        return win::LRESULT(0);
    });
    auto* box = new CUIODComboBox(&parent);
    // This id is what the parent receives in wParam to tell which box sent the message.
    SetControlId(box, 1234);
    parent.show();
    box->lineEdit()->setText("http://typed.example/");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // The messages are posted, so the queue must be emptied before an empty vector proves that
    // nothing was sent.
    win::PumpPendingMessages();
    EXPECT_TRUE(received.empty()) << "Enter is reported only when asked for";

    box->SetNotifyParentOnEnter(true);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Checked before pumping: the parent must not be called from inside the key handling, only
    // afterwards through the queue.
    EXPECT_TRUE(received.empty()) << "posted, not sent";
    win::PumpPendingMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wParam, 1234u);
    EXPECT_EQ(received[0].lParam, 0);
}
