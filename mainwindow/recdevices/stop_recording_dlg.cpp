/*
 * Asks how a recording in progress is to be stopped and keeps the answer as an index from 0 to 2.
 * One table supplies the radio buttons in the constructor; OnInitDialog checks the one that
 * m_option names, and accept writes the checked index back. A caller therefore sets m_option
 * before the dialog is initialised and reads it after OK, while Cancel leaves it as it was.
 */
#include "mainwindow/recdevices/stop_recording_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// The row order is the answer: row i becomes m_options[i], so it has to match kStopNow,
// kStopAtSongEnd and kStopRecordingAndPlaying. The English text shows until ApplyLanguage looks up
// the key.
const struct
{
    int id;
    const char* key;
    const char* text;
} kOptions[] = {
    {CStopRecordingDlg::kStopNowId, "IDC_RADIO_RECORD_STOP_NOW", "Stop recording now"},
    {CStopRecordingDlg::kStopAtSongEndId, "IDC_RADIO_RECORD_STOP_NOW2", "Stop recording at the end of this song"},
    {CStopRecordingDlg::kStopAllId, "IDC_RADIO_RECORD_STOP_NOW3", "Stop recording and playing"},
};

} // namespace

CStopRecordingDlg::CStopRecordingDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Recording"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("This station is being recorded."), this);
    SetControlId(label, kLabelId);
    layout->addWidget(label);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(kOptions[i].text), this);
        SetControlId(m_options[i], kOptions[i].id);
        layout->addWidget(m_options[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStopRecordingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CStopRecordingDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // A value outside 0 to 2 checks no button here.
    if (m_option >= 0 && m_option < 3)
        m_options[m_option]->setChecked(true);
    return true;
}

void CStopRecordingDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    for (const auto& option : kOptions)
        SetDlgItemText(lang, this, option.id, QString::fromLatin1(option.key));
    SetDlgItemText(lang, this, kLabelId, QStringLiteral("IDC_STATIC_CURR_REC"));
}

QRadioButton* CStopRecordingDlg::GetOption(int option) const
{
    return option >= 0 && option < 3 ? m_options[option] : nullptr;
}

void CStopRecordingDlg::accept()
{
    // Radio buttons with one parent exclude each other, so at most one index matches; with none
    // checked, m_option keeps its earlier value.
    for (int i = 0; i < 3; ++i) {
        if (m_options[i]->isChecked())
            m_option = i;
    }
    CBaseDlg::accept();
}
