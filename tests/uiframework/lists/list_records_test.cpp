#include <algorithm>
#include <iterator>

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

#include "uiframework/lists/list_record_heap.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/ui_combo_box_data.h"
#include "uiframework/lists/ui_obj_list.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

TEST(ListRecords, HoldAtMostFiftyCellsInTheSystemColours)
{
    CUIListCtrlData record(60);
    ASSERT_EQ(record.GetColumnCount(), 50);
    for (int c = 0; c < record.GetColumnCount(); ++c) {
        EXPECT_EQ(record.GetTextColor(c), GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(record.GetBackColor(c), GetSysColor(COLOR_WINDOW));
    }
    record.SetTextColor(0x0000FF, 3);
    record.SetBackColor(0x00FF00, -1);
    EXPECT_EQ(record.GetTextColor(3), 0x0000FFu);
    EXPECT_EQ(record.GetBackColor(49), 0x00FF00u);
    record.ResetTextColor(3);
    EXPECT_EQ(record.GetTextColor(3), GetSysColor(COLOR_WINDOWTEXT));

    CUIStrListCtrlData texts(2);
    EXPECT_TRUE(texts.SetText(1, "Jazz", true));
    EXPECT_FALSE(texts.SetText(2, "out of the record"));
    EXPECT_EQ(texts.GetText(1), "Jazz");
    EXPECT_TRUE(texts.GetHideText(1));
    EXPECT_FALSE(texts.GetHideText(0));
}

// A cell's own colour or image must not change its neighbours, and a colour for the whole row reaches every cell,
// before and after any cell had looks of its own.
TEST(ListRecords, CellLooksStayWithTheirCellAndRowColoursReachEveryCell)
{
    CUIListCtrlData record(4);
    record.SetBackColor(0x111111, -1);
    record.SetTextColor(0x222222, -1);
    record.SetBackColor(0x111111, 1); // the row's colour: nothing of the cell's own
    record.SetIcon(2, QIcon(QPixmap(4, 4)));
    record.SetTextColor(0x0000FF, 3);
    const COLORREF back[] = {0x111111, 0x111111, 0x111111, 0x111111};
    const COLORREF text[] = {0x222222, 0x222222, 0x222222, 0x0000FF};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(record.GetBackColor(c), back[c]);
        EXPECT_EQ(record.GetTextColor(c), text[c]);
        EXPECT_EQ(record.HasImage(c), c == 2);
    }
    record.SetTextColor(0x333333, -1);
    record.ResetBackColor(-1);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(record.GetTextColor(c), 0x333333u);
        EXPECT_EQ(record.GetBackColor(c), GetSysColor(COLOR_WINDOW));
    }
    EXPECT_TRUE(record.HasImage(2));
}

// Bold, italic and strike-out are fonts of the cell's own: made from its cell font when it has one (face and size
// kept, the attribute added), else from the list's font given. Bold wins over strike-out.
TEST(ListRecords, OwnFontsAddTheirAttributeToTheCellFont)
{
    QFont listBold("DejaVu Sans");
    listBold.setPixelSize(12);
    listBold.setWeight(QFont::Bold);
    QFont cellFont("DejaVu Serif");
    cellFont.setPixelSize(20);

    CUIListCtrlData record(2);
    record.SetBold(listBold, 0, true);
    EXPECT_EQ(record.GetCellFont(0), listBold);

    record.SetCellFont(1, cellFont);
    record.SetBold(listBold, 1, true);
    record.SetBold(listBold, 1, true);
    const std::optional<QFont> bold = record.GetCellFont(1);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family(), cellFont.family());
    EXPECT_EQ(bold->pixelSize(), 20);
    EXPECT_EQ(bold->weight(), QFont::Bold);

    QFont struck = listBold;
    struck.setWeight(QFont::Normal);
    struck.setStrikeOut(true);
    record.SetStrikeOut(struck, 1, true);
    EXPECT_EQ(record.GetCellFont(1)->weight(), QFont::Bold);
    record.SetBold(listBold, 1, false);
    EXPECT_TRUE(record.GetCellFont(1)->strikeOut());
    EXPECT_EQ(record.GetCellFont(1)->family(), cellFont.family());
    record.SetStrikeOut(struck, 1, false);
    EXPECT_EQ(record.GetCellFont(1), cellFont);

    EXPECT_FALSE(record.HasCellFont(-1));
    record.SetCellFont(-1, cellFont);
    EXPECT_TRUE(record.HasCellFont(-1));
}

