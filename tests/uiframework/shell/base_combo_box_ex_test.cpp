// The history combo box: its history in the profile, Enter and Delete as a person uses them, the open list's width.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/shell/base_combo_box_ex.h"
#include "uiframework/shell/combo_edit_ex.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

// The section the box uses when InitControl is called without arguments. It has to match the
// control's own default, or the tests would prepare and read the wrong place.
const QString kSection = QStringLiteral("History");

QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// Empties the history section before and after each test. A box saves its history when it is
// destroyed, and the locals of a test body are destroyed before TearDown runs, so what they wrote
// is cleared as well.
class BaseComboBoxEx : public testing::Test
{
protected:
    void SetUp() override { CUIProfile::DeleteProfileSection(kSection); }
    void TearDown() override { CUIProfile::DeleteProfileSection(kSection); }

    // The number is used as given, which lets a test leave gaps. The box itself counts from 1.
    static void Write(int n, const QString& text)
    {
        CUIProfile::WriteProfileString(kSection, QStringLiteral("MRUHistory%1").arg(n), text);
    }
};

} // namespace

TEST_F(BaseComboBoxEx, HistoryIsReadToTheFirstGapAndTheLastTextIsSelected)
{
    Write(1, QStringLiteral("http://one.example/"));
    Write(2, QStringLiteral("http://two.example/"));
    Write(4, QStringLiteral("http://four.example/")); // after the gap: not read
    CUIProfile::WriteProfileString(kSection, QStringLiteral("MRU"), QStringLiteral("http://two.example/"));
    CBaseComboBoxEx box;
    box.InitControl();
    EXPECT_EQ(Items(box), (QStringList{QStringLiteral("http://one.example/"), QStringLiteral("http://two.example/")}));
    // The remembered text is selected only once events run, so the index is waited for instead of
    // being checked right after InitControl.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return box.currentIndex() == 1; }, 2000));
    EXPECT_EQ(box.GetLastText(), QStringLiteral("http://two.example/"));
}

TEST_F(BaseComboBoxEx, SavingReplacesTheSectionWithTheListAndItsSelection)
{
    // A high number on purpose: overwriting entries 1 and 2 would leave it standing, so it goes
    // only if the whole section is replaced.
    Write(7, QStringLiteral("stale"));
    CUIProfile::WriteProfileString(kSection, QStringLiteral("MRU"), QStringLiteral("stale"));
    {
        CBaseComboBoxEx box;
        // Set before InitControl, which would otherwise arrange for the stored text to be
        // selected.
        box.SetSelectLastOnLoad(false);
        box.InitControl();
        box.AddItemText(QStringLiteral("alpha"), 0, false);
        box.AddItemText(QStringLiteral("beta"), 0, false);
        // With nothing selected, the save has to drop the stale MRU text instead of keeping it.
        box.setCurrentIndex(-1);
    } // the history is saved as the box goes
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, QStringLiteral("MRUHistory1")), QStringLiteral("alpha"));
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, QStringLiteral("MRUHistory2")), QStringLiteral("beta"));
    EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("MRUHistory7")).isEmpty());
    EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("MRU")).isEmpty()) << "nothing selected";

    CBaseComboBoxEx again;
    again.InitControl();
    again.setCurrentIndex(1);
    // The limit of 1 applies to the numbered entries only: alpha is kept and beta is cut, yet MRU
    // still takes beta, because that is the selected text.
    again.SaveHistory(1);
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, QStringLiteral("MRUHistory1")), QStringLiteral("alpha"));
    EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("MRUHistory2")).isEmpty());
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, QStringLiteral("MRU")), QStringLiteral("beta"));
}

