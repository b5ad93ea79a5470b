#include "uiframework/base_settings_page.h"

#include "uiframework/browser/popup_text.h"
#include "uiframework/widget_ids.h"

CBaseSettingsPage::CBaseSettingsPage(int templateId, QWidget* parent)
    : CSAPrefsSubDlg(templateId, parent)
    , m_tip(std::make_unique<CPopupText>(CPopupText::kKindRichText))
{
}

CBaseSettingsPage::~CBaseSettingsPage() = default;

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
    ApplyLanguage();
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
