// The program's tool bar: labels and tips in the current language and from the presets, the web sites and the
// state of the streams; the pictures by command, the preset pictures of the skin and the web sites' favicons.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/networks.h"
#include "core/settings/app_settings.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bar_main.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/ui_functions.h"

namespace {

class CFakeSource : public IToolBarMainSource
{
public:
    bool IsCurrentStreamRecording() const override { return m_recording; }
    int CountPlayingStreams() const override { return m_playing; }
    int GetPlayingBitrateSum() const override { return m_bitrates; }
    bool IsWebBrowserShown() const override { return m_browserShown; }
    QString GetPresetName(int n) const override { return m_presets.value(n); }

    bool m_recording = false;
    int m_playing = 0;
    int m_bitrates = 0;
    bool m_browserShown = false;
    QMap<int, QString> m_presets;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ToolBarMain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Folders in this test's home: settings no program set up name folders relative to the working directory,
        // which the test processes running side by side share.
        streams::StreamSettings().EnsureFolders();
        ASSERT_TRUE(m_dir.isValid());
        const QString lang = m_dir.filePath("bars.lng");
        WriteFile(lang, "L_TITLE_PRESET|Preset\n"
                        "L_TITLE_UNUSED|Unused\n"
                        "COL_WEBSITE|Web Site\n"
                        "L_TITLE_STOP_RECORDING|Stop &Recording\n"
                        "ID_TEST_RECORD|&Record\n"
                        "ID_TEST_SETTINGS|&Settings...\tCtrl+S|Change the settings\n"
                        "ID_VIEW_BROWSER|Web &Browser\n"
                        "ID_CLOSE_WEB_BROWSER|Close Web Browser\n"
                        "L_TITLE_STREAMS_ACTIVE|%d stations are playing (%d kbps)\n"
                        "L_TITLE_NO_STREAMS_ACTIVE|No station is playing\n");
        ASSERT_GT(GetLangManager().Load(lang), 0);
        GetLangManager().SetCommandKey(toolbars::ID_RECORD, "ID_TEST_RECORD");
        GetLangManager().SetCommandKey(toolbars::ID_SETTINGS, "ID_TEST_SETTINGS");
        CToolBarMain::SetSource(&m_source);
        CAppSettings& settings = streams::StreamSettings();
        settings.SetPresetsShowNames(true);
        settings.SetPresetsTextLen(5);
        settings.GetNetworks().clear();
        settings.GetNetworks().push_back(std::make_unique<CNetwork>("Radio Paradise", "https://example.org/", 1));
        m_bar = std::make_unique<CToolBarMain>();
        m_bar->SetImageSizes({16, 16}, {32, 32});
        m_bar->SetButtonIds({toolbars::ID_RECORD, toolbars::ID_SETTINGS, 0, toolbars::ID_WEB_BROWSER});
        m_bar->SetBitmaps({}, {}, {}, {}, {}, {}, bars::kSmallIcons);
    }
    void TearDown() override { CToolBarMain::SetSource(nullptr); }

    QTemporaryDir m_dir;
    CFakeSource m_source;
    std::unique_ptr<CToolBarMain> m_bar;
};

} // namespace

