/*
 * Lets the person choose the encoder for recordings, its parameters and the stream types it leaves
 * in their own format. The encoder box holds indexes into the settings' encoders;
 * GetSelectedEncoder turns the current one into the object that the other methods work on.
 * Choosing an encoder rebuilds the parameter box and the type list from that object. Ticks go to
 * the encoder at once, whereas the parameter and the choice of encoder are written in OnOK.
 */
#include "mainwindow/settings/encoder_dlg.h"

#include <QtWidgets/QListWidget>

#include "core/lang/lang_manager.h"
#include "core/records/encoder.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "media/service_hosts.h"
#include "recording/encoder_command.h"
#include "uiframework/encoder_combo_box.h"
#include "uiframework/resource_icons.h"

using namespace settingsui;

namespace {

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

} // namespace

CEncoderDlg::CEncoderDlg(QWidget* parent)
    : CBaseSettingsPage(IDD_ENCODERS, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1479, "Encoders");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(MakeControl<QLabel>(group, IDC_STATIC_ENCODER, "Encoder:"));
    m_encoderList = MakeControl<QComboBox>(group, IDC_COMBO_ENCODER);
    groupLayout->addWidget(m_encoderList);
    groupLayout->addWidget(MakeControl<QLabel>(group, IDC_STATIC_ENCODER_PARAMS, "Parameters:"));
    m_paramBox = MakeControl<QComboBox>(group, IDC_COMBO_ENCODER_PARAMS);
    m_paramBox->setEditable(true);
    // A typed parameter does not become an item by itself; OnOK reads the text and adds it to the
    // encoder.
    m_paramBox->setInsertPolicy(QComboBox::NoInsert);
    groupLayout->addWidget(m_paramBox);
    groupLayout->addWidget(MakeControl<QLabel>(group, IDC_STATIC_EXCLUDE_TYPES, "Record in their own format:"));
    m_typeList = MakeControl<QListWidget>(group, IDC_LIST_EXCLUDE_TYPES);
    m_typeList->setSortingEnabled(true);
    m_typeList->setMaximumHeight(90);
    groupLayout->addWidget(m_typeList);
    m_help = MakeControl<QLabel>(group, IDC_STATIC_ENCODER_HELP);
    m_help->setWordWrap(true);
    groupLayout->addWidget(m_help);
    auto* lameButton = MakeControl<QPushButton>(group, IDC_BUTT_DOWNLOAD_LAME, "LAME web page");
    AddRow(groupLayout, {lameButton});
    layout->addWidget(group);
    layout->addStretch();

    connect(m_encoderList, &QComboBox::currentIndexChanged, this, [this] { OnEncoderChanged(); });
    // Written at once because choosing another encoder rebuilds this list, and ticks kept only in
    // the items would be lost.
    connect(m_typeList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (CEncoder* encoder = GetSelectedEncoder())
            encoder->SetStreamTypeExcluded(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(lameButton, &QPushButton::clicked, this, [] { ShellOpenEx(media::ServiceSetting(media::kLamePage)); });
}

CEncoder* CEncoderDlg::GetSelectedEncoder() const
{
    CAppSettings* settings = GetSettings();
    // Data is invalid when no row is selected, as with an empty encoder list. The range check
    // below guards the index against a list of encoders that has become shorter since the box was
    // filled.
    const QVariant data = m_encoderList->currentData();
    if (!settings || !data.isValid())
        return nullptr;
    const int index = data.toInt();
    const CEncoders& encoders = settings->GetEncoders();
    return index >= 0 && index < int(encoders.size()) ? encoders[std::size_t(index)].get() : nullptr;
}

bool CEncoderDlg::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    CAppSettings* settings = GetSettings();
    if (!settings)
        return true;
    const CEncoder* current = settings->GetDefaultEncoder();
    // Clearing and adding items changes the current row and would run OnEncoderChanged halfway
    // through; it is called once below, when the selection is final.
    m_encoderList->blockSignals(true);
    m_encoderList->clear();
    int selected = 0;
    const CEncoders& encoders = settings->GetEncoders();
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        const QString& name = encoders[i]->GetName();
        // A person knows the program ("lame"), not the name the settings keep ("lame.exe").
        m_encoderList->addItem(LoadResourceIcon(CEncoderComboBox::EncoderIconId(name)), recording::EncoderProgram(name), int(i));
        // The default encoder is found by name. Without a match the first row stays selected.
        if (current && name == current->GetName())
            selected = int(i);
    }
    // With no encoders the row is -1, so GetSelectedEncoder returns null and the page shows no
    // parameters.
    m_encoderList->setCurrentIndex(encoders.empty() ? -1 : selected);
    m_encoderList->blockSignals(false);
    OnEncoderChanged();
    return true;
}

