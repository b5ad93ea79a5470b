// The main frame: nine panes in their order, the menu in the language of the moment (switched at run time), the
// accelerator table and the words other starts hand it. Keys and menu items are driven through the running
// program (running_program_test.cpp).
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "kv_source_paths.h"
#include "mainwindow/app_command_line.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "platform/win/window_registry.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/flat_tool_bar.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/controls/translate_dlg.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");
const QString kSecond = QStringLiteral(KV_TEST_DATA_DIR "/mainwindow/deutsch.lng");

class CFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
        m_frame = std::make_unique<CMainFrame>(nullptr);
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->OnFrameCreated();
    }
    void TearDown() override { GetLangManager().Load(kEnglish, false); }

    // The captions of the menu bar's popups, and of the items of popup `index`.
    QStringList MenuCaptions() const
    {
        QStringList captions;
        for (QAction* action : m_frame->GetMenuBar()->actions())
            captions << action->text();
        return captions;
    }
    QString ItemText(int popup, int item) const
    {
        return m_frame->GetMenuBar()->actions().at(popup)->menu()->actions().at(item)->text();
    }

    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(CFrameTest, NinePanesInOrderTheTitleAndTheEnglishMenu)
{
    const CUIStatusBar* bar = m_frame->GetStatusBar();
    ASSERT_EQ(bar->GetIndicatorCount(), 10);
    const std::vector<int> order = {59141, 59149, 59147, 59150, 59146, 59143, 59145, 59142, 59144};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(bar->PaneAtIndex(i + 1)->m_id, order[size_t(i)]) << i;
    EXPECT_EQ(m_frame->GetPaneText(59141), "Rec");
    EXPECT_EQ(m_frame->GetPaneIcons(0), std::vector<int>{frame::kDefaultStatusIcon});
    EXPECT_EQ(m_frame->windowTitle(), "DulvoRadio");
    EXPECT_EQ(MenuCaptions().mid(0, 3), (QStringList{"&File", "&Edit", "&View"}));
    EXPECT_EQ(ItemText(0, 0), "&Add Station...");
    EXPECT_EQ(GetMessageBoxDefaultCaption(3), "DulvoRadio - Error");
    EXPECT_EQ(m_frame->GetMessageString(32790), "Add a new station to the catalogue");
    // A preset without a station (no application, so no presets) has no prompt.
    EXPECT_EQ(m_frame->GetMessageString(2203), "");
}

TEST_F(CFrameTest, TheLanguageSwitchesAtRunTime)
{
    ASSERT_GT(GetLangManager().Load(kSecond, false), 0);
    m_frame->ApplyLanguage();
    EXPECT_EQ(MenuCaptions().first(), "&Datei");
    EXPECT_EQ(MenuCaptions().last(), "&Hilfe");
    EXPECT_EQ(ItemText(0, 0), QString::fromUtf8("Sender &hinzufügen..."));
    // Keys the second file lacks keep the resource's English text.
    EXPECT_EQ(MenuCaptions().at(1), "&Edit");
    EXPECT_EQ(ItemText(0, 1), "&Open...");
    EXPECT_EQ(m_frame->GetPaneText(59141), "Aufn");
    EXPECT_EQ(m_frame->GetPaneText(59144), "Uhr");
    EXPECT_EQ(GetMessageBoxDefaultCaption(3), "DulvoRadio - Fehler");
    EXPECT_EQ(m_frame->GetMessageString(32790), "Einen neuen Sender anlegen");
    // The boost presets' names follow the language.
    EXPECT_EQ(streams::StreamSettings().GetCompressorLow().m_name, "Niedrig");

    // And back: the menu is English again.
    ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
    m_frame->ApplyLanguage();
    EXPECT_EQ(MenuCaptions().first(), "&File");
    EXPECT_EQ(ItemText(0, 0), "&Add Station...");
    EXPECT_EQ(streams::StreamSettings().GetCompressorLow().m_name, "Low");
}

TEST_F(CFrameTest, TheLanguagesMenuListsTheFilesAndSwitchesToThePickedOne)
{
    CAppSettings& settings = streams::StreamSettings();
    settings.EnsureFolders();
    const QString folder = settings.GetLanguagesFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Lower-case file names, as the program ships them: the list raises the first letter, the setting must not.
    ASSERT_TRUE(QFile::copy(kEnglish, folder + "english.lng"));
    ASSERT_TRUE(QFile::copy(kSecond, folder + "deutsch.lng"));
    settings.SetLanguageFile("english.lng");

    // The popup of the View menu whose placeholder is the first languages entry.
    QMenu* languages = nullptr;
    for (QAction* item : m_frame->GetMenuBar()->actions().at(2)->menu()->actions())
        if (item->menu() && !item->menu()->actions().isEmpty() &&
            GetActionCommandId(item->menu()->actions().first()) == frame::ID_LANGUAGE_FIRST)
            languages = item->menu();
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->title(), "&Language");
    emit languages->aboutToShow();
    const auto entries = [&] {
        QStringList texts;
        for (QAction* item : languages->actions())
            texts << (item->isSeparator() ? "-" : QString("%1 %2%3").arg(GetActionCommandId(item)).arg(item->text(),
                                                                        item->isChecked() ? " *" : ""));
        return texts;
    };
    EXPECT_EQ(entries(), (QStringList{"2603 Deutsch", "2604 English *"}));
    // Only while Ctrl is held does the translation tool show.
    m_frame->BuildLanguageMenu(languages, true);
    EXPECT_EQ(entries(), (QStringList{"2603 Deutsch", "2604 English *", "-", "32893 Create Language File..."}));

    m_frame->OnCmdMsg(2603);
    EXPECT_EQ(settings.GetLanguageFile(), "deutsch.lng");
    EXPECT_EQ(MenuCaptions().first(), "&Datei");
    m_frame->BuildLanguageMenu(languages, false);
    EXPECT_EQ(entries(), (QStringList{"2603 Deutsch *", "2604 English"}));
    // An entry past the list changes nothing.
    m_frame->OnCmdMsg(2690);
    EXPECT_EQ(settings.GetLanguageFile(), "deutsch.lng");
    EXPECT_EQ(MenuCaptions().first(), "&Datei");

    m_frame->OnCmdMsg(2604);
    EXPECT_EQ(settings.GetLanguageFile(), "english.lng");
    EXPECT_EQ(MenuCaptions().first(), "&File");

    // The translation tool drafts into the Partial folder of the user's Languages folder.
    QString path;
    kvtest::OnModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<CTranslateDlg*>(modal))
            path = dialog->m_path;
        modal->close();
    });
    m_frame->OnCmdMsg(frame::ID_CREATE_LANGUAGE_FILE);
    EXPECT_EQ(path, folder + "Partial/");
}

