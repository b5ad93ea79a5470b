/*
 * Shows one boost preset at a time out of six working copies and writes them to the settings on
 * OK. OnInitDialog copies the presets in and stores the address of each copy as item data in the
 * lists; from then on m_shown and m_shownRow name the copy whose values stand in the edits.
 * OnPresetChanged and accept first pass the edits through ReadEdits, so a copy takes only checked
 * values, and a refusal keeps the user on the same preset. The settings are written in accept
 * alone.
 */
#include "mainwindow/effects/bass_compressor_properties_dlg.h"

#include <QtCore/QLocale>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/compressor_ranges.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kBoostLabelId = 1162;
constexpr int kNameLabelId = 1243;
constexpr int kDefaultsLabelId = 1505;
constexpr std::array<int, 6> kValueLabelIds = {1496, 1497, 1498, 1499, 1500, 1501};
const char* const kValueLabels[] = {"Gain:", "Attack:", "Release:", "Threshold:", "Ratio:", "Pre Delay:"};
// A preset whose m_presetId is 4 or more is custom: it may be renamed and may be all 0. Lower ids
// are the fixed presets.
constexpr int kFirstCustomLevel = 4;

// The order gain, attack, release, threshold, ratio, pre-delay is shared by index with
// kValueLabels, kValueLabelIds, kValueEditIds and kCompressorRanges, and CopyPreset needs
// GetParameters to deliver it too. Reordering one of them alone would store a value in the wrong
// field.
void SetParameters(CBassCompressor& preset, const std::array<float, 6>& values)
{
    preset.m_gain = values[0];
    preset.m_attack = values[1];
    preset.m_release = values[2];
    preset.m_threshold = values[3];
    preset.m_ratio = values[4];
    preset.m_predelay = values[5];
}

// Takes the six values, the name, the command id and the level; onto itself does nothing.
void CopyPreset(CBassCompressor& target, const CBassCompressor& source)
{
    if (&target == &source)
        return;
    SetParameters(target, source.GetParameters());
    target.m_name = source.m_name;
    target.m_id2 = source.m_id2;
    // ReadEdits and OnPresetChanged tell custom from fixed presets by this id, so a copy without
    // it would be treated as the wrong kind.
    target.m_presetId = source.m_presetId;
}

// The control id matters beyond the looks: ApplyLanguage and ReadEdits find the labels again
// through it.
QLabel* BoldLabel(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

// Six decimals with a point, the form ReadEdits parses back: 0.1 is shown as "0.100000". A value
// below half a millionth is shown as zero and is stored as 0 once the preset is left.
QString NumberText(float value)
{
    return QString::asprintf("%f", double(value)); // "%f" formats in the C locale
}

} // namespace

// Only builds the controls; the lists stay empty and m_shown stays null until OnInitDialog. The
// settings are kept as a plain pointer, so they must outlive the dialog.
CBassCompressorPropertiesDlg::CBassCompressorPropertiesDlg(QWidget* parent, CAppSettings* settings)
    : CBaseDlg(kTemplateId, parent)
    , m_settings(settings ? settings : &streams::StreamSettings())
{
    setWindowTitle(QStringLiteral("Configure"));
    auto* form = new QFormLayout;
    m_presetList = new QComboBox(this);
    SetControlId(m_presetList, kPresetListId);
    form->addRow(BoldLabel(this, kBoostLabelId, QStringLiteral("Dynamic Boost:")), m_presetList);
    m_nameEdit = new QLineEdit(this);
    SetControlId(m_nameEdit, kNameEditId);
    form->addRow(BoldLabel(this, kNameLabelId, QStringLiteral("Name:")), m_nameEdit);
    for (size_t i = 0; i < m_valueEdits.size(); ++i) {
        m_valueEdits[i] = new QLineEdit(this);
        SetControlId(m_valueEdits[i], kValueEditIds[i]);
        form->addRow(BoldLabel(this, kValueLabelIds[i], QString::fromLatin1(kValueLabels[i])), m_valueEdits[i]);
    }
    m_defaultsList = new QComboBox(this);
    SetControlId(m_defaultsList, kDefaultsListId);
    auto* setDefault = new QPushButton(QStringLiteral("Set Default"), this);
    SetControlId(setDefault, kSetDefaultId);
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(m_defaultsList, 1);
    defaults->addWidget(setDefault);
    form->addRow(BoldLabel(this, kDefaultsLabelId, QStringLiteral("Defaults:")), defaults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBassCompressorPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(setDefault, &QPushButton::clicked, this, &CBassCompressorPropertiesDlg::OnSetDefault);
    connect(m_presetList, &QComboBox::currentIndexChanged, this, &CBassCompressorPropertiesDlg::OnPresetChanged);
}

CBassCompressorPropertiesDlg::~CBassCompressorPropertiesDlg() = default;

// A menu text the language lacks leaves the constructor's English text in place. The six value
// labels are not touched here.
void CBassCompressorPropertiesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kNameLabelId, QStringLiteral("IDC_STATIC_NAME"), true);
    SetDlgItemText(lang, this, kDefaultsLabelId, QStringLiteral("IDC_STATIC_DEFAULTS"), true);
    SetDlgItemText(lang, this, kSetDefaultId, QStringLiteral("IDC_BUTT_COMP_SET_DEFAULT"));
    // Menu texts name the label and the caption: they lose their "...".
    if (const QString label = lang.GetStringNoEllipsis(QStringLiteral("ID_SETTINGS_COMPRESSOR")); !label.isEmpty())
        SetControlText(GetDlgItem(this, kBoostLabelId), label + u':');
    if (const QString caption = lang.GetStringNoEllipsis(QStringLiteral("ID_EDIT_DB_CONFIGURE")); !caption.isEmpty())
        setWindowTitle(caption);
}

