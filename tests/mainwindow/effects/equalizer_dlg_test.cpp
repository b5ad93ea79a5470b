// The equaliser dialog on two streams of the loopback Icecast server: what it opens with, what slider moves and
// preset choices do to both streams at once, what Cancel gives back and what OK stores in the settings file.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include "audio/streams.h"
#include "mainwindow/effects/equalizer_dlg.h"
#include "mainwindow/effects/equalizer_streams.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"

using namespace paneltest;
using Gains = CStreamEqualizer::CGains;

namespace {

// One gain for each of the ten bands, lowest index first, as the stored name "Rock" must turn out
// on sliders and streams; band 3 is the -5 its label is checked for.
const Gains kRock = {4, 2, -3, -5, -2, 2, 5, 6, 6, 6};

// Adds to the panel fixture a source of open streams for the dialog. The tests compare three views
// of the same gains: the bands on a stream, the dialog's sliders and the value in the settings
// file.
class EqualizerDlg : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_settings.Load();
        m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
        m_settings.SetNetTimeout(5);
        // The dialog is given no streams itself; this callback hands it the panel's. The earlier
        // source is kept to be put back.
        m_previousSource = effects::SetOpenStreamSource([this](CStreams& streams) { Panel().GetStreams(streams); });
    }
    void TearDown() override
    {
        // Put back before the base class tears down, because the callback captures this fixture
        // and asks its panel.
        effects::SetOpenStreamSource(m_previousSource);
        MainPanel::TearDown();
    }

    // The gains the stream's bands carry now; empty without bands.
    static std::optional<Gains> BandGains(CStream* stream)
    {
        // No value means the equaliser is off, which differs from ten zeros: flat bands are still
        // there and can be moved.
        if (!stream->IsEqualizerOn())
            return std::nullopt;
        Gains gains{};
        for (int band = 0; band < CStreamEqualizer::kBands; ++band) {
            audio::ParamEqParams params;
            EXPECT_TRUE(audio::FXGetParameters(stream->GetEqualizer().GetBand(band), &params));
            // The effect holds its gain as a float, so it is rounded to the nearest whole number
            // to compare with the sliders.
            gains[size_t(band)] = int(std::lround(params.fGain));
        }
        return gains;
    }

    static Gains SliderGains(const CEqualizerDlg& dlg)
    {
        Gains gains{};
        for (int band = 0; band < CStreamEqualizer::kBands; ++band)
            gains[size_t(band)] = dlg.GetSlider(band)->value();
        return gains;
    }

    // Loads the file into a new object, so a value that was only set in memory doesn't count as
    // stored.
    QString StoredValue() const
    {
        CAppSettings read;
        read.Load();
        return read.GetEqualizerValues();
    }

    effects::OpenStreamSource m_previousSource;
};

} // namespace