TEST_F(CFrameTest, TheMainToolBarShowsInTheFrame)
{
    m_frame->show();
    CToolBarEx* toolbar = m_frame->GetMainToolBar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(toolbar->parentWidget(), m_frame.get());
    EXPECT_FALSE(toolbar->GetShownIds().empty());
    EXPECT_GT(toolbar->height(), 0);
    m_frame->grab().save(kvtest::PicturePath("main_frame_tool_bar.png"));
}

TEST_F(CFrameTest, TheMainToolBarGetsItsDropDownsAndLosesButtonsOfDeletedPresets)
{
    auto* toolbar = qobject_cast<CFlatToolBar*>(m_frame->GetMainToolBar());
    ASSERT_NE(toolbar, nullptr);
    // Random station and favourites open their menus; dynamic boost is trimmed from the bar, so it has none.
    EXPECT_EQ(toolbar->GetDropDownMenuId(32849), 175);
    EXPECT_EQ(toolbar->GetDropDownMenuId(32782), 243);
    EXPECT_EQ(toolbar->GetDropDownMenuId(32808), 0);

    // No application, so no preset has a station: each preset button goes, the others stay in order.
    CToolBarEx* bar = m_frame->GetMainToolBar();
    bar->SetShownButtons({{2203}, {32849}, {0}, {2210}, {2205}, {32782}});
    m_frame->RemoveMissingPresetButtons();
    EXPECT_EQ(bar->GetShownIds(), (std::vector<int>{32849, 0, 32782}));
}

TEST(MainFrame, VolumeKeysNeedExactlyOneOfShiftAndCtrl)
{
    struct CCase
    {
        Qt::KeyboardModifiers modifiers;
        int key;
        bool taken;
        win::UINT message;
        win::WPARAM wParam;
    };
    const CCase cases[] = {
        {Qt::ControlModifier, Qt::Key_Left, true, PanelMsg::UM_VOLUME_DOWN, 1},
        {Qt::ShiftModifier, Qt::Key_Right, true, PanelMsg::UM_VOLUME_UP, 0},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left, false, 0, 0},
        {Qt::NoModifier, Qt::Key_Left, false, 0, 0},
        {Qt::ControlModifier, Qt::Key_Up, false, 0, 0},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(int(test.modifiers) + test.key);
        win::UINT message = 0;
        win::WPARAM wParam = 0;
        EXPECT_EQ(CMainFrame::VolumeKeyMessage(test.modifiers, test.key, message, wParam), test.taken);
        if (test.taken) {
            EXPECT_EQ(message, test.message);
            EXPECT_EQ(wParam, test.wParam);
        }
    }
}

TEST_F(CFrameTest, CopyDataArgumentsAreReadOnlyAsText)
{
    const auto send = [&](std::uintptr_t kind, const QByteArray& bytes) {
        win::COPYDATASTRUCT cds;
        cds.dwData = kind;
        cds.cbData = win::DWORD(bytes.size());
        cds.lpData = bytes.constData();
        return win::SendMessage(m_frame->GetSafeHwnd(), win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
    };
    const QString word = QStringLiteral("StationID=1A2B3C4D");
    QByteArray wide(reinterpret_cast<const char*>(word.utf16()), (word.size() + 1) * 2);
    EXPECT_EQ(send(frame::kCopyDataArgument, wide), 0);
    // Another kind, or a block that is no text of its own size, is not an argument.
    EXPECT_EQ(send(7, wide), 0);
    EXPECT_EQ(send(frame::kCopyDataArgument, wide.left(wide.size() - 1)), 0);
    EXPECT_EQ(m_frame->GetReceivedArguments(), QStringList{word});
    EXPECT_EQ(m_frame->GetCommandLine().GetPending().m_stationID, "1A2B3C4D");
    EXPECT_EQ(win::SendMessage(m_frame->GetSafeHwnd(), frame::UM_CLEAR_FAVORITE_FOLDERS, 0, 0), 1);
}