TEST(ListRecords, ComboTextPartsSplitAtTabs)
{
    CUIComboBoxData data;
    data.m_text = "Radio One\thttp://one";
    const struct
    {
        int n;
        const char* part;
    } cases[] = {{-1, "Radio One\thttp://one"}, {0, "Radio One"}, {1, "http://one"}, {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(data.GetTextPart(c.n), c.part);
    }
}

namespace {

struct CProbe
{
    explicit CProbe(bool* gone)
        : m_gone(gone)
    {
    }
    ~CProbe() { *m_gone = true; }
    bool* m_gone;
};

} // namespace

TEST(ListRecords, ObjListDeletesTheCallersObjectOnlyWhenTheRecordOwnsIt)
{
    bool ownedGone = false;
    bool borrowedGone = false;
    CProbe borrowed(&borrowedGone);
    {
        CUIObjList list;
        auto owning = std::make_unique<CBaseUIListCtrlData>();
        owning->SetUserData(new CProbe(&ownedGone), true);
        CBaseUIListCtrlData* owningRaw = owning.get();
        auto pointing = std::make_unique<CBaseUIListCtrlData>();
        pointing->SetUserData(&borrowed, false);
        list.Add(std::move(owning));
        list.Add(std::move(pointing));

        EXPECT_TRUE(list.Remove(owningRaw));
        EXPECT_TRUE(ownedGone);
        EXPECT_FALSE(list.Remove(owningRaw));
        EXPECT_EQ(list.GetCount(), 1u);
    }
    EXPECT_FALSE(borrowedGone);
}

// Records deleted later (a list emptied for a fill that follows at once) are out of the list at once and go one
// as each new record comes, in the order they came; the rest when asked. A call with none to take leaves those
// waiting as they are.
TEST(ListRecords, RecordsDeletedLaterGoOneAsEachNewOneComesAndTheRestWhenAsked)
{
    constexpr int kOld = 5;
    bool gone[kOld + 1] = {};
    auto record = [&](int i) {
        auto made = std::make_unique<CBaseUIListCtrlData>();
        made->SetUserData(new CProbe(&gone[i]), true);
        return made;
    };
    auto goneCount = [&] { return int(std::count(std::begin(gone), std::end(gone), true)); };
    {
        CUIObjList list;
        std::vector<CBaseUIListCtrlData*> old;
        for (int i = 0; i < kOld; ++i) {
            old.push_back(record(i).release());
            list.Add(std::unique_ptr<CBaseUIListCtrlData>(old.back()));
        }
        list.DeleteAllLater();
        list.DeleteAllLater();
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_FALSE(list.Contains(old[0]));
        EXPECT_FALSE(list.Remove(old[1]));
        EXPECT_EQ(goneCount(), 0);

        list.Add(record(kOld));
        list.Add(std::make_unique<CBaseUIListCtrlData>());
        EXPECT_TRUE(gone[0] && gone[1]);
        EXPECT_EQ(goneCount(), 2);
        list.DeleteLeft();
        EXPECT_EQ(goneCount(), kOld);
        EXPECT_EQ(list.GetCount(), 2u);
    }
    EXPECT_TRUE(gone[kOld]);
}

// A refill makes its records in the blocks of the records it deleted: each must start as a new record does, and
// each deleted record must still let go of what it owned. Records die through their base class, as a list deletes
// them.
TEST(ListRecords, BlocksGivenBackMakeCleanRecordsAndTheOldOnesLetGo)
{
    CListRecordHeap& heap = CListRecordHeap::Records();
    bool gone = false;
    auto old = CUIStrListCtrlData::Create(3);
    old->SetText(1, "Jazz", true);
    old->SetBackColor(0x123456, -1);
    old->SetTextColor(0x654321, 2);
    old->SetIcon(0, QIcon(QPixmap(4, 4)));
    old->SetToolTip("tip");
    old->SetUserData(new CProbe(&gone), true);
    const void* block = old.get();
    ASSERT_TRUE(heap.IsChunkBlock(block));
    const size_t live = heap.LiveBlocks();
    std::unique_ptr<CBaseUIListCtrlData>(std::move(old)).reset();
    EXPECT_TRUE(gone);
    EXPECT_EQ(heap.LiveBlocks(), live - 1);

    EXPECT_NE(static_cast<const void*>(CUIStrListCtrlData::Create(5).get()), block)
        << "a block of three columns cannot hold five";
    const auto renewed = CUIStrListCtrlData::Create(3);
    EXPECT_EQ(static_cast<const void*>(renewed.get()), block);
    EXPECT_EQ(renewed->GetText(1), QString());
    EXPECT_FALSE(renewed->GetHideText(1));
    EXPECT_EQ(renewed->GetBackColor(2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(renewed->GetTextColor(2), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_FALSE(renewed->HasImage(0));
    EXPECT_EQ(renewed->GetToolTip(), QString());
    EXPECT_EQ(renewed->GetUserData(), nullptr);

    // Records made otherwise hold their own blocks and are deleted as they are.
    bool plainGone = false;
    auto plain = std::make_unique<CUIStrListCtrlData>(3);
    plain->SetUserData(new CProbe(&plainGone), true);
    EXPECT_FALSE(heap.IsChunkBlock(plain.get()));
    std::unique_ptr<CBaseUIListCtrlData>(std::move(plain)).reset();
    EXPECT_TRUE(plainGone);
    EXPECT_EQ(heap.LiveBlocks(), live);
}
