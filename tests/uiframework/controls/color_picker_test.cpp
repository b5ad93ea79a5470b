// The colour picker and its popup: where the keys lead, which cell an opening colour marks, and how each way of
// ending (a key, Escape, a click outside, a cancelled colour dialog) reaches the picker's parent.
#include <QtTest/QTest>
#include <QtWidgets/QColorDialog>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/color_picker.h"
#include "uiframework/controls/color_popup.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/widget_ids.h"

namespace {

// These two boxes lie outside the grid, whose cells run from 0 to 39 in rows of eight. The short
// names keep the key table readable.
constexpr int D = CColorPopup::kDefaultBox;
constexpr int C = CColorPopup::kCustomBox;
// This is the colour of cell 9, so a picker opened with it has neighbours on every side and the
// arrow keys stay in the grid.
const COLORREF kOrange = MakeColorRef(255, 104, 32);

// A dialog that keeps what its picker tells it.
class CPickerDialog
{
public:
    // Creates the parent, the picker and its id, and shows the window, so that a test only has to
    // click the picker. The target records the picker's messages and answers every message with 0.
    CPickerDialog()
        : m_dialog([this](const win::Message& msg) {
            // The test is a range check, so it relies on WM_COLORPICK_CHANGING having the lowest
            // and WM_COLORPICK_CANCELLED the highest number of the picker's messages.
            if (msg.message >= ctl::WM_COLORPICK_CHANGING && msg.message <= ctl::WM_COLORPICK_CANCELLED)
                got.push_back({msg.message, COLORREF(msg.wParam), int(msg.lParam)});
            return win::LRESULT(0);
        })
    {
        m_dialog.resize(200, 100);
        // The parent widget owns the picker and deletes it, so the raw pointer needs no clean-up
        // here.
        picker = new CColorPicker(&m_dialog);
        // The picker passes this id along in lParam, which is why 1105 appears in each expected
        // message.
        SetControlId(picker, 1105);
        picker->setGeometry(10, 10, 80, 24);
        m_dialog.show();
    }

    // The defaulted comparison lets a test check a whole sequence of messages, with their order,
    // in one expectation.
    struct CGot
    {
        win::UINT message;
        COLORREF color;
        int id;
        bool operator==(const CGot&) const = default;
    };
    std::vector<CGot> got;
    CColorPicker* picker = nullptr;

private:
    // Declared last, so it is built after the list and destroyed before it. Messages sent while
    // the window comes up or goes down therefore still find a live list.
    kvtest::CTargetWidget m_dialog;
};

} // namespace

TEST(ColorPopup, KeysLeadFromCellToCell)
{
    // Going right, the ring is cells 0 to 39, then the custom box, then the default box, then cell
    // 0 again, and a box that is absent is skipped. Left runs the other way. Up and Down move by
    // eight: 12 goes up to 4, while 35 + 8 = 43 is past the grid and leads to the custom box, or
    // to the default box if there is no custom one. Other keys leave the cell unchanged.
    const struct {
        int start;
        int key;
        bool hasDefault;
        bool hasCustom;
        int expected;
    } cases[] = {
        {9, Qt::Key_Left, true, true, 8},
        {8, Qt::Key_Left, true, true, 7},   // column 0: the last cell of the row above
        {0, Qt::Key_Left, true, true, D},
        {0, Qt::Key_Left, false, true, C},
        {0, Qt::Key_Left, false, false, 39},
        {D, Qt::Key_Left, true, true, C},
        {D, Qt::Key_Left, true, false, 39},
        {C, Qt::Key_Left, true, true, 39},
        {12, Qt::Key_Up, true, true, 4},
        {4, Qt::Key_Up, true, true, D},
        {4, Qt::Key_Up, false, true, C},
        {D, Qt::Key_Up, true, true, C},
        {C, Qt::Key_Up, true, true, 39},
        {7, Qt::Key_Right, true, true, 8},
        {39, Qt::Key_Right, true, true, C},
        {39, Qt::Key_Right, true, false, D},
        {39, Qt::Key_Right, false, false, 0},
        {D, Qt::Key_Right, true, true, 0},
        {C, Qt::Key_Right, true, true, D},
        {C, Qt::Key_Right, false, true, 0},
        {3, Qt::Key_Down, true, true, 11},
        {35, Qt::Key_Down, true, true, C},
        {35, Qt::Key_Down, true, false, D},
        {D, Qt::Key_Down, true, true, 0},
        {C, Qt::Key_Down, true, true, D},
        {17, Qt::Key_A, true, true, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key << " default " << c.hasDefault << " custom "
                                        << c.hasCustom);
        EXPECT_EQ(CColorPopup::NextCell(c.start, c.key, c.hasDefault, c.hasCustom), c.expected);
    }
}

