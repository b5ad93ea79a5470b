/*
 * Checks progress display, switching between the windows of a view, and modeless dialogs that end
 * by themselves. Progress is driven by plain calls from the working code, so cancel is a flag
 * which that code collects, and waiting messages are delivered from within the dialog's own calls.
 * Small fake windows log the activation messages of the view, and the modeless test has to run
 * events before a closed dialog clears its owner's pointer.
 */
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/dialog_view.h"
#include "uiframework/progress_dlg.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_modeless_dialog.h"

TEST(ProgressDlg, CancelIsAFlagTakenOnce)
{
    CProgressDlg dlg;
    EXPECT_FALSE(dlg.SetStatusText("before")); // no window yet
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    EXPECT_EQ(dlg.windowTitle(), "Current Progress");
    EXPECT_TRUE(dlg.SetStatusText("Downloading stations..."));
    auto* cancel = dlg.findChild<QPushButton*>();
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Two clicks before the flag is taken make one request: the first TakeCancelRequest returns
    // true and clears it, the second returns false.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible()); // the window stays
    EXPECT_TRUE(dlg.TakeCancelRequest());
    EXPECT_FALSE(dlg.TakeCancelRequest());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.TakeCancelRequest());
}

TEST(ProgressDlg, RangesBeyondSixteenBitsAndMessagesFlowWhileWorking)
{
    CProgressDlg dlg("Download");
    dlg.CreateModeless(nullptr);
    dlg.SetProgressRange(0, 5'000'000); // a byte count: no wrap at 65,535
    int delivered = 0;
    win::CFunctionTarget target([&](const win::Message&) -> win::LRESULT { return ++delivered; });
    // The message only waits in the queue, and nothing in the test runs an event loop. A count of
    // 1 after SetProgressPos therefore means that this call delivered it.
    win::PostMessage(target.GetSafeHwnd(), win::WM_APP, 0, 0);
    dlg.SetProgressPos(4'000'000);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(dlg.GetProgressBar()->maximum(), 5'000'000);
    EXPECT_EQ(dlg.GetProgressBar()->value(), 4'000'000);
    dlg.SetStatusText("4,000,000 of 5,000,000 bytes");
    dlg.grab().save(kvtest::PicturePath("progress_dialog.png"));

    CProgressDlg noBar;
    noBar.CreateModeless(nullptr, false);
    EXPECT_TRUE(noBar.GetProgressBar()->isHidden());
}

namespace {

// Writes to a log shared by several panels, so the order of messages across windows can be
// checked. The reply 7 is easily recognised when SwitchView passes it on.
class CPanel : public kvtest::CTargetWidget
{
public:
    explicit CPanel(std::vector<QString>* log, QString name, QWidget* parent)
        : kvtest::CTargetWidget(
              [log, name](const win::Message& m) -> win::LRESULT {
                  if (m.message == ui::UM_VIEW_ACTIVATED)
                      log->push_back(name + " on");
                  if (m.message == ui::UM_VIEW_DEACTIVATED)
                      log->push_back(name + " off");
                  return 7;
              },
              parent)
    {
    }
};

class CView : public QWidget, public CDynamicView
{
};

class CNameDlg : public CUIModelessDialog
{
public:
    using CUIModelessDialog::CUIModelessDialog;
    QLineEdit* m_name = new QLineEdit(this);

protected:
    // An empty name counts as failed validation, which makes OnOK leave the dialog open.
    bool UpdateData(bool) override { return !m_name->text().isEmpty(); }
};

} // namespace

TEST(DynamicView, SwitchesBetweenWindowsAndTellsThem)
{
    // Declared before the view so that it outlives the panels, which hold its address.
    std::vector<QString> log;
    CView view;
    view.resize(300, 200);
    auto* main = new CPanel(&log, "main", &view);
    auto* web = new CPanel(&log, "web", &view);
    main->setGeometry(0, 20, 300, 180);
    web->hide();
    // SwitchView needs to know the current window: it is told off first, and its rectangle, 0, 20,
    // 300 by 180, goes to the new one.
    view.SetShownWindow(main);
    EXPECT_EQ(view.SwitchView(web, &view), 7);
    EXPECT_EQ(log, (std::vector<QString>{"main off", "web on"}));
    EXPECT_EQ(web->geometry(), QRect(0, 20, 300, 180));
    EXPECT_TRUE(main->isHidden());
    log.clear();
    view.SwitchView(web, &view); // the shown one again: nothing
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view.SwitchView(nullptr, &view), 0);
    // Layout fills the given size from the origin, so the offset of 20 is gone. That web is
    // resized shows that the null switch left it as the shown window.
    view.Layout(0, 250, 150);
    EXPECT_EQ(web->geometry(), QRect(0, 0, 250, 150));
}

TEST(DialogView, TheDialogFillsTheView)
{
    CDialogView view;
    view.resize(320, 240);
    ASSERT_TRUE(view.Create());
    view.show();
    EXPECT_EQ(view.GetDialog()->geometry(), QRect(0, 0, 320, 240));
    view.resize(400, 300);
    EXPECT_EQ(view.GetDialog()->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(win::SendMessage(view.GetSafeHwnd(), ui::UM_VIEW_UPDATE, 2, 0), 1);
}

TEST(UIModelessDialog, EndsItselfAndClearsItsOwnersPointer)
{
    CUIModelessDialog* owned = nullptr;
    // The dialog gets the address of the owner's pointer and nulls it when it ends.
    auto* dlg = new CNameDlg(&owned);
    owned = dlg;
    dlg->OnInitDialog();
    dlg->show();
    dlg->OnOK(); // the name is empty: stays open
    EXPECT_EQ(owned, dlg);
    EXPECT_TRUE(dlg->isVisible());
    dlg->m_name->setText("Rock");
    dlg->OnOK();
    // Right after OnOK the dialog is merely hidden. Once the pointer is cleared, dlg must not be
    // used any more.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return owned == nullptr; }));

    auto* second = new CNameDlg(&owned);
    owned = second;
    second->show();
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return owned == nullptr; }));
}
