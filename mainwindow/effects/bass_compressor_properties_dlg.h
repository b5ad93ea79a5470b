// The dynamic boost presets in one dialog: the three fixed ones (low, medium, high) and three custom ones, edited
// one at a time on copies of the settings' presets. Switching presets keeps the edits of the one left; OK copies
// all six back into the settings and saves them; Cancel touches nothing. "Set Default" fills the edits from one
// of the dialog's fixed presets; they are stored only when the preset is left or OK is pressed.
//
// The edits take C-locale numbers within what the compressor effect accepts (kCompressorRanges); a custom preset
// may stay all 0 (not defined). A wrong field is named in a tip and focused, and nothing of that preset is stored
// until it is mended: the preset list stays where it is and OK does not close.
#pragma once

#include <array>
#include <memory>

#include "core/records/bass_compressor.h"
#include "uiframework/base_dlg.h"

class CAppSettings;
class QComboBox;
class QLineEdit;
class QPushButton;

class CBassCompressorPropertiesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 362;
    static constexpr int kPresetListId = 1348;
    static constexpr int kNameEditId = 1503;
    static constexpr std::array<int, 6> kValueEditIds = {1845, 1851, 1854, 1856, 1304, 1321};
    static constexpr int kDefaultsListId = 1504;
    static constexpr int kSetDefaultId = 1506;
    static constexpr int kRefusalTipMs = 4000;

    // `settings`: whose presets are edited (the program's when null).
    explicit CBassCompressorPropertiesDlg(QWidget* parent = nullptr, CAppSettings* settings = nullptr);
    ~CBassCompressorPropertiesDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    void ShowValues(const CBassCompressor* record);
    // Stores the edits into `record`; false (storing nothing, the wrong edit focused) when one is no number or
    // out of range.
    bool ReadEdits(CBassCompressor* record);
    void OnPresetChanged();
    void OnSetDefault();

    QComboBox* GetPresetList() const { return m_presetList; }
    QComboBox* GetDefaultsList() const { return m_defaultsList; }
    QLineEdit* GetValueEdit(int index) const { return m_valueEdits[size_t(index)]; }
    QLineEdit* GetNameEdit() const { return m_nameEdit; }
    // The text of the last refusal, empty when the edits were taken.
    const QString& GetRefusal() const { return m_refusal; }

private:
    CAppSettings* m_settings;
    CBassCompressorLow m_low;
    CBassCompressorMedium m_medium;
    CBassCompressorHigh m_high;
    CBassCompressor m_emptyDefault;
    std::array<std::unique_ptr<CBassCompressor>, 3> m_custom;
    CBassCompressor* m_shown = nullptr;
    int m_shownRow = -1;
    QComboBox* m_presetList = nullptr;
    QComboBox* m_defaultsList = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    std::array<QLineEdit*, 6> m_valueEdits{};
    QString m_refusal;
};
