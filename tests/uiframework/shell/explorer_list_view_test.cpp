// The explorer list view on its own, on real folders: the browser answers its hosted view gets, the default view
// settings, a filter of two patterns, and Up from "/" to Computer and the desktop.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "tests/support/event_loop.h"
#include "uiframework/shell/ie_shell_explorer_list_view.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_item_model.h"
#include "uiframework/ui_profile.h"

using namespace shell;
using namespace shellui;

namespace {

class ExplorerListView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        ASSERT_TRUE(m_dir.isValid());
        m_root = QDir::cleanPath(m_dir.path());
        QDir(m_root).mkdir(QStringLiteral("Sub"));
        for (const char* name : {"a.mp3", "b.ogg", "c.txt"}) {
            QFile file(m_root + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_view.resize(600, 400);
        m_view.SetBrowseOnCreate(false);
        m_view.show();
        m_view.Create();
    }

    QStringList Rows()
    {
        QStringList names;
        CShellItemModel* model = m_view.GetModel();
        const QModelIndex root = m_view.GetListWindow()->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    QTemporaryDir m_dir;
    QString m_root;
    CIEShellExplorerListView m_view;
};

} // namespace

TEST_F(ExplorerListView, BrowserAnswersOfTheHostedView)
{
    IShellBrowserImpl* out = nullptr;
    EXPECT_EQ(m_view.QueryInterface(IShellBrowserImpl::EInterface::Other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_view.QueryInterface(IShellBrowserImpl::EInterface::ShellBrowser, nullptr), E_POINTER);
    ASSERT_EQ(m_view.QueryInterface(IShellBrowserImpl::EInterface::CommDlgBrowser, &out), S_OK);
    EXPECT_EQ(out, &m_view);
    EXPECT_EQ(m_view.AddRef(), 2u); // one from QueryInterface
    EXPECT_EQ(m_view.Release(), 1u);
    EXPECT_EQ(m_view.TranslateAcceleratorSB(), E_NOTIMPL);
    EXPECT_EQ(m_view.BrowseObject(CItemIdList(), 0), E_NOTIMPL);
    win::HWND window = nullptr;
    EXPECT_EQ(m_view.GetControlWindow(2, &window), E_NOTIMPL);
    EXPECT_EQ(m_view.GetControlWindow(IShellBrowserImpl::FCW_STATUS, nullptr), E_POINTER);
    win::LRESULT result = 0;
    EXPECT_EQ(m_view.SendControlMsg(IShellBrowserImpl::FCW_STATUS, 0, 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(m_view.SendControlMsg(2, 0, 0, 0, &result), E_NOTIMPL);
    EXPECT_EQ(m_view.GetWindow(&window), S_OK);
    EXPECT_EQ(window, m_view.GetSafeHwnd());
    EXPECT_EQ(m_view.OnStateChange(IShellBrowserImpl::CDBOSC_SELCHANGE), E_NOTIMPL);
    // Nothing selected: no default command.
    ASSERT_TRUE(m_view.BrowseToPath(m_root));
    m_view.GetListWindow()->clearSelection();
    EXPECT_EQ(m_view.OnDefaultCommand(), E_NOTIMPL);
    QString entry;
    EXPECT_EQ(m_view.GetViewStateStream(IShellBrowserImpl::STGM_READ, &entry), S_OK);
    EXPECT_EQ(entry, CIEShellExplorerListView::FolderKey(m_root));
}

// No stored settings and zero defaults: details with flags 4; forced settings of 0 and 0 are not forced; a stored
// mode for the folder wins over the defaults.
TEST_F(ExplorerListView, ViewSettingsOfAFolder)
{
    m_view.SetForcedSettings({0, 0});
    ASSERT_TRUE(m_view.BrowseToPath(m_root));
    EXPECT_EQ(m_view.GetViewMode(), FVM_DETAILS);
    EXPECT_TRUE(qobject_cast<QTreeView*>(m_view.GetListWindow()));
    FOLDERSETTINGS stored;
    EXPECT_FALSE(m_view.LoadFolderSettings(stored));
    ASSERT_TRUE(m_view.SaveFolderSettings({FVM_ICON, 0}));
    m_view.Refresh();
    EXPECT_EQ(m_view.GetViewMode(), FVM_ICON);
    ASSERT_TRUE(m_view.LoadFolderSettings(stored));
    EXPECT_EQ(stored, (FOLDERSETTINGS{FVM_ICON, 0}));
    // Another folder keeps the default.
    ASSERT_TRUE(m_view.BrowseToPath(m_root + QStringLiteral("/Sub")));
    EXPECT_EQ(m_view.GetViewMode(), FVM_DETAILS);
}

// A filter of two patterns lists the folders and the files that match either; "*.*" lists everything.
TEST_F(ExplorerListView, FilterOfTwoPatterns)
{
    m_view.SetFilter(QStringLiteral("*.mp3;*.ogg"));
    ASSERT_TRUE(m_view.BrowseToPath(m_root));
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return Rows() == QStringList({"a.mp3", "b.ogg", "Sub"});
        },
        10000))
        << Rows().join(',').toStdString();
    m_view.SetFilter(QStringLiteral("*.*"));
    m_view.Refresh();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Rows().size() == 4; }, 10000)) << Rows().join(',').toStdString();
}

// Up from "/" shows Computer, then the desktop; Up from the desktop stays.
TEST_F(ExplorerListView, UpFromTheRootReachesComputerAndTheDesktop)
{
    ASSERT_TRUE(m_view.BrowseToPath(QStringLiteral("/")));
    EXPECT_EQ(m_view.GetDisplayPath(), u"/");
    m_view.GoUp();
    EXPECT_EQ(m_view.GetDisplayPath(), u"Computer");
    EXPECT_EQ(m_view.GetItemCount(), -1); // no list operations on Computer
    m_view.GoUp();
    EXPECT_EQ(m_view.GetDisplayPath(), u"Desktop");
    m_view.GoUp();
    EXPECT_EQ(m_view.GetDisplayPath(), u"Desktop");
    EXPECT_FALSE(m_view.BrowseToPath(QStringLiteral("/no/such/folder")));
    EXPECT_EQ(m_view.GetDisplayPath(), u"Desktop");
}
