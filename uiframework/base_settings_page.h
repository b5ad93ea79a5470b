// The base of every page of the settings dialog: the page edits the settings dialog's working copy of the
// settings (copied back to the application's settings only when the person confirms), applies its language texts
// when it opens, writes its caption into its caption control, and has a tip window at the cursor.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "uiframework/sa_prefs_sub_dlg.h"

class CAppSettings;
class CPopupText;
class QWidget;

// The page captions the settings dialog hands each page, in page order: the language key of the caption (the
// Last.fm page's caption is the fixed text "LastFM", not a key) and the page's caption control (0xFFFF: none).
struct CSettingsPageCaption
{
    const char* key;
    bool fixedText;
    int captionControlId;
};
inline constexpr CSettingsPageCaption kSettingsPageCaptions[] = {
    {"SETTINGS_GENERAL", false, 1300}, {"SETTINGS_GENERAL_SHOW", false, 1298},
    {"SETTINGS_NETWORK", false, 1476}, {"SETTINGS_RECORDING", false, 1477},
    {"SETTINGS_TAGS", false, 1478},    {"SETTINGS_ENCODERS", false, 1479},
    {"SETTINGS_HOTKEYS", false, 1480}, {"SETTINGS_MUSIC_FILES", false, 1543},
    {"SETTINGS_TV", false, 1481},      {"LastFM", true, 0xFFFF},
};

class CBaseSettingsPage : public CSAPrefsSubDlg
{
    Q_OBJECT
public:
    explicit CBaseSettingsPage(int templateId, QWidget* parent = nullptr);
    ~CBaseSettingsPage() override;

    // Called by the settings dialog for each page: the dialog (not owned), its working copy of the settings (not
    // owned), the page's translated caption and its caption control (0: the page has none).
    void AttachToSettingsDialog(QWidget* settingsDialog, CAppSettings* settings, const QString& caption,
                                int captionControlId);

    // The base's step: the values into the controls, the language texts, the caption.
    bool OnInitDialog() override;
    virtual void ApplyLanguage() = 0;
    void ShowTipAtCursor(const QString& text, int ms);
    // The bound check boxes and edits from (or, with `saveAndValidate`, into) the settings copy.
    bool UpdateData(bool saveAndValidate) override;

    // A control the data exchange carries, and its setting (a check box's state or an edit's text).
    struct CBinding
    {
        int controlId;
        int settingKey;
        bool check;
    };
    const std::vector<CBinding>& GetBindings() const { return m_bindings; }

    QWidget* GetSettingsDialog() const { return m_settingsDialog; }
    CAppSettings* GetSettings() const { return m_settings; }
    const QString& GetCaption() const { return m_caption; }
    int GetCaptionControlId() const { return m_captionControlId; }

protected:
    // A language text of the page: the control, its key and whether ":" follows the text.
    struct CPageText
    {
        int controlId;
        const char* key;
        bool colon;
    };
    void ApplyTexts(std::initializer_list<CPageText> texts);
    // Plain settings (keys of core/settings/app_settings_keys.h) the data exchange carries: a check box's state,
    // or an edit's text (a number setting as its decimal text; a text that is no number stores 0).
    void BindCheck(int controlId, int settingKey);
    void BindText(int controlId, int settingKey);

private:
    std::unique_ptr<CPopupText> m_tip;
    std::vector<CBinding> m_bindings;
    QWidget* m_settingsDialog = nullptr;
    CAppSettings* m_settings = nullptr;
    QString m_caption;
    int m_captionControlId = 0;
};
