// The main frame's bars together: the menu bar, the program's main tool bar, nine panes, and the tool bars the user
// names (made by New Toolbar, refused for a name in use, kept through a restart, deleted only on OK).
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/user_toolbars.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_report.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/new_tool_bar_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/tool_bars_dlg.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_constants.h"
#include "uiframework/window_placement.h"

namespace {

constexpr int kMenuId = 4320;

class CBarsFrame : public CMainFrame
{
public:
    CBarsFrame()
        : CMainFrame(nullptr)
    {
        RegisterMenuResource(kMenuId, {CMenuResourceItem(0, "&File", "", {CMenuResourceItem(32801, "&Open", "")})});
        m_menuResourceId = kMenuId;
        m_toolBarButtons = {toolbars::ID_SETTINGS, 0, toolbars::ID_PLAY, toolbars::ID_STOP};
        SetMainToolBar(new CToolBarMain);
    }
};

// Runs the New Toolbar command with `name`; for a name that is taken, the customise dialog never comes, so
// `pick` (run in the customise dialog) may stay unused.
void NewToolbar(CMainFrame& frame, const QString& name, std::function<void(CCustomizeDialog*)> pick = {})
{
    kvtest::OnModal([name, pick](QWidget* modal) {
        auto* dialog = qobject_cast<CNewToolBarDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->GetNameEdit()->setText(name);
        if (pick)
            kvtest::OnModal([pick](QWidget* next) {
                auto* customize = qobject_cast<CCustomizeDialog*>(next);
                ASSERT_NE(customize, nullptr);
                pick(customize);
                customize->accept();
            });
        dialog->accept();
    });
    frame.OnCmdMsg(toolbars::ID_NEW_TOOLBAR);
}

// Adds the available button whose text is `text`.
void AddByText(CCustomizeDialog* dialog, const QString& text)
{
    QListWidget* list = dialog->GetAvailableList();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text) {
            dialog->AddButton(row);
            return;
        }
    ADD_FAILURE() << "not offered: " << text.toStdString();
}

class MainFrameBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString lang = m_dir.filePath("bars.lng");
        QFile file(lang);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("L_TITLE_PRESET|Preset\nL_TITLE_UNUSED|Unused\n");
        file.close();
        GetLangManager().Load(lang);
        m_previousSink = SetSettingsReportSink(
            [this](const QString&, const QString& detail) { m_messages << detail; });
        streams::StreamSettings().SetPresetsShowNames(true);
    }
    void TearDown() override { SetSettingsReportSink(m_previousSink); }

    QTemporaryDir m_dir;
    QStringList m_messages;
    CSettingsReportSink m_previousSink;
};

} // namespace

TEST_F(MainFrameBars, UserToolBarsAreMadeRefusedKeptAndDeletedOnlyOnOk)
{
    {
        CBarsFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        frame.ActivateFrame(SW_SHOW);
        ASSERT_NE(frame.GetMenuBar(), nullptr);
        // The message pane and the frame's nine panes.
        EXPECT_EQ(frame.GetStatusBar()->GetIndicatorCount(), 10);

        NewToolbar(frame, "Links", [](CCustomizeDialog* dialog) {
            AddByText(dialog, "Unused Preset 4");
            dialog->grab().save(kvtest::PicturePath("user_toolbar_customize.png"));
        });
        CToolBarMain* links = frame.FindUserToolBar("Links");
        ASSERT_NE(links, nullptr);
        EXPECT_EQ(frame.GetReBar()->GetBar(toolbars::kFirstUserBandId), links);
        EXPECT_EQ(links->GetShownIds(), std::vector<int>{2203});
        EXPECT_EQ(links->FindCommandAction(2203)->iconText(), "P4");
        EXPECT_TRUE(frame.toolBarBreak(links)); // a row of its own
        EXPECT_EQ(streams::StreamSettings().GetUserToolbars().Find("Links")->m_description, "LinksToolBar");

        // A name in use: the message, and no band.
        NewToolbar(frame, "Links");
        EXPECT_EQ(m_messages, QStringList{"Folder Toolbar 'Links' is already defined"});
        EXPECT_EQ(frame.GetReBar()->GetBar(toolbars::kFirstUserBandId + 1), nullptr);
        // No name: nothing at all.
        NewToolbar(frame, "");
        EXPECT_EQ(m_messages.size(), 1);
        EXPECT_EQ(streams::StreamSettings().GetUserToolbars().GetCount(), 1);

        // A second one whose name sorts first: each must find its own buttons after the restart.
        NewToolbar(frame, "Alpha", [](CCustomizeDialog* dialog) { AddByText(dialog, "Unused Preset 2"); });
        ASSERT_NE(frame.FindUserToolBar("Alpha"), nullptr);

        // Two marked for deletion, then Cancel: both stay.
        kvtest::OnModal([](QWidget* modal) {
            auto* dialog = qobject_cast<CToolBarsDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetList()->count(), 2);
            for (int i = 0; i < 2; ++i) {
                dialog->GetList()->setCurrentRow(0);
                EXPECT_TRUE(dialog->DeleteSelected());
            }
            EXPECT_FALSE(dialog->DeleteSelected()); // nothing left to select
            dialog->reject();
        });
        frame.OnCmdMsg(toolbars::ID_DELETE_TOOLBAR);
        EXPECT_NE(frame.FindUserToolBar("Links"), nullptr);
        EXPECT_NE(frame.FindUserToolBar("Alpha"), nullptr);
        EXPECT_EQ(streams::StreamSettings().GetUserToolbars().GetCount(), 2);

        frame.GetMainToolBar()->SetIconOptions(bars::kLargeIcons);
        frame.GetMainToolBar()->SetTextOptions(bars::kTextRight);
        frame.grab().save(kvtest::PicturePath("main_frame_bars_large_right.png"));
        frame.close();
    }
    CBarsFrame frame;
    frame.LoadFrame();
    frame.ActivateFrame(SW_SHOW);
    ASSERT_NE(frame.FindUserToolBar("Links"), nullptr);
    ASSERT_NE(frame.FindUserToolBar("Alpha"), nullptr);
    EXPECT_EQ(frame.FindUserToolBar("Links")->GetShownIds(), std::vector<int>{2203});
    EXPECT_EQ(frame.FindUserToolBar("Alpha")->GetShownIds(), std::vector<int>{2201});
    EXPECT_EQ(frame.GetMainToolBar()->GetIconOptions(), bars::kLargeIcons);
    EXPECT_EQ(frame.GetMainToolBar()->GetTextOptions(), bars::kTextRight);

    // Deleting with OK takes the band away wherever it sits, and the record with it.
    kvtest::OnModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CToolBarsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        const auto found = dialog->GetList()->findItems("Links", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog->GetList()->setCurrentItem(found.front());
        dialog->DeleteSelected();
        dialog->accept();
    });
    frame.OnCmdMsg(toolbars::ID_DELETE_TOOLBAR);
    EXPECT_EQ(frame.FindUserToolBar("Links"), nullptr);
    EXPECT_EQ(streams::StreamSettings().GetUserToolbars().Find("Links"), nullptr);
    for (QToolBar* band : frame.GetReBar()->GetBands())
        EXPECT_NE(band->windowTitle(), "Links");
    EXPECT_NE(frame.FindUserToolBar("Alpha"), nullptr);
}
