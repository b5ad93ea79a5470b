// The dynamic boost presets dialog on a settings object of its own: the six presets, edits kept across switches,
// the defaults, what OK stores in the settings file and what a wrong number does.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "tests/uiframework/ui_test_helpers.h"

namespace {

using Dlg = CBassCompressorPropertiesDlg;

// Each test opens the dialog without a parent window on the fixture's own settings object, calls
// OnInitDialog by hand and drives the controls directly, so no event loop is run. Edits stay in
// the dialog while presets are switched and reach the settings only through accept, which the
// first test proves by reading the file back with a second settings object.
class BassCompressorDlg : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loaded once for the suite; the tests compare against English words such as Ratio and
        // Release.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }
    void SetUp() override { m_settings.Load(); }

    // The six fields in edit order: 0 is the gain, 1 the attack, 2 the release, 3 the threshold
    // and 4 the ratio. The tests join them into one string, so a single comparison covers values,
    // order and number format.
    static QStringList EditTexts(const Dlg& dlg)
    {
        QStringList texts;
        for (int i = 0; i < 6; ++i)
            texts << dlg.GetValueEdit(i)->text();
        return texts;
    }

    CAppSettings m_settings;
};

} // namespace

TEST_F(BassCompressorDlg, EditsSurviveSwitchingAndOkStoresAllSixPresets)
{
    Dlg dlg(nullptr, &m_settings);
    dlg.OnInitDialog();
    QComboBox* list = dlg.GetPresetList();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Low"));
    EXPECT_EQ(list->itemText(3), QStringLiteral("Custom1"));
    EXPECT_EQ(list->itemText(5), QStringLiteral("Custom3"));
    EXPECT_EQ(dlg.GetDefaultsList()->count(), 3);
    EXPECT_EQ(EditTexts(dlg).join(u' '), QStringLiteral("2.000000 2.200000 800.000000 -16.000000 4.000000 4.000000"));
    EXPECT_FALSE(dlg.GetNameEdit()->isEnabled()) << "a fixed preset keeps its name";
    dlg.grab().save(kvtest::PicturePath(QStringLiteral("bass_compressor_properties_dlg.png")));

    // Entries 0 to 2 are the fixed presets and 3 to 5 the custom ones, so entry 2 is the high
    // preset and entry 4 is GetCustomCompressor(1).
    list->setCurrentIndex(2);
    dlg.GetValueEdit(0)->setText(QStringLiteral("7.5"));
    list->setCurrentIndex(4);
    EXPECT_TRUE(dlg.GetNameEdit()->isEnabled());
    EXPECT_EQ(dlg.GetNameEdit()->text(), QStringLiteral("Custom2"));
    dlg.GetNameEdit()->setText(QStringLiteral("Night"));
    // A custom preset starts all 0 (not defined); an attack of 0 is refused once it is defined, so it starts
    // from the medium preset.
    dlg.GetDefaultsList()->setCurrentIndex(1);
    dlg.OnSetDefault();
    dlg.GetValueEdit(4)->setText(QStringLiteral("3"));
    dlg.GetValueEdit(2)->setText(QStringLiteral("100"));
    list->setCurrentIndex(2);
    // The typed 7.5 comes back with six decimals, because the dialog kept it as a number and wrote
    // it out again, not as the text that was typed.
    EXPECT_EQ(dlg.GetValueEdit(0)->text(), QStringLiteral("7.500000"));
    EXPECT_EQ(list->itemText(4), QStringLiteral("Night"));

    // "Set Default" fills the edits from the chosen fixed preset, names nothing and stores nothing yet.
    dlg.GetDefaultsList()->setCurrentIndex(1);
    dlg.OnSetDefault();
    EXPECT_EQ(dlg.GetValueEdit(0)->text(), QStringLiteral("5.000000"));
    // The settings still hold the high preset's old gain of 10 although the edit shows 5: only
    // accept may change them.
    EXPECT_EQ(m_settings.GetCompressorHigh().m_gain, 10.0f);

    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // A fresh object loads the file, so these checks can't pass on values that merely stayed in
    // m_settings.
    CAppSettings read;
    read.Load();
    // The medium preset's gain of 5 replaced both the stored 10 and the typed 7.5, since Set
    // Default came last.
    EXPECT_EQ(read.GetCompressorHigh().m_gain, 5.0f);
    EXPECT_EQ(read.GetCompressorHigh().m_ratio, 6.0f);
    EXPECT_EQ(read.GetCustomCompressor(1)->m_name, QStringLiteral("Night"));
    // Ratio 3 and release 100 were typed after Set Default, while the gain of 5 is still the
    // medium preset's.
    EXPECT_EQ(read.GetCustomCompressor(1)->m_ratio, 3.0f);
    EXPECT_EQ(read.GetCustomCompressor(1)->m_release, 100.0f);
    EXPECT_EQ(read.GetCustomCompressor(1)->m_gain, 5.0f);
    EXPECT_EQ(read.GetCustomCompressor(0)->m_name, QStringLiteral("Custom1"));
    const std::array<float, 6> untouched = read.GetCustomCompressor(0)->GetParameters();
    EXPECT_EQ(untouched, (std::array<float, 6>{})) << "an untouched custom preset stays all 0";
}

