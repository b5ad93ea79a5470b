/*
 * Wraps a single date and time editor in a dialog with OK and Cancel. The editor itself holds the
 * value: SetDate writes to it and GetDate reads from it, with no separate copy kept for Cancel to
 * restore.
 */
#include "mainwindow/stations/date_from_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "uiframework/widget_ids.h"

CDateFromDlg::CDateFromDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Enter Date"));
    m_label = new QLabel(QStringLiteral("Date From:"), this);
    // Starts at the present moment, which is what the user sees if SetDate is not called.
    m_date = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_date->setCalendarPopup(true);
    // A fixed form: the date travels to the directory as it is shown.
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
    SetControlId(m_label, kDateLabelId);
    SetControlId(m_date, kDateId);
    auto* buttons = AddOkCancelButtons();
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_date, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

CDateFromDlg::~CDateFromDlg() = default;

void CDateFromDlg::SetDate(const QDateTime& date)
{
    // Qt's editor ignores an invalid date, so the value shown before then stays.
    m_date->setDateTime(date);
}

QDateTime CDateFromDlg::GetDate() const
{
    return m_date->dateTime();
}

// A text missing from the language leaves the constructor's English one in place.
void CDateFromDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("L_MESS_ENTER_DATE")))
        setWindowTitle(lang.GetString(QStringLiteral("L_MESS_ENTER_DATE")));
    if (lang.HasString(QStringLiteral("IDC_STATIC_DATE_FROM")))
        m_label->setText(lang.GetString(QStringLiteral("IDC_STATIC_DATE_FROM"), true));
}
