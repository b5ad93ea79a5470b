/*
 * Lets the user choose a recording device or, in input mode, one of the recording inputs.
 * m_inputMode steers the filling, the texts and the opening, so it has to be set before the dialog
 * is initialised. Each entry carries its engine index as item data, which accept stores in
 * m_chosen. With a reporter, accept also opens the choice and closes only on success; without one
 * it keeps the index and closes.
 */
#include "mainwindow/recdevices/rec_devices_dlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/bass.h"
#include "audio/bass_error_text.h"
#include "core/lang/lang_manager.h"
#include "platform/audio/audio_engine.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kInputLabelKey = QStringLiteral("IDC_STATIC_REC_DEVICE_INPUT");
const QString kDevicesLabelKey = QStringLiteral("IDC_STATIC_REC_DEVICES");
const QString kDevicesTitleKey = QStringLiteral("L_TITLE_REC_DEVICES");
const QString kNoDeviceKey = QStringLiteral("L_MESS_NO_RECORDING_DEVICE");

} // namespace

CRecDevicesDlg::CRecDevicesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Recording Devices"));
    m_label = new QLabel(this);
    SetControlId(m_label, kLabelId);
    m_choice = new QComboBox(this);
    SetControlId(m_choice, kChoiceId);
    m_choice->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecDevicesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_choice);
    layout->addWidget(buttons);
}

bool CRecDevicesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (m_inputMode)
        FillInputs();
    else
        FillDevices();
    // A machine without a sound card has nothing to record from: the dialog says so instead of an empty list.
    if (!m_inputMode && m_choice->count() == 0)
        m_label->setText(GetLangManager().GetString(kNoDeviceKey));
    return true;
}

void CRecDevicesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // Input mode uses one key for both label and title, while device mode has a separate key for
    // the title.
    const QString& labelKey = m_inputMode ? kInputLabelKey : kDevicesLabelKey;
    SetDlgItemText(lang, this, kLabelId, labelKey, true);
    SetWindowText(lang, this, m_inputMode ? kInputLabelKey : kDevicesTitleKey);
}

void CRecDevicesDlg::FillDevices()
{
    m_choice->clear();
    audio::DeviceInfo info;
    // Devices are numbered from 0, and the first number the engine turns down ends the list.
    for (int device = 0; audio::RecordGetDeviceInfo(device, &info); ++device)
        m_choice->addItem(QString::fromStdString(info.name), device);
    m_choice->setCurrentIndex(m_choice->count() > 0 ? 0 : -1);
}

void CRecDevicesDlg::FillInputs()
{
    m_choice->clear();
    for (int input = 0;; ++input) {
        // The inputs are not counted beforehand; a null name marks the end.
        const char* name = audio::RecordGetInputName(input);
        if (!name)
            break;
        float volume = 0.0f;
        audio::RecordGetInput(input, &volume);
        m_choice->addItem(QString::fromUtf8(name), input); // the engine's texts are UTF-8 already
    }
    m_choice->setCurrentIndex(m_choice->count() > 0 ? 0 : -1);
}

void CRecDevicesDlg::accept()
{
    // With nothing selected, m_chosen keeps its earlier value.
    if (m_choice->currentIndex() >= 0)
        m_chosen = m_choice->currentData().toInt();
    // An empty device list is reported before any attempt to open one, and the dialog stays up.
    if (m_reporter && !m_inputMode && m_choice->count() == 0) {
        m_reporter->ReportError(GetLangManager().GetString(kNoDeviceKey), true);
        return;
    }
    if (!m_reporter) {
        CBaseDlg::accept();
        return;
    }
    // Input mode switches the chosen input on at level 1.0; device mode initialises the chosen
    // device. This runs before the dialog closes, so after a failure the user sees the error and
    // can pick another entry.
    const bool opened = m_inputMode ? audio::RecordSetInput(m_chosen, audio::INPUT_ON, 1.0f)
                                    : audio::RecordInit(m_chosen);
    if (opened) {
        CBaseDlg::accept();
        return;
    }
    m_reporter->ReportError(GetBassErrorText(0), true);
}