void CEncoderDlg::ApplyLanguage()
{
    ApplyTexts({{IDC_STATIC_ENCODER, "IDC_STATIC_ENCODER", true},
                {IDC_STATIC_ENCODER_PARAMS, "IDC_STATIC_ENCODER_PARAMS", true},
                {IDC_STATIC_EXCLUDE_TYPES, "IDC_STATIC_EXCLUDE_STREAM_TYPES", true},
                {IDC_BUTT_DOWNLOAD_LAME, "IDC_BUTT_DOWNLOAD_LAME", false}});
}

void CEncoderDlg::OnEncoderChanged()
{
    CEncoder* encoder = GetSelectedEncoder();
    m_paramBox->clear();
    m_paramBox->setEnabled(true);
    if (!encoder)
        return;
    const QString& name = encoder->GetName();
    if (name == QLatin1String(kLameEncoder))
        m_help->setText(LangText("L_MESS_HELP_ENCODE_MP3"));
    else if (name == QLatin1String(kBuiltInEncoder))
        m_help->setText(LangText("L_MESS_HELP_ENCODE_WMA"));
    else if (name == QLatin1String(kOggEncoder))
        m_help->setText(LangText("L_MESS_HELP_ENCODE_OGG"));

    static constexpr std::pair<int, const char*> kTypes[] = {
        {kEncoderMP3, "MP3"}, {kEncoderWMA, "WMA"}, {kEncoderAAC, "AAC"}, {kEncoderOGG, "OGG"}};
    // Keeps the rebuilding away from the itemChanged handler, which would write the items' states
    // to the encoder.
    m_typeList->blockSignals(true);
    m_typeList->clear();
    for (const auto& [type, text] : kTypes) {
        // The encoder's own type is not offered. For an MP3 encoder WMA, AAC and OGG remain, and
        // the sorted list shows them as AAC, OGG, WMA.
        if (type == encoder->GetType())
            continue;
        auto* item = new QListWidgetItem(QString::fromLatin1(text));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, type);
        item->setCheckState(encoder->IsStreamTypeExcluded(type) ? Qt::Checked : Qt::Unchecked);
        m_typeList->addItem(item);
    }
    m_typeList->blockSignals(false);

    int selected = 0;
    for (const auto& param : encoder->GetParams()) {
        // The count before adding is the row this parameter is about to get: when the third one is
        // the default, two items exist and row 2 is selected. Without a match row 0 stays
        // selected.
        if (param->m_parameter == encoder->GetDefParam())
            selected = m_paramBox->count();
        m_paramBox->addItem(param->m_parameter);
    }
    if (m_paramBox->count() > 0)
        m_paramBox->setCurrentIndex(selected);
}

// Only an encoder whose program cannot be found is refused, with a message that names the program.
// No selection, an empty name and the built-in encoder pass, as there is no program to look for.
bool CEncoderDlg::Validate()
{
    const CEncoder* encoder = GetSelectedEncoder();
    if (!encoder || encoder->GetName().isEmpty() || encoder->GetName() == QLatin1String(kBuiltInEncoder))
        return true;
    if (!recording::FindEncoderProgram(encoder->GetName()).isEmpty())
        return true;
    ShowUserMessageBox(
        QString(), FormatPrintfText(LangText(L_MESS_MISSING_ENCODER), {recording::EncoderProgram(encoder->GetName())}),
        EMessageBoxIcon::Error);
    return false;
}

void CEncoderDlg::OnOK()
{
    CEncoder* encoder = GetSelectedEncoder();
    CAppSettings* settings = GetSettings();
    if (!encoder || !settings)
        return;
    // Writes the shown ticks for the selected encoder only; those of encoders chosen earlier were
    // stored as they were changed.
    for (int i = 0; i < m_typeList->count(); ++i) {
        const QListWidgetItem* item = m_typeList->item(i);
        encoder->SetStreamTypeExcluded(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    // An empty parameter set would record with the program's bare defaults without the person choosing so.
    const QString parameter = m_paramBox->currentText().trimmed();
    // The text was trimmed, so blanks alone count as empty and leave the encoder's earlier default
    // parameter in place. Otherwise the text joins the encoder's parameters first and then becomes
    // the default, so OnEncoderChanged can find it among the items next time.
    if (!parameter.isEmpty()) {
        encoder->AddParam(parameter);
        encoder->SetDefParam(parameter);
    }
    // Comes last, so the encoder is handed over with its ticks and parameter already set.
    settings->SetDefaultEncoder(*encoder);
}
