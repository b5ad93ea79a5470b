/*
 * Fills an editable combo box with the countries that the caller's box lacks and hands the chosen
 * or typed name back in m_result. OnInitDialog runs Fill, which leaves out countries already
 * present; accept repeats the same BoxHolds test, because a typed name never went through that
 * filter. The caller's box is only read here, so adding the answer to it is left to the caller,
 * who reads m_result after OK.
 */
#include "mainwindow/stationdlg/country_dlg.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "stations/country_codes_file.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

// A null `countries` falls back to the application's list. Without an application object
// m_countries stays null: Fill then leaves the box empty, and a name can still be typed.
CCountryDlg::CCountryDlg(QComboBox* callerBox, QWidget* parent, COUNTRIES::CCountryCodesFile* countries)
    : CBaseDlg(kTemplateId, parent)
    , m_callerBox(callerBox)
    , m_countries(countries)
{
    if (!m_countries) {
        if (CKvStreamerApp* app = GetKvStreamerApp())
            m_countries = &app->m_countries;
    }
    setWindowTitle(QStringLiteral("New Country"));
    m_label = new QLabel(QStringLiteral("Country:"), this);
    m_country = new CUIODComboBox(this);
    m_country->setEditable(true);
    m_country->InitControl();
    SetControlId(m_label, kLabelId);
    SetControlId(m_country, kCountryId);
    auto* buttons = AddOkCancelButtons();
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_country, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

// Compares whole texts, so "Niger" does not match "Nigeria", while "france" matches "France". An
// empty box gives false.
bool CCountryDlg::BoxHolds(const QComboBox& box, const QString& text)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CCountryDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    Fill();
    return true;
}

void CCountryDlg::Fill()
{
    m_country->ResetContent();
    if (!m_countries)
        return;
    const CLangManager& lang = GetLangManager();
    for (const auto& [key, country] : m_countries->GetCountries()) {
        const QString shown = lang.GetCountryName(key);
        if (m_callerBox && BoxHolds(*m_callerBox, shown))
            continue;
        // The flag is loaded into the shared country record, and only when it was not looked for
        // before.
        if (!country->IsFlagLooked())
            country->LoadFlagIcon();
        // A country without a flag is still listed; -1 stands for no image.
        const int image =
            country->m_icon.isNull() ? -1 : m_country->AddIcon(QIcon(QPixmap::fromImage(country->m_icon)));
        m_country->AddItem(shown, image);
    }
    // A combo box makes its first added item current by itself. Clearing index and text means that
    // OK without a choice finds an empty text instead of the first country.
    m_country->setCurrentIndex(-1);
    m_country->setEditText(QString());
}

// A text whose key is missing from the language keeps the English wording set in the constructor.
void CCountryDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("IDC_STATIC_COUNTRY")))
        m_label->setText(lang.GetString(QStringLiteral("IDC_STATIC_COUNTRY"), true));
    if (lang.HasString(QStringLiteral("IDC_BUTT_NEW_WISH")))
        setWindowTitle(lang.GetString(QStringLiteral("IDC_BUTT_NEW_WISH")));
}

void CCountryDlg::accept()
{
    // A chosen item and a typed name both come back as the box shows them.
    const QString result = m_country->currentText().trimmed();
    // With no name the dialog simply stays open.
    if (result.isEmpty())
        return;
    // For example, " france " typed while the caller's box holds "France" is trimmed to "france"
    // and matches, so the tip appears, the dialog stays open and m_result is not touched.
    if (m_callerBox && BoxHolds(*m_callerBox, result)) {
        ShowTipAtCursor(GetLangManager().GetString(QStringLiteral("L_MESS_DUPLICATE_COUNTRY")), kDuplicateTipMs);
        return;
    }
    m_result = result;
    CBaseDlg::accept();
}
