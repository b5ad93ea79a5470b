/*
 * Lets the user hear the equalizer while setting it: moving a slider, picking a preset or
 * switching it on or off sends the gains to the streams at once. The settings are written only in
 * accept; reject reads them again to put the streams back. The preset list carries an index into
 * GetEqualizerPresetNames as item data, with a negative value for the manual entry. Slider and
 * list change each other, so m_settingSliders, m_updating and signal blockers keep one handler
 * from setting off the other.
 */
#include "mainwindow/effects/equalizer_dlg.h"

#include <utility>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/equalizer_presets.h"
#include "core/settings/app_settings.h"
#include "mainwindow/effects/equalizer_streams.h"
#include "mainwindow/kv_streamer_app.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kBands = CStreamEqualizer::kBands;
const char* const kBandNames[kBands] = {"32 Hz", "64 Hz", "125 Hz", "250 Hz", "500 Hz",
                                        "1 kHz", "2 kHz", "4 kHz",  "8 kHz",  "16 kHz"};

} // namespace

CEqualizerDlg::CEqualizerDlg(QWidget* parent, CAppSettings* settings)
    : CBaseDlg(kTemplateId, parent)
    , m_settings(settings ? settings : &streams::StreamSettings())
{
    // reject restores the streams only when this flag is set, so it has to start cleared for each
    // dialog; a flag left from an earlier one would count as a change made here.
    effects::SetStreamsTouched(false);
    setWindowTitle(QStringLiteral("Equalizer"));
    auto* grid = new QGridLayout;
    const QString scale[] = {QStringLiteral("+12db"), QStringLiteral("0db"), QStringLiteral("-12db")};
    const Qt::Alignment places[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    auto* scaleColumn = new QVBoxLayout;
    for (int row = 0; row < 3; ++row)
        scaleColumn->addWidget(new QLabel(scale[row], this), 1, places[row] | Qt::AlignRight);
    grid->addLayout(scaleColumn, 1, 0);
    // Control ids run on from the first one by band, and the grid column is band + 1 because
    // column 0 holds the scale.
    for (int band = 0; band < kBands; ++band) {
        auto* gain = new QLabel(this);
        SetControlId(gain, kFirstGainLabelId + band);
        gain->setAlignment(Qt::AlignCenter);
        auto* slider = new QSlider(Qt::Vertical, this);
        SetControlId(slider, kFirstSliderId + band);
        slider->setRange(kMinGain, kMaxGain);
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->setTickInterval(3);
        auto* name = new QLabel(QString::fromLatin1(kBandNames[band]), this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(gain, 0, band + 1);
        grid->addWidget(slider, 1, band + 1, Qt::AlignHCenter);
        grid->addWidget(name, 2, band + 1);
        m_sliders[size_t(band)] = slider;
        m_gainLabels[size_t(band)] = gain;
        // Connected after the range is set: OnVScroll uses m_presetList, which is created only
        // after this loop.
        connect(slider, &QSlider::valueChanged, this, [this, band] { OnVScroll(band); });
    }
    m_presetList = new QComboBox(this);
    SetControlId(m_presetList, kPresetListId);
    m_onCheck = new QCheckBox(QStringLiteral("On"), this);
    SetControlId(m_onCheck, kOnCheckId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_onCheck);
    bottom->addWidget(m_presetList, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEqualizerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEqualizerDlg::reject);
    // clicked comes from the user and not from setChecked, so OnInitDialog can set the box without
    // running OnSwitch.
    connect(m_onCheck, &QCheckBox::clicked, this, &CEqualizerDlg::OnSwitch);
    connect(m_presetList, &QComboBox::currentIndexChanged, this, &CEqualizerDlg::OnPresetSelected);
}

void CEqualizerDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QStringLiteral("L_MESS_EQUALIZER"));
    SetDlgItemText(lang, this, kOnCheckId, QStringLiteral("L_STATUS_PLUGIN_ON"));
}

// The stored text has three forms: empty means off, text with a comma is a list of band gains, and
// anything else is a preset's name.
bool CEqualizerDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const QString stored = m_settings->GetEqualizerValues();
    m_on = !stored.isEmpty();
    m_onCheck->setChecked(m_on);
    const QString presetName = stored.contains(u',') ? QString() : stored;

    const QSignalBlocker quiet(m_presetList); // the list is filled before anything is sent
    m_presetList->clear();
    m_presetList->addItem(GetLangManager().GetString(QStringLiteral("L_MESS_MANUAL")), kManualItem);
    int remembered = -1;
    const QStringList names = GetEqualizerPresetNames();
    for (int i = 0; i < names.size(); ++i) {
        // A preset's name is its own text where the language has none for it.
        const CLangManager& lang = GetLangManager();
        m_presetList->addItem(lang.HasString(names[i]) ? lang.GetString(names[i]) : names[i], i);
        // The manual entry takes row 0, so preset i stands in row i + 1 while its item data stays
        // i; the name at index 2 is found in row 3.
        if (!presetName.isEmpty() && presetName == names[i])
            remembered = m_presetList->count() - 1;
    }
    m_presetList->setCurrentIndex(0);
    if (remembered >= 0) {
        m_presetList->setCurrentIndex(remembered);
        // The list's signals are still blocked, so the handler is called directly. It sets the
        // sliders and also sends the gains to the streams, which the two other branches don't do.
        OnPresetSelected();
    } else if (m_on) {
        CStreamEqualizer::CGains gains{};
        m_settings->GetEqualizerValues(gains.data(), kBands);
        SetSliders(&gains);
    } else {
        SetSliders(nullptr);
    }
    EnableControls(m_on);
    if (QWidget* ok = GetDlgItem(this, kOkId))
        ok->setFocus();
    return true;
}