TEST_F(ToolBarMain, LabelsFollowThePresetsTheSitesAndTheStreams)
{
    m_source.m_presets[3] = "Twelve Chars";
    struct Case
    {
        const char* what;
        int commandId;
        std::function<void()> before;
        QString label;
    };
    CAppSettings& settings = streams::StreamSettings();
    const std::vector<Case> cases = {
        {"a preset name is cut to PresetsTextLen", 2202, [] {}, "Twelv"},
        {"a preset without a station", 2206, [] {}, "P7"},
        {"names off", 2202, [&] { settings.SetPresetsShowNames(false); }, "P3"},
        {"no length limit", 2202,
         [&] {
             settings.SetPresetsShowNames(true);
             settings.SetPresetsTextLen(0);
         },
         "Twelve Chars"},
        {"a web site by its name", 2700, [] {}, "Radio Paradise"},
        {"a place without a site", 2701, [] {}, "Web Site 2"},
        {"no &, nothing after a tab, no ...", toolbars::ID_SETTINGS, [] {}, "Settings"},
        {"record while not recording", toolbars::ID_RECORD, [] {}, "Record"},
        {"record while recording", toolbars::ID_RECORD, [&] { m_source.m_recording = true; }, "Stop Recording"},
        {"browser panel hidden", toolbars::ID_WEB_BROWSER, [] {}, "Web Browser"},
        {"browser panel shown", toolbars::ID_WEB_BROWSER, [&] { m_source.m_browserShown = true; },
         "Close Web Browser"},
        // Without a language text the string resource of the command speaks.
        {"no language text", 32999, [] { SetStringResource(32999, "Tip\nOwn label"); }, "Own label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        EXPECT_EQ(m_bar->GetButtonText(c.commandId), c.label);
    }
}

TEST_F(ToolBarMain, TipsAndTheCustomiseDialogsOwnTexts)
{
    EXPECT_EQ(m_bar->GetTipText(2206), "Preset 7");
    m_source.m_presets[7] = "Jazz FM";
    EXPECT_EQ(m_bar->GetTipText(2206), "Jazz FM");
    EXPECT_EQ(m_bar->GetTipText(2701), "Web Site 2");
    EXPECT_EQ(m_bar->GetTipText(toolbars::ID_CURRENTLY_PLAYING), "No station is playing");
    m_source.m_playing = 2;
    m_source.m_bitrates = 256;
    EXPECT_EQ(m_bar->GetTipText(toolbars::ID_CURRENTLY_PLAYING), "2 stations are playing (256 kbps)");
    EXPECT_EQ(m_bar->GetTipText(toolbars::ID_SETTINGS), "Change the settings");

    // Every preset and web-site button waits in the customise dialog, named as the user knows it there.
    std::vector<int> offered;
    for (const CToolButtonRecord& record : m_bar->GetButtonTable())
        if (!record.initiallyVisible)
            offered.push_back(record.commandId);
    ASSERT_EQ(offered.size(), 20u);
    EXPECT_EQ(offered.front(), 2200);
    EXPECT_EQ(offered.back(), 2709);
    CCustomizeDialog dialog(m_bar.get());
    EXPECT_EQ(m_bar->GetButtonText(2203), "Unused Preset 4");
    EXPECT_EQ(m_bar->GetButtonText(2206), "Jazz FM"); // whole, not cut
    EXPECT_EQ(m_bar->GetButtonText(2702), "Unused Web Site 3");
    dialog.reject();
    EXPECT_EQ(m_bar->GetButtonText(2203), "P4");
}

TEST_F(ToolBarMain, PicturesByCommandFromTheSkinAndTheFavicons)
{
    // Preset 3's picture in the Default skin's small folder, and a favicon for the first site.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The user's own copy of the skin, looked up before the shipped one; the shipped folder is never written.
    const QString skinFolder = GetSkinFolder() + QString::fromUtf16(kDefaultSkinName) + "/16x16/";
    QDir().mkpath(skinFolder);
    ASSERT_TRUE(red.save(skinFolder + "glass_numbers_2.ico", "ICO"));
    CAppSettings& settings = streams::StreamSettings();
    const QString favicons = settings.GetImageFolder(toolbars::kFaviconFolderKind);
    QDir().mkpath(favicons);
    ASSERT_TRUE(red.save(favicons + "paradise.png"));
    settings.GetNetworks().front()->m_favIcon = "paradise.png";
    m_bar->SetIconOptions(bars::kSmallIcons);

    EXPECT_FALSE(m_bar->GetImage(m_bar->GetCommandImage(2202)).isNull());
    EXPECT_TRUE(m_bar->GetImage(m_bar->GetCommandImage(2203)).isNull()); // the skin has no such file
    EXPECT_NE(m_bar->GetCommandImage(2700), m_bar->GetCommandImage(toolbars::ID_WEB_BROWSER));
    EXPECT_FALSE(m_bar->GetImage(m_bar->GetCommandImage(2700)).isNull());
    // A site without a favicon, and a place without a site, show the web-browser picture.
    EXPECT_EQ(m_bar->GetCommandImage(2701), m_bar->GetCommandImage(toolbars::ID_WEB_BROWSER));
    EXPECT_EQ(m_bar->GetCommandImage(32999), -1);
    // The record button's picture follows the recording.
    const int idle = m_bar->GetCommandImage(toolbars::ID_RECORD);
    m_source.m_recording = true;
    EXPECT_NE(m_bar->GetCommandImage(toolbars::ID_RECORD), idle);
    EXPECT_GE(idle, 0);
}