bool CBassCompressorPropertiesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const CLangManager& lang = GetLangManager();
    // Clearing and filling the list changes its current index, which would run OnPresetChanged on
    // a half-filled list. The blocker holds until the method ends, hence the direct call below.
    const QSignalBlocker quiet(m_presetList);
    m_presetList->clear();
    m_defaultsList->clear();
    const std::pair<CBassCompressor*, const CBassCompressor*> fixed[] = {
        {&m_low, &m_settings->GetCompressorLow()},
        {&m_medium, &m_settings->GetCompressorMedium()},
        {&m_high, &m_settings->GetCompressorHigh()}};
    const char* const fixedKeys[] = {"ID_SETTINGS_COMPRESSOR_SOFT", "ID_SETTINGS_COMPRESSOR_MEDIUM",
                                     "ID_SETTINGS_COMPRESSOR_HARD"};
    for (size_t i = 0; i < std::size(fixed); ++i) {
        CopyPreset(*fixed[i].first, *fixed[i].second);
        const QString text = lang.GetString(QString::fromLatin1(fixedKeys[i]));
        // The pointer goes in as CBassCompressor*, not as the derived type, because
        // OnPresetChanged and OnSetDefault cast the void* back to exactly that type.
        m_presetList->addItem(text, QVariant::fromValue<void*>(fixed[i].first));
        // Both lists point to the same copy, so edits already taken into a fixed preset are what
        // "Set Default" offers afterwards.
        m_defaultsList->addItem(text, QVariant::fromValue<void*>(fixed[i].first));
    }
    m_defaultsList->setCurrentIndex(0);
    // Custom presets follow the three fixed ones, in rows 3 to 5. One without a stored counterpart
    // keeps the values of a new record, and one without a name is called by its position,
    // "Custom1" for index 0.
    for (int i = 0; i < int(m_custom.size()); ++i) {
        m_custom[size_t(i)] = std::make_unique<CBassCompressor>();
        CBassCompressor& custom = *m_custom[size_t(i)];
        if (const CBassCompressor* stored = m_settings->GetCustomCompressor(i))
            CopyPreset(custom, *stored);
        if (custom.m_name.isEmpty())
            custom.m_name = QStringLiteral("Custom%1").arg(i + 1);
        m_presetList->addItem(custom.m_name, QVariant::fromValue<void*>(&custom));
    }
    m_presetList->setCurrentIndex(0);
    // m_shown is still null on the first opening, so nothing is read from the empty edits; the
    // call just shows row 0.
    OnPresetChanged();
    return true;
}

// Fills the six value edits only; the name edit is left to OnPresetChanged. Null leaves the edits
// as they are.
void CBassCompressorPropertiesDlg::ShowValues(const CBassCompressor* record)
{
    if (!record)
        return;
    const std::array<float, 6> values = record->GetParameters();
    for (size_t i = 0; i < values.size(); ++i)
        m_valueEdits[i]->setText(NumberText(values[i]));
}

