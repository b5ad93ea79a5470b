// The Winamp plug-ins under the navigation tree in the running program: a click on a DSP plug-in's node gives it to
// the playing stream, a click on a visualisation plug-in's node (under its own node beside the DSP one) shows it on
// that stream, and each node's Configure opens the plug-in's own configuration.
#include <dlfcn.h>

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/settings/app_folders.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/vis_window.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"
#include "tests/support/running_program.h"

namespace {

QString PluginPath(const char* name)
{
    return GetUserDataFolder() + QStringLiteral("Plugins/") + QLatin1String(name);
}

// How often the plug-in's configuration was opened, asked of the library the program loaded.
int Configs(const char* file, const char* function)
{
    void* library = dlopen(QFile::encodeName(PluginPath(file)).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return -1;
    const int count = reinterpret_cast<int (*)()>(dlsym(library, function))();
    dlclose(library);
    return count;
}

HTREEITEM Child(CGenreTreeCtrl& tree, HTREEITEM parent, const QString& text)
{
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == text)
            return child;
    return nullptr;
}

// The node opened as a person opens it, then its child of that label once it is there.
HTREEITEM OpenChild(CGenreTreeCtrl& tree, HTREEITEM parent, const QString& text)
{
    tree.Expand(parent, tree::TVE_EXPAND);
    HTREEITEM child = nullptr;
    kvtest::RunEventsUntil([&] { return (child = Child(tree, parent, text)) != nullptr; });
    return child;
}

void Click(CGenreTreeCtrl& tree, HTREEITEM item, Qt::MouseButton button)
{
    tree.scrollTo(tree.Model().IndexOf(item));
    QTest::mouseClick(tree.viewport(), button, {}, tree.GetItemRect(item).center());
}

} // namespace

TEST(PluginsTree, AClickGivesThePlayingStreamTheDspOrTheVisualisationAndConfigureOpensItsOwn)
{
    QDir().mkpath(PluginPath(""));
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/");
    for (const char* name : {"dsp_halve.so", "vis_bars.so"})
        ASSERT_TRUE(QFile::copy(built + QLatin1String(name), PluginPath(name))) << name;
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(2, 30));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    effects::CPluginHost* host = program.App().GetPluginHost();
    ASSERT_NE(host, nullptr);

    CGenreTreeCtrl& tree = *program.Panel()->GetGenreTree();
    const HTREEITEM plugins = tree.GetFixedNode(navtree::kKindWinampPlugins);
    const HTREEITEM dspNode = OpenChild(tree, plugins, QString::fromLatin1(navtree::kDspNodeText));
    const HTREEITEM visNode = OpenChild(tree, plugins, QString::fromLatin1(navtree::kVisNodeText));
    ASSERT_TRUE(dspNode && visNode);
    const HTREEITEM dsp = OpenChild(tree, dspNode, QStringLiteral("dsp_halve"));
    const HTREEITEM vis = OpenChild(tree, visNode, QStringLiteral("vis_bars"));
    ASSERT_TRUE(dsp && vis);
    EXPECT_EQ(Child(tree, visNode, QStringLiteral("dsp_halve")), nullptr) << "each kind lists only its own";

    const auto pluginPane = [&] {
        const std::vector<int> icons = program.Frame()->GetPaneIcons(app::kPanePlugin);
        return std::find(icons.begin(), icons.end(), app::kIconPlugin) != icons.end();
    };
    EXPECT_FALSE(pluginPane());
    Click(tree, dsp, Qt::LeftButton);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetDspPlugin() != nullptr; }))
        << host->GetError().toStdString();
    EXPECT_EQ(host->GetDspPlugin()->GetPath(), PluginPath("dsp_halve.so"));
    EXPECT_TRUE(pluginPane());

    Click(tree, vis, Qt::LeftButton);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetVisPlugin() != nullptr; }))
        << host->GetError().toStdString();
    ASSERT_NE(host->GetVisWindow(), nullptr);
    EXPECT_TRUE(host->GetVisWindow()->isVisible());
    EXPECT_NE(stream->GetDspPlugin(), nullptr) << "the DSP stays";

    // Configure in each node's menu reaches its own plug-in.
    const std::pair<HTREEITEM, std::pair<const char*, const char*>> configured[] = {
        {dsp, {"dsp_halve.so", "kvtest_dsp_configs"}}, {vis, {"vis_bars.so", "kvtest_vis_configs"}}};
    for (const auto& [node, plugin] : configured) {
        SCOPED_TRACE(plugin.first);
        const int before = Configs(plugin.first, plugin.second);
        ASSERT_GE(before, 0);
        kvtest::CRunningProgram::ChooseInNextMenu(navtree::ID_PLUGIN_CONFIGURE);
        Click(tree, node, Qt::RightButton);
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Configs(plugin.first, plugin.second) == before + 1; }));
    }

    // Stop in the DSP's menu takes it off the stream.
    kvtest::CRunningProgram::ChooseInNextMenu(navtree::ID_PLUGIN_CLOSE);
    Click(tree, dsp, Qt::RightButton);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return host->GetDspPlugin() == nullptr; }));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetDspPlugin() == nullptr; }));
}
