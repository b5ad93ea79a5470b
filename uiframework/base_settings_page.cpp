/*
 * Moves values between a page's controls and a settings object through a list of bindings. A page
 * binds its controls and is attached to the settings before OnInitDialog, which loads the values
 * and then sets the texts. UpdateData runs the same list in both directions, choosing the
 * conversion by the setting's type.
 */
#include "uiframework/base_settings_page.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/text/number_text.h"
#include "uiframework/browser/popup_text.h"
#include "uiframework/file_edit_ctrl.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CBaseSettingsPage::CBaseSettingsPage(int templateId, QWidget* parent)
    : CSAPrefsSubDlg(templateId, parent)
    , m_tip(std::make_unique<CPopupText>(CPopupText::kKindRichText))
{
}

// Defined here because the header only declares CPopupText, and destroying the unique_ptr needs
// the full type.
CBaseSettingsPage::~CBaseSettingsPage() = default;

// Only stores its arguments; the settings object must outlive every later UpdateData call.
void CBaseSettingsPage::AttachToSettingsDialog(QWidget* settingsDialog, CAppSettings* settings, const QString& caption,
                                               int captionControlId)
{
    m_settingsDialog = settingsDialog;
    m_settings = settings;
    m_caption = caption;
    m_captionControlId = captionControlId;
}

bool CBaseSettingsPage::OnInitDialog()
{
    CSAPrefsSubDlg::OnInitDialog();
    UpdateData(false);
    ApplyLanguage();
    // Written after ApplyLanguage, so the caption wins if the page's texts touch the same control.
    if (m_captionControlId != 0) {
        if (QWidget* caption = GetDlgItem(this, m_captionControlId))
            SetControlText(caption, m_caption);
    }
    return true;
}

void CBaseSettingsPage::ShowTipAtCursor(const QString& text, int ms)
{
    m_tip->ShowAtCursor(text, ms);
}

void CBaseSettingsPage::ApplyTexts(std::initializer_list<CPageText> texts)
{
    const CLangManager& lang = GetLangManager();
    for (const CPageText& text : texts)
        SetDlgItemText(lang, this, text.controlId, QString::fromLatin1(text.key), text.colon);
}

// Bindings are kept in the order they are added, so when two controls share a setting, the later
// one decides what is saved.
void CBaseSettingsPage::BindCheck(int controlId, int settingKey)
{
    m_bindings.push_back({controlId, settingKey, true});
}

void CBaseSettingsPage::BindText(int controlId, int settingKey)
{
    m_bindings.push_back({controlId, settingKey, false});
}

bool CBaseSettingsPage::UpdateData(bool saveAndValidate)
{
    // A page that is not attached leaves its controls as they are and still reports success.
    if (!m_settings)
        return true;
    const auto& keys = GetSettingKeys();
    for (const CBinding& binding : m_bindings) {
        const auto key = static_cast<ESetting>(binding.settingKey);
        QWidget* control = GetDlgItem(this, binding.controlId);
        if (binding.check) {
            auto* box = qobject_cast<QAbstractButton*>(control);
            if (!box)
                continue;
            if (saveAndValidate)
                m_settings->SetBool(key, box->isChecked());
            else
                box->setChecked(m_settings->GetBool(key));
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(control);
        // A path control is not a QLineEdit itself, so the edit inside it is used.
        if (auto* pathEdit = qobject_cast<CFileEditCtrl*>(control))
            edit = pathEdit->GetEdit();
        if (!edit)
            continue;
        // The setting key indexes the table directly and must be a valid ESetting value.
        const ESettingType type = keys[std::size_t(key)].m_type;
        if (!saveAndValidate) {
            edit->setText(type == ESettingType::Text ? m_settings->GetText(key) : m_settings->GetValueText(key));
        } else if (type == ESettingType::Text) {
            m_settings->SetText(key, edit->text());
        } else if (type == ESettingType::Int) {
            m_settings->SetInt(key, TextToInt32(edit->text().trimmed()));
        } else {
            // The number is parsed as signed and then cast, so a parsed -1 is stored as
            // 4294967295.
            m_settings->SetUInt(key, std::uint32_t(TextToInt32(edit->text().trimmed())));
        }
    }
    return true;
}
