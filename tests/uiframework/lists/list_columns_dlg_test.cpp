/*
 * Checks the dialog that chooses a list's visible columns: what its lines show, what OK applies
 * and stores, and what Cancel leaves alone. The fixture prepares a list of three columns and one
 * row; Choose opens the dialog, acts on its boxes and hands back the lines as they stood before.
 * Results are read from the list and from the profile.
 */
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_profile.h"

using namespace lists;

namespace {

class ColumnsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The name becomes part of the profile path that the tests read, UIODListControl\Chooser.
        m_list.SetProfileSection("Chooser", true);
        kvtest::SetUpList(m_list, {{"Name", 150}, {"bitrate", 70}, {"Genre", 90}}, {600, 300});
        kvtest::FillRows(m_list, {{"Radio One", "128", "Jazz and more jazz, all night long"}});
    }
    // Runs the chooser, lets `act` tick and untick its lines (by heading), then presses OK or Cancel.
    QStringList Choose(const std::function<void(QListWidget*)>& act, bool ok)
    {
        QStringList lines;
        // Must be armed before ShowColumnsDialog, since accept or reject inside it is what ends
        // the dialog. The lambda refers to locals of Choose, so it has to run before Choose
        // returns.
        kvtest::OnModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CLCColumnsDlg*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Columns");
            QListWidget* check = dialog->GetCheckList();
            for (int row = 0; row < check->count(); ++row)
                lines << check->item(row)->text() + (check->item(row)->checkState() == Qt::Checked ? "+" : "-");
            act(check);
            ok ? dialog->accept() : dialog->reject();
        });
        m_list.ShowColumnsDialog();
        return lines;
    }
    static void Set(QListWidget* check, const QString& heading, bool on)
    {
        // The heading must exist in the list: front() has no valid result on an empty one.
        check->findItems(heading, Qt::MatchExactly).front()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Declared before the list, so the application object is created first and destroyed last.
    CUIApp m_app;
    CUIODListCtrl m_list{false};
};

} // namespace

TEST_F(ColumnsDialog, LinesAreSortedByHeadingAndClearingEveryBoxHidesEveryColumn)
{
    const QStringList first = Choose(
        [](QListWidget* check) {
            for (int row = 0; row < check->count(); ++row)
                check->item(row)->setCheckState(Qt::Unchecked);
        },
        true);
    // The lower-case "bitrate" comes last because capitals sort before small letters here.
    EXPECT_EQ(first, (QStringList{"Genre+", "Name+", "bitrate+"}));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(m_list.GetColumnWidth(c), 0);
        EXPECT_TRUE(m_list.IsColumnHidden(c));
    }
    // The default of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(CUIProfile::GetProfileInt("UIODListControl\\Chooser", "ColumnWidths2", -1), 0);
    const QStringList second = Choose([](QListWidget*) {}, false);
    EXPECT_EQ(second, (QStringList{"Genre-", "Name-", "bitrate-"}));
}

// A column ticked again gets an automatic width, which is recorded; columns left ticked keep their width exactly.
TEST_F(ColumnsDialog, ATickedHiddenColumnComesBackAutoSizedAndOthersKeepTheirWidth)
{
    m_list.SetColumnWidth(2, 0);
    m_list.StoreColumnWidths(-1, 0);
    Choose([](QListWidget* check) { Set(check, "Genre", true); }, true);
    const int width = m_list.GetColumnWidth(2);
    // Measures only part of the cell's text, which asks for more than the heading's width without
    // fixing an exact number.
    EXPECT_GT(width, m_list.fontMetrics().horizontalAdvance("Jazz and more jazz"));
    EXPECT_EQ(m_list.GetColumnRecord(2)->m_width, width);
    EXPECT_EQ(m_list.GetColumnWidth(0), 150);
    EXPECT_EQ(m_list.GetColumnWidth(1), 70);

    // A marker: if Cancel stored the widths, the real 70 of this column would replace the 1.
    CUIProfile::WriteProfileInt("UIODListControl\\Chooser", "ColumnWidths1", 1);
    Choose([](QListWidget* check) { Set(check, "Name", false); }, false);
    EXPECT_EQ(m_list.GetColumnWidth(0), 150);
    EXPECT_EQ(CUIProfile::GetProfileInt("UIODListControl\\Chooser", "ColumnWidths1", -1), 1); // nothing saved
}
