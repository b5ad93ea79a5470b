// The equaliser dialog: ten band sliders of -12 to +12 dB, the presets and an "On" switch. Slider moves and
// preset choices act at once on every open stream (effects::...OnAllStreams); OK stores the choice in the
// setting EqualizerValues (a preset's name, ten numbers, or empty for off) and saves; Cancel gives the streams
// back what the settings hold when the dialog touched them.
//
// "Manual" keeps flat bands on the streams rather than removing them, and checking "On" sends the sliders'
// gains: either way a slider moved afterwards is heard at once instead of only after OK.
#pragma once

#include <array>

#include "audio/stream_equalizer.h"
#include "uiframework/base_dlg.h"

class CAppSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

class CEqualizerDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 316;
    static constexpr int kFirstSliderId = 1381;
    static constexpr int kFirstGainLabelId = 1391;
    static constexpr int kPresetListId = 1380;
    static constexpr int kOnCheckId = 1379;
    static constexpr int kMinGain = -12;
    static constexpr int kMaxGain = 12;
    static constexpr int kManualItem = -1;

    // `settings`: whose EqualizerValues are shown and stored (the program's when null).
    explicit CEqualizerDlg(QWidget* parent = nullptr, CAppSettings* settings = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;
    void reject() override;

    void SetSliders(const CStreamEqualizer::CGains* gains);
    CStreamEqualizer::CGains GetSliderGains() const;
    void EnableControls(bool on);

    QSlider* GetSlider(int band) const { return m_sliders[size_t(band)]; }
    QLabel* GetGainLabel(int band) const { return m_gainLabels[size_t(band)]; }
    QComboBox* GetPresetList() const { return m_presetList; }
    QCheckBox* GetOnCheck() const { return m_onCheck; }

private:
    void OnSwitch();
    void OnVScroll(int band);
    void OnPresetSelected();
    void ShowGain(int band);

    CAppSettings* m_settings;
    std::array<QSlider*, CStreamEqualizer::kBands> m_sliders{};
    std::array<QLabel*, CStreamEqualizer::kBands> m_gainLabels{};
    QComboBox* m_presetList = nullptr;
    QCheckBox* m_onCheck = nullptr;
    bool m_on = false;
    bool m_updating = false;
    bool m_settingSliders = false;
};