TEST(ColorPopup, OpeningColourMarksItsCellAndTheNamesAreKept)
{
    EXPECT_EQ(CColorPopup::FindCell(kAutomaticColor, true, true), D);
    EXPECT_EQ(CColorPopup::FindCell(kOrange, true, true), 9);
    // A colour that is not in the grid marks the custom box. Without that box there is nothing to
    // mark, and the answer is kNoCell.
    EXPECT_EQ(CColorPopup::FindCell(MakeColorRef(1, 2, 3), true, true), C);
    EXPECT_EQ(CColorPopup::FindCell(MakeColorRef(1, 2, 3), true, false), CColorPopup::kNoCell);
    // The blank at the end belongs to the stored name and must not be trimmed.
    EXPECT_EQ(CColorPopup::GetColorName(35), QStringLiteral("Pale green "));
    EXPECT_EQ(CColorPopup::GetColorName(9), QStringLiteral("Orange"));
}

TEST(ColorPicker, KeysChooseAndEscapeCancelsWithTheOpeningColour)
{
    CPickerDialog dialog;
    dialog.picker->SetColour(kOrange);
    dialog.picker->click();
    CColorPopup* popup = dialog.picker->GetPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetChosenCell(), 9);
    // Right moves from cell 9 to cell 10, and the picker reports that cell's dark yellow as a
    // change before anything is chosen.
    QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Escape);
    using G = CPickerDialog::CGot;
    const COLORREF darkYellow = MakeColorRef(139, 139, 0);
    // The order matters: the close-up message comes before the cancel message, and both carry the
    // opening colour again, not the dark yellow last marked. The extra parentheses keep the macro
    // from splitting its argument at the commas inside the braces.
    EXPECT_EQ(dialog.got, (std::vector<G>{{ctl::WM_COLORPICK_DROPDOWN, kOrange, 1105},
                                         {ctl::WM_COLORPICK_CHANGING, darkYellow, 1105},
                                         {ctl::WM_COLORPICK_CLOSEUP, kOrange, 1105},
                                         {ctl::WM_COLORPICK_CANCELLED, kOrange, 1105}}));
    EXPECT_EQ(dialog.picker->GetColour(), kOrange);
    EXPECT_FALSE(dialog.picker->IsPopupOpen());

    // The list is emptied so that the second round is judged by its own messages only.
    dialog.got.clear();
    dialog.picker->click();
    // The picker still holds orange after the cancel, so the popup opens at cell 9 again and Down
    // leads to 9 + 8 = 17.
    QTest::keyClick(dialog.picker->GetPopup(), Qt::Key_Down);
    QTest::keyClick(dialog.picker->GetPopup(), Qt::Key_Return);
    ASSERT_FALSE(dialog.got.empty());
    const COLORREF lightOrange = MakeColorRef(255, 173, 91); // the cell below "Orange"
    EXPECT_EQ(dialog.got.back(), (G{ctl::WM_COLORPICK_CHOSEN, lightOrange, 1105}));
    EXPECT_EQ(dialog.picker->GetColour(), lightOrange);
}

TEST(ColorPicker, ClickOutsideAndCancelledColourDialogCancel)
{
    CPickerDialog dialog;
    dialog.picker->SetColour(kAutomaticColor);
    dialog.picker->click();
    // A QPointer turns null when the popup is deleted, so the wait below can watch for that
    // without touching a dead object.
    QPointer<CColorPopup> popup = dialog.picker->GetPopup();
    EXPECT_EQ(popup->GetChosenCell(), D);
    // Hovering another cell first makes the cancel meaningful: the parent must get the automatic
    // colour back and not that of cell 20.
    QTest::mouseMove(popup, popup->GetCellRect(20).center());
    // The point is relative to the popup, so negative coordinates lie outside it and the click
    // counts as a dismissal.
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return popup.isNull(); }));
    ASSERT_FALSE(dialog.got.empty());
    EXPECT_EQ(dialog.got.back().message, ctl::WM_COLORPICK_CANCELLED);
    EXPECT_EQ(dialog.got.back().color, kAutomaticColor);

    dialog.got.clear();
    dialog.picker->click();
    popup = dialog.picker->GetPopup();
    // Marks the custom box directly, so that Return opens the colour dialog instead of choosing a
    // cell.
    popup->ChangeHotCell(C);
    bool dialogShown = false;
    // The handler is registered before the key is sent, because the modal dialog opens during the
    // key press and must be rejected from within it.
    kvtest::OnModal([&](QWidget* modal) {
        dialogShown = qobject_cast<QColorDialog*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_TRUE(dialogShown);
    ASSERT_FALSE(dialog.got.empty());
    // Rejecting the colour dialog cancels the whole choice, so the picker keeps its automatic
    // colour.
    EXPECT_EQ(dialog.got.back().message, ctl::WM_COLORPICK_CANCELLED);
    EXPECT_EQ(dialog.got.back().color, kAutomaticColor);
    EXPECT_EQ(dialog.picker->GetColour(), kAutomaticColor);
}
