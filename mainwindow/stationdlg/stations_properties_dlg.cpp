/*
 * Moves one text between the caller and a single edit box: m_locationText is shown in it by
 * OnInitDialog and written back by accept. The caller therefore has to set m_locationText before
 * the dialog initialises and read it after OK. The constructor's English texts stay wherever the
 * language has no entry.
 */
#include "mainwindow/stationdlg/stations_properties_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "uiframework/widget_ids.h"

CStationsPropertiesDlg::CStationsPropertiesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Radio Stations Properties"));
    m_label = new QLabel(QStringLiteral("Database Location:"), this);
    SetControlId(m_label, kLabelId);
    m_location = new QLineEdit(this);
    SetControlId(m_location, kLocationId);
    auto* buttons = AddOkCancelButtons();
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_location, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(520, height());
}

bool CStationsPropertiesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_location->setText(m_locationText);
    return true;
}

void CStationsPropertiesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("IDC_STATIC_DB_LOC")))
        m_label->setText(lang.GetString(QStringLiteral("IDC_STATIC_DB_LOC"), true));
    if (lang.HasString(QStringLiteral("L_TITLE_STATIONS_PROPERTIES")))
        setWindowTitle(lang.GetString(QStringLiteral("L_TITLE_STATIONS_PROPERTIES")));
}

void CStationsPropertiesDlg::accept()
{
    // Spaces at both ends are dropped, so " D:\Radio " is stored as "D:\Radio"; an empty box is
    // accepted as empty text. Cancel does not come through here and leaves m_locationText as it
    // was.
    m_locationText = m_location->text().trimmed();
    CBaseDlg::accept();
}