// Sets the sliders without sending anything to the streams; callers do that themselves where it is
// wanted. Null puts every band at 0. With the signals blocked OnVScroll does not run, so each gain
// label is refreshed here.
void CEqualizerDlg::SetSliders(const CStreamEqualizer::CGains* gains)
{
    m_settingSliders = true;
    for (int band = 0; band < kBands; ++band) {
        const QSignalBlocker quiet(m_sliders[size_t(band)]);
        m_sliders[size_t(band)]->setValue(gains ? (*gains)[size_t(band)] : 0);
        ShowGain(band);
    }
    m_settingSliders = false;
}

CStreamEqualizer::CGains CEqualizerDlg::GetSliderGains() const
{
    CStreamEqualizer::CGains gains{};
    for (int band = 0; band < kBands; ++band)
        gains[size_t(band)] = m_sliders[size_t(band)]->value();
    return gains;
}

// The "On" box is left out, as it is the way to switch the equalizer back on.
void CEqualizerDlg::EnableControls(bool on)
{
    for (QSlider* slider : m_sliders)
        slider->setEnabled(on);
    m_presetList->setEnabled(on);
}

void CEqualizerDlg::ShowGain(int band)
{
    m_gainLabels[size_t(band)]->setText(QString::number(m_sliders[size_t(band)]->value()));
}

void CEqualizerDlg::OnVScroll(int band)
{
    if (m_settingSliders)
        return;
    {
        // Changing the row emits currentIndexChanged, and OnPresetSelected would take row 0 as a
        // choice of the manual entry and set every slider to 0, the one just moved included.
        // m_updating makes it return at once.
        const bool wasUpdating = std::exchange(m_updating, true);
        m_presetList->setCurrentIndex(0); // a moved slider makes the values manual
        m_updating = wasUpdating;
    }
    ShowGain(band);
    // Only the moved band is sent. While the equalizer is off the slider and its label change, but
    // the streams are left alone.
    if (m_on)
        effects::UpdateEqualizerOnAllStreams(band, m_sliders[size_t(band)]->value());
}

// Picking the manual entry by hand resets the sliders to 0, whereas reaching it by moving a slider
// keeps them, because OnVScroll sets m_updating first.
void CEqualizerDlg::OnPresetSelected()
{
    if (m_updating || m_presetList->currentIndex() < 0)
        return;
    const int item = m_presetList->currentData().toInt();
    if (item < 0) {
        // Flat bands rather than none, so that the sliders moved next are heard.
        SetSliders(nullptr);
        const CStreamEqualizer::CGains flat{};
        effects::EnableEqualizerOnAllStreams(&flat);
        return;
    }
    CStreamEqualizer::CGains gains{};
    FindEqualizerPreset(GetEqualizerPresetNames().value(item), gains.data(), kBands);
    SetSliders(&gains);
    // Read back from the sliders, which clip to kMinGain and kMaxGain, so the streams get exactly
    // what is shown.
    const CStreamEqualizer::CGains shown = GetSliderGains();
    effects::EnableEqualizerOnAllStreams(&shown);
}

// Switching off passes null to the streams and leaves the sliders where they are, so switching on
// again brings the same gains back.
void CEqualizerDlg::OnSwitch()
{
    m_on = m_onCheck->isChecked();
    if (!m_on) {
        effects::EnableEqualizerOnAllStreams(nullptr);
    } else {
        const CStreamEqualizer::CGains gains = GetSliderGains();
        effects::EnableEqualizerOnAllStreams(&gains);
    }
    EnableControls(m_on);
}

// The streams already have these gains from the handlers, so only the settings are written. A
// chosen preset is stored by name, manual values as a list of gains, and off as an empty text,
// which drops the slider positions.
void CEqualizerDlg::accept()
{
    CBaseDlg::accept();
    const int item = m_presetList->currentIndex() >= 0 ? m_presetList->currentData().toInt() : kManualItem;
    if (m_on && item >= 0) {
        m_settings->SetEqualizerValues(GetEqualizerPresetNames().value(item));
    } else if (m_on) {
        const CStreamEqualizer::CGains gains = GetSliderGains();
        m_settings->SetEqualizerValues(gains.data(), kBands);
    } else {
        m_settings->SetEqualizerValues(QString());
    }
    m_settings->Save();
    // Comes after the new values are in the settings; without an application object there is no
    // pane to update.
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->UpdateEqualizerPane();
}

// Qt also calls this for Escape and for closing the window. Only accept writes the settings, so
// they still hold the state from before the dialog: an empty text switches the equalizer off
// again, otherwise the stored gains are sent.
void CEqualizerDlg::reject()
{
    if (effects::AreStreamsTouched()) {
        CStreamEqualizer::CGains gains{};
        if (!m_settings->GetEqualizerValues().isEmpty()) {
            m_settings->GetEqualizerValues(gains.data(), kBands);
            effects::EnableEqualizerOnAllStreams(&gains);
        } else {
            effects::EnableEqualizerOnAllStreams(nullptr);
        }
    }
    CBaseDlg::reject();
}