TEST_F(EqualizerDlg, PresetsAndSlidersActOnEveryStreamAndCancelGivesBackTheStoredGains)
{
    ASSERT_TRUE(StartServer());
    // Set before the streams start, since the panel applies the stored preset as it starts them.
    m_settings.SetEqualizerValues(QStringLiteral("Rock"));
    CStream* first = Start(QStringLiteral("201"));
    CStream* second = Start(QStringLiteral("202"));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(BandGains(first), kRock) << "the panel put the stored preset on the stream";

    {
        CEqualizerDlg dlg(nullptr, &m_settings);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetPresetList()->currentText(), QStringLiteral("Rock"));
        EXPECT_TRUE(dlg.GetOnCheck()->isChecked());
        EXPECT_EQ(SliderGains(dlg), kRock);
        EXPECT_EQ(dlg.GetGainLabel(3)->text(), QStringLiteral("-5"));
        dlg.grab().save(kvtest::PicturePath(QStringLiteral("equalizer_dlg.png")));

        dlg.GetPresetList()->setCurrentIndex(dlg.GetPresetList()->findText(QStringLiteral("Bass Booster")));
        const Gains bass = {5, 4, 3, 2, 1, 0, 0, 0, 0, 0};
        EXPECT_EQ(BandGains(first), bass);
        EXPECT_EQ(BandGains(second), bass);

        // "Manual" keeps flat bands, so a slider moved next is heard on both streams at once.
        dlg.GetPresetList()->setCurrentIndex(0);
        // Ten zeros, not an empty result: choosing "Manual" flattens the bands without removing
        // them.
        EXPECT_EQ(BandGains(first), Gains{});
        dlg.GetSlider(7)->setValue(-9);
        EXPECT_EQ(dlg.GetPresetList()->currentIndex(), 0);
        EXPECT_EQ(dlg.GetGainLabel(7)->text(), QStringLiteral("-9"));
        EXPECT_EQ(BandGains(first)->at(7), -9);
        EXPECT_EQ(BandGains(second)->at(7), -9);
        // A slider moved under a preset makes the choice manual.
        dlg.GetPresetList()->setCurrentIndex(dlg.GetPresetList()->findText(QStringLiteral("Pop")));
        dlg.GetSlider(0)->setValue(12);
        EXPECT_EQ(dlg.GetPresetList()->currentIndex(), 0);
        EXPECT_EQ(BandGains(second)->at(0), 12);

        dlg.reject();
    }
    // The last state was manual, with band 0 at 12. Cancel goes back to the stored preset, not to
    // the step before.
    EXPECT_EQ(BandGains(first), kRock);
    EXPECT_EQ(BandGains(second), kRock);
    EXPECT_EQ(m_settings.GetEqualizerValues(), QStringLiteral("Rock"));

    // Switched off, the streams lose their bands; Cancel puts them back.
    {
        CEqualizerDlg dlg(nullptr, &m_settings);
        dlg.OnInitDialog();
        dlg.GetOnCheck()->click();
        EXPECT_FALSE(dlg.GetSlider(0)->isEnabled());
        EXPECT_FALSE(dlg.GetPresetList()->isEnabled());
        // Here the result is empty, as switching off takes the bands away.
        EXPECT_EQ(BandGains(first), std::nullopt);
        dlg.reject();
    }
    EXPECT_EQ(BandGains(second), kRock);
}

TEST_F(EqualizerDlg, OkStoresAPresetNameTenNumbersOrNothing)
{
    // Each case opens the dialog on the stored value, runs edit between OnInitDialog and accept,
    // and compares the file with expected.
    struct Case
    {
        const char* what;
        QString stored;
        std::function<void(CEqualizerDlg&)> edit;
        QString expected;
    };
    const Case cases[] = {
        {"a preset stays a preset", QStringLiteral("Rock"), [](CEqualizerDlg&) {}, QStringLiteral("Rock")},
        {"manual values with a slider moved", QStringLiteral("3,0,0,0,0,0,0,0,0,-3"),
         [](CEqualizerDlg& dlg) {
             EXPECT_EQ(dlg.GetPresetList()->currentIndex(), 0);
             EXPECT_EQ(dlg.GetGainLabel(0)->text(), QStringLiteral("3"));
             EXPECT_EQ(dlg.GetGainLabel(9)->text(), QStringLiteral("-3"));
             // Band 5 is the sixth number, so 3,0,0,0,0,0,0,0,0,-3 is stored as
             // 3,0,0,0,0,7,0,0,0,-3.
             dlg.GetSlider(5)->setValue(7);
         },
         QStringLiteral("3,0,0,0,0,7,0,0,0,-3")},
        {"off stays empty", QString(),
         [](CEqualizerDlg& dlg) {
             EXPECT_FALSE(dlg.GetOnCheck()->isChecked());
             EXPECT_FALSE(dlg.GetSlider(0)->isEnabled());
         },
         QString()},
        {"switched off", QStringLiteral("Pop"), [](CEqualizerDlg& dlg) { dlg.GetOnCheck()->click(); }, QString()},
        {"a name no preset has opens checked, manual and flat", QStringLiteral("Disco"),
         [](CEqualizerDlg& dlg) {
             // An unknown name still counts as switched on because it isn't empty, so OK writes
             // ten zeros and not an empty value.
             EXPECT_TRUE(dlg.GetOnCheck()->isChecked());
             EXPECT_EQ(dlg.GetPresetList()->currentIndex(), 0);
             EXPECT_EQ(dlg.GetSlider(4)->value(), 0);
         },
         QStringLiteral("0,0,0,0,0,0,0,0,0,0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites what the case before left behind. No stream is started in this test, so it
        // covers only what is shown and stored.
        m_settings.SetEqualizerValues(c.stored);
        CEqualizerDlg dlg(nullptr, &m_settings);
        dlg.OnInitDialog();
        c.edit(dlg);
        dlg.accept();
        EXPECT_EQ(StoredValue(), c.expected) << StoredValue().toStdString();
    }
}