// Checks all six fields before it writes the first, so a refusal leaves the record whole. Without
// a record there is nothing to store, which counts as success.
bool CBassCompressorPropertiesDlg::ReadEdits(CBassCompressor* record)
{
    m_refusal.clear();
    if (!record)
        return true;
    std::array<float, 6> values{};
    std::array<bool, 6> numbers{};
    QLocale numbersOnly = QLocale::c();
    numbersOnly.setNumberOptions(QLocale::RejectGroupSeparator); // "1,5" is no number, not 15
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = numbersOnly.toFloat(m_valueEdits[i]->text().trimmed(), &numbers[i]);
    const bool custom = int(record->m_presetId) >= kFirstCustomLevel;
    const bool allZero = std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
    // toFloat gives 0 for text it can't read, so six fields of letters would also look all 0; the
    // check of `numbers` keeps them from passing as an undefined preset. With one field not 0,
    // each field must lie in its range again.
    const bool undefinedCustom = custom && allZero && std::all_of(numbers.begin(), numbers.end(), [](bool b) { return b; });
    if (!undefinedCustom) {
        for (size_t i = 0; i < values.size(); ++i) {
            const CCompressorRange range = kCompressorRanges[i];
            // Both bounds are allowed. The comparisons must hold for the value to pass, so a NaN
            // is refused too.
            if (numbers[i] && values[i] >= range.low && values[i] <= range.high)
                continue;
            // The message uses the label as shown, without its colon ("Gain:" becomes "Gain").
            // Only the first wrong field is reported, since the method returns here.
            QLabel* label = qobject_cast<QLabel*>(GetDlgItem(this, kValueLabelIds[i]));
            QString field = label ? label->text() : QString::fromLatin1(kValueLabels[i]);
            if (field.endsWith(u':'))
                field.chop(1);
            m_refusal = FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_BOOST_VALUE_RANGE")),
                                         {field, QLocale::c().toString(range.low), QLocale::c().toString(range.high)});
            m_valueEdits[i]->setFocus();
            m_valueEdits[i]->selectAll();
            ShowTipAtCursor(m_refusal, kRefusalTipMs);
            return false;
        }
    }
    SetParameters(*record, values);
    const QString name = m_nameEdit->text().trimmed();
    // An empty name keeps the old one. For a fixed preset the name edit is disabled and blank, and
    // its name is never taken from there.
    if (!name.isEmpty() && custom)
        record->m_name = name;
    return true;
}

// Runs when the list has already moved to the new row, while m_shown still names the preset being
// left. Its edits must be stored before ShowValues overwrites them.
void CBassCompressorPropertiesDlg::OnPresetChanged()
{
    const int row = m_presetList->currentIndex();
    if (row < 0)
        return;
    if (m_shown && !ReadEdits(m_shown)) {
        // The preset left has a wrong field: it stays shown until mended.
        const QSignalBlocker quiet(m_presetList);
        // Done with signals blocked, as going back would otherwise run this method again and
        // refuse the same field a second time.
        m_presetList->setCurrentIndex(m_shownRow);
        return;
    }
    // ReadEdits may just have renamed the custom preset, so its row in the list takes the new
    // name.
    if (m_shown && int(m_shown->m_presetId) >= kFirstCustomLevel)
        m_presetList->setItemText(m_shownRow, m_shown->m_name);
    auto* record = static_cast<CBassCompressor*>(m_presetList->itemData(row).value<void*>());
    if (!record)
        return;
    m_shown = record;
    m_shownRow = row;
    ShowValues(record);
    const bool custom = int(record->m_presetId) >= kFirstCustomLevel;
    m_nameEdit->setEnabled(custom);
    m_nameEdit->setText(custom ? record->m_name : QString());
}

// Changes the edits and not the shown record, so Cancel still drops the result and ReadEdits still
// checks it. The name stays as it is.
void CBassCompressorPropertiesDlg::OnSetDefault()
{
    const int row = m_defaultsList->currentIndex();
    if (row < 0)
        return;
    const auto* record = static_cast<const CBassCompressor*>(m_defaultsList->itemData(row).value<void*>());
    ShowValues(record ? record : &m_emptyDefault);
}

void CBassCompressorPropertiesDlg::accept()
{
    // Checking the shown preset is enough: the others were checked when they were left, or were
    // never edited.
    if (m_shown && !ReadEdits(m_shown))
        return;
    CBaseDlg::accept();
    m_settings->SetCompressorLow(m_low);
    m_settings->SetCompressorMedium(m_medium);
    m_settings->SetCompressorHigh(m_high);
    for (int i = 0; i < int(m_custom.size()); ++i)
        m_settings->SetCustomCompressor(i, *m_custom[size_t(i)]);
    m_settings->Save();
}