TEST_F(BaseComboBoxEx, EnterAddsATextOnceAndAnnouncesItEveryTime)
{
    QWidget owner;
    auto* box = new CBaseComboBoxEx(&owner);
    // The id is sent along with textEntered, so a listener can tell which box spoke.
    SetControlId(box, 1234);
    box->InitControl();
    owner.show();
    QStringList heard;
    QObject::connect(box, &CBaseComboBoxEx::textEntered, [&](const QString& text, int id) {
        EXPECT_EQ(id, 1234);
        heard << text;
    });
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    // In the second round the text is already in the list: no item is added, but the signal is
    // sent again, giving one item and two announcements.
    for (int i = 0; i < 2; ++i) {
        edit->setText(QStringLiteral("http://radio.example/live"));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    EXPECT_EQ(Items(*box), QStringList{QStringLiteral("http://radio.example/live")});
    EXPECT_EQ(heard.size(), 2);
    EXPECT_EQ(box->GetEditPart()->GetEnteredText(), QStringLiteral("http://radio.example/live"));
}

TEST_F(BaseComboBoxEx, FindingComparesPlainTextsExactlyAndDataTextsInAnyCase)
{
    CBaseComboBoxEx box;
    box.AddItemText(QStringLiteral("Plain"), 0, false);
    // An item with data is known by its dataText and matched in any case, so FOLDER and folder
    // both find it. The plain item above is matched exactly, and plain does not find Plain.
    CShCMSort record;
    record.text = QStringLiteral("ignored");
    record.data = 7;
    record.dataText = QStringLiteral("Folder");
    // Returns the index of the new item, 1 after the plain one. The same record is then refused
    // with -1 and the list stays as it is.
    EXPECT_EQ(box.InsertItemRecord(record), 1);
    EXPECT_EQ(box.InsertItemRecord(record), -1) << "its text is already there";
    EXPECT_EQ(box.FindItemText(QStringLiteral("Plain")), 0);
    EXPECT_EQ(box.FindItemText(QStringLiteral("plain")), -1);
    EXPECT_EQ(box.FindItemText(QStringLiteral("FOLDER")), 1);
    EXPECT_EQ(box.SelectItemText(QStringLiteral("none")), -1);
    EXPECT_EQ(box.SelectItemText(QStringLiteral("folder")), 1);
    EXPECT_EQ(box.currentIndex(), 1);
    // GetItemTextAt gives back at most kItemTextBuffer - 1 characters, so a text of 5000 comes
    // back cut.
    box.AddItemText(QString(5000, u'x'), 0, false);
    EXPECT_EQ(box.GetItemTextAt(2).size(), CBaseComboBoxEx::kItemTextBuffer - 1);
}

// Delete removes a history entry only from the open list: in the edit part it deletes what is typed.
TEST_F(BaseComboBoxEx, DeleteRemovesAnEntryOfTheOpenListNotWhileTyping)
{
    QWidget owner;
    auto* box = new CBaseComboBoxEx(&owner);
    box->SetSelectLastOnLoad(false);
    box->InitControl();
    box->AddItemText(QStringLiteral("first"), 0, false);
    box->AddItemText(QStringLiteral("second"), 0, false);
    box->setCurrentIndex(0);
    owner.show();

    // With the cursor at the start, Delete takes the f of first. The edit part changes while both
    // list entries stay.
    box->lineEdit()->setCursorPosition(0);
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    // Removal from the list happens through events, so they are run here to make sure that none
    // was on its way.
    kvtest::RunEventsFor(20);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("irst"));

    box->showPopup();
    QAbstractItemView* list = box->view();
    // Marks the second row in the open list only; the box still has the first one selected. Delete
    // must act on the marked row and is therefore sent to the list, not to the edit part.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return box->count() == 1; }, 2000));
    EXPECT_EQ(box->itemText(0), QStringLiteral("first"));
    box->hidePopup();
}

TEST_F(BaseComboBoxEx, TheClipboardKeysActOnTheEditPart)
{
    QWidget owner;
    auto* box = new CBaseComboBoxEx(&owner);
    box->InitControl();
    owner.show();
    QLineEdit* edit = box->lineEdit();
    edit->setText(QStringLiteral("copied text"));
    edit->selectAll();
    // Ctrl+Insert copies and Shift+Insert pastes. The clipboard text is changed in between, so the
    // pasted text cannot be a leftover of the copy.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied text"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("pasted"));
}

TEST_F(BaseComboBoxEx, TheOpenListFitsTheLongestTextUpTo600Pixels)
{
    CBaseComboBoxEx box;
    const int zero = box.fontMetrics().horizontalAdvance(QStringLiteral("0"));
    // Even an empty list gets a width, that of a single zero.
    EXPECT_EQ(box.GetDropDownWidth(), zero);
    box.AddItemText(QStringLiteral("short"), 0, false);
    const int shortWidth = box.GetDropDownWidth();
    // The list needs room beside the text, so more than 50 pixels on top of it are expected. The
    // exact figure depends on the font and style.
    EXPECT_GT(shortWidth, box.fontMetrics().horizontalAdvance(QStringLiteral("short")) + 50);
    // 400 wide letters go far beyond the limit, so the width is the limit itself.
    box.AddItemText(QString(400, u'W'), 0, false);
    EXPECT_EQ(box.GetDropDownWidth(), CBaseComboBoxEx::kMaxDropDownWidth);
}

TEST_F(BaseComboBoxEx, AFileTypeGetsOnePictureAndItsDescription)
{
    CBaseComboBoxEx box;
    box.InitControl();
    QString type;
    // The path does not exist, so picture and description follow from the extension alone.
    // other.mp3 then gets the same index, which shows that a type is entered in the image list
    // once.
    const int first = box.GetFileTypeIcon(QStringLiteral("/nowhere/song.mp3"), &type);
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(box.GetFileTypeIcon(QStringLiteral("other.mp3")), first);
    EXPECT_FALSE(box.GetImageList().at(0).isNull()) << "the address picture";
    QWidget owner;
    auto* shown = new CBaseComboBoxEx(&owner);
    shown->InitControl();
    shown->AddItemText(QStringLiteral("http://radio.example/"), 0, true);
    owner.resize(300, 40);
    shown->resize(300, 28);
    owner.show();
    // Lets the box be laid out and painted before the picture is taken.
    kvtest::RunEventsFor(20);
    owner.grab().save(kvtest::PicturePath(QStringLiteral("base_combo_box_ex.png")));
}