TEST_F(BassCompressorDlg, SetDefaultShowsTheHighPresetInSixDecimals)
{
    Dlg dlg(nullptr, &m_settings);
    dlg.OnInitDialog();
    dlg.GetPresetList()->setCurrentIndex(3);
    dlg.GetNameEdit()->setText(QStringLiteral("Loud"));
    // The defaults list has just the three fixed presets, so index 2 is the high one here, while
    // the preset being edited is the first custom one.
    dlg.GetDefaultsList()->setCurrentIndex(2);
    dlg.OnSetDefault();
    EXPECT_EQ(EditTexts(dlg).join(u' '),
              QStringLiteral("10.000000 1.200000 400.000000 -20.000000 10.000000 2.000000"));
    EXPECT_EQ(dlg.GetNameEdit()->text(), QStringLiteral("Loud"));
}

TEST_F(BassCompressorDlg, AWrongFieldIsNamedAndFocusedAndNothingIsStored)
{
    struct Case
    {
        const char* what;
        int edit;
        const char* text;
        const char* field;
    };
    // The second value is the edit's index, the last the word the refusal must begin with.
    const Case cases[] = {
        {"a ratio below 1", 4, "0.5", "Ratio"},
        {"a release under 50 ms", 2, "10", "Release"},
        {"no number", 0, "loud", "Gain"},
        {"a decimal comma", 1, "1,5", "Attack"},
        {"a threshold above 0 dB", 3, "3", "Threshold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so the wrong text of one can't spoil the next.
        Dlg dlg(nullptr, &m_settings);
        dlg.OnInitDialog();
        dlg.GetValueEdit(c.edit)->setText(QString::fromLatin1(c.text));
        // Leaving a preset checks its fields first; with a wrong one the list goes back to entry
        // 0.
        dlg.GetPresetList()->setCurrentIndex(1);
        EXPECT_EQ(dlg.GetPresetList()->currentIndex(), 0) << "the preset with the wrong field stays shown";
        EXPECT_TRUE(dlg.GetRefusal().startsWith(QString::fromLatin1(c.field))) << dlg.GetRefusal().toStdString();
        EXPECT_EQ(dlg.focusWidget(), dlg.GetValueEdit(c.edit));
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // The low preset keeps its ratio of 4 and release of 800, the two values the first two
        // cases tried to replace with 0.5 and 10.
        EXPECT_EQ(m_settings.GetCompressorLow().m_ratio, 4.0f);
        EXPECT_EQ(m_settings.GetCompressorLow().m_release, 800.0f);
        dlg.reject();
    }
}
