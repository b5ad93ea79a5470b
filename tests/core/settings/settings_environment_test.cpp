// No settings test may stop at a modal box: what would be shown is kept for the test that asks.
#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/settings_report.h"
#include "core/system/message_box.h"
#include "kv_source_paths.h"

namespace {

QStringList g_shown;

class CNoBoxes : public testing::Environment
{
    void SetUp() override
    {
        SetMessageBoxSink([](const QString& text, EMessageBoxIcon) {
            g_shown.append(text);
            return 1;
        });
    }
};

const testing::Environment* const g_noBoxes = testing::AddGlobalTestEnvironment(new CNoBoxes);

} // namespace

TEST(SettingsReport, WithoutASinkTheUserSeesTheLanguageTextAndTheDetail)
{
    ASSERT_GT(GetLangManager().Load(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng")), 0);
    g_shown.clear();
    ReportSettingsError("L_MESS_FAILED_SAVE_SETTINGS", "/some/file.xml");
    ASSERT_EQ(g_shown.size(), 1);
    EXPECT_EQ(g_shown.first(), "The settings could not be saved to this file:\n/some/file.xml");
}
