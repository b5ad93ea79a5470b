/*
 * Handles the recording options through two routes. Edits and check boxes are bound to settings in
 * the constructor and travel with UpdateData, while the four combo boxes are filled and selected
 * in OnInitDialog and written back in OnOK. The date format test and the hint for existing tracks
 * call UpdateData(true) first, so they work on what the page shows now. Some controls depend on
 * others: the buffer check box enables the quick-only one, and the folder name choice shows or
 * hides the character limit.
 */
#include "mainwindow/settings/recording_settings_page.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QFormLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/ole_date_format.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "uiframework/file_edit_ctrl.h"

using namespace settingsui;

namespace {

// These strings are both the list items and the stored setting: OnInitDialog looks the saved text
// up among them and OnOK saves the chosen one. Changing or translating one would stop saved values
// from matching.
constexpr const char* kFileFormats[] = {"[Name]_[DateTime]", "[DateTime]_[Name]"};

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

} // namespace

CRecordingSettingsPage::CRecordingSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_RECORDING, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1477, "Recording");
    auto* groupLayout = new QVBoxLayout(group);
    auto* form = new QFormLayout;
    m_folderEdit = MakeControl<CFileEditCtrl>(group, IDC_EDIT_REC_FOLDER);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_FOLDER, "Folder:"), m_folderEdit);
    m_folderNameList = MakeControl<QComboBox>(group, IDC_COMBO_DIR_NAME);
    m_maxCharsEdit = MakeControl<QLineEdit>(group, IDC_EDIT_DIR_MAX_CHARS);
    m_maxCharsEdit->setMaximumWidth(60);
    auto* folderNameRow = new QHBoxLayout;
    folderNameRow->addWidget(m_folderNameList, 1);
    folderNameRow->addWidget(m_maxCharsEdit);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_DIR_NAME, "Directory name to be created:"), folderNameRow);
    m_fileFormatList = MakeControl<QComboBox>(group, IDC_COMBO_REC_FORMAT);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_REC_FORMAT, "Recording File Format:"), m_fileFormatList);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(MakeControl<QLineEdit>(group, IDC_EDIT_DATE_FORMAT), 1);
    auto* helpButton = MakeControl<QPushButton>(group, IDC_BUTT_DATE_FORMAT_INFO, "Format Help");
    auto* testButton = MakeControl<QPushButton>(group, IDC_BUTT_DATE_FORMAT_TEST, "Test");
    dateRow->addWidget(helpButton);
    dateRow->addWidget(testButton);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_DATE_FORMAT, "Custom Date Format:"), dateRow);
    groupLayout->addLayout(form);
    AddCheck(groupLayout, group, IDC_CHECK_REC_FADING, "Fade Recordings");
    AddCheck(groupLayout, group, IDC_CHECK_OVERWRITE, "Overwrite songs previously recorded");
    auto* existsCheck = AddCheck(groupLayout, group, IDC_CHECK_DO_NOT_RECORD_EXISTS, "Do not record if track exists");
    m_bufferCheck = AddCheck(groupLayout, group, IDC_CHECK_USE_RECORDING_BUFFER, "Use Recording Buffer");
    m_quickOnlyCheck =
        AddCheck(groupLayout, group, IDC_CHECK_BUFFER_QUICK_ONLY, "Use buffer for recording current song only");
    m_nativeCheck = AddCheck(groupLayout, group, IDC_CHECK_NATIVE_FORMAT, "Try to record in native format");
    auto* lower = new QFormLayout;
    m_splitList = MakeControl<QComboBox>(group, IDC_COMBO_SPLIT);
    lower->addRow(MakeControl<QLabel>(group, IDC_STATIC_SPLIT_FILES, "Split files during continous recording:"),
                  m_splitList);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeEdit = MakeControl<QLineEdit>(group, IDC_EDIT_MIN_REC_SIZE);
    sizeEdit->setMaximumWidth(80);
    sizeRow->addWidget(sizeEdit);
    // This label has no control id, so ApplyLanguage does not touch it.
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), group));
    sizeRow->addStretch();
    lower->addRow(MakeControl<QLabel>(group, IDC_STATIC_MIN_REC_SIZE, "Min.:"), sizeRow);
    m_metadataList = MakeControl<QComboBox>(group, IDC_COMBO_METADATA_LOG);
    lower->addRow(MakeControl<QLabel>(group, IDC_STATIC_METADATA_LOG,
                                      "Create metadata log during continuous recording(no split):"),
                  m_metadataList);
    groupLayout->addLayout(lower);
    layout->addWidget(group);
    layout->addStretch();

    BindText(IDC_EDIT_REC_FOLDER, kSettingRecordingPath);
    BindText(IDC_EDIT_DIR_MAX_CHARS, kSettingRecFolderMaxChars);
    BindText(IDC_EDIT_DATE_FORMAT, kSettingRecDateFormat);
    BindCheck(IDC_CHECK_REC_FADING, kSettingFadeSplitDelays);
    BindCheck(IDC_CHECK_OVERWRITE, kSettingOverwriteRecordedTracks);
    BindCheck(IDC_CHECK_DO_NOT_RECORD_EXISTS, kSettingDoNotRecordTrackExists);
    BindCheck(IDC_CHECK_USE_RECORDING_BUFFER, kSettingUseRecordingBuffer);
    BindCheck(IDC_CHECK_BUFFER_QUICK_ONLY, kSettingBufferQuickRecordOnly);
    BindCheck(IDC_CHECK_NATIVE_FORMAT, kSettingRecordNativeFormat);
    BindText(IDC_EDIT_MIN_REC_SIZE, kSettingMinRecSize);

    connect(m_folderNameList, &QComboBox::currentIndexChanged, this, [this] { OnFolderNameChanged(); });
    // clicked does not fire when code sets the box, so OnInitDialog has to set the starting state
    // of the dependent check box itself.
    connect(m_bufferCheck, &QCheckBox::clicked, this, [this](bool on) { m_quickOnlyCheck->setEnabled(on); });
    connect(m_nativeCheck, &QCheckBox::clicked, this, [this](bool on) {
        // The hint appears when the option is switched on, not when it is switched off.
        if (on)
            ShowTipAtCursor(LangText("L_MESS_TAG_ONLY_MP3"), kHintMs);
    });
    connect(existsCheck, &QCheckBox::clicked, this, [this] {
        // The settings still hold the old state when the click arrives. Copying the page into them
        // first makes the test below see the new one; it carries over the other bound controls as
        // well.
        UpdateData(true);
        if (GetSettings() && GetSettings()->GetDoNotRecordTrackExists())
            ShowTipAtCursor(LangText("L_MESS_HELP_DONT_RECORD_TRACK_EXISTS"), kHintMs);
    });
    connect(helpButton, &QPushButton::clicked, this, &CRecordingSettingsPage::OnDateFormatHelp);
    connect(testButton, &QPushButton::clicked, this, &CRecordingSettingsPage::OnDateFormatTest);
}

bool CRecordingSettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    CAppSettings* settings = GetSettings();
    if (!settings)
        return true;
    m_quickOnlyCheck->setEnabled(settings->GetUseRecordingBuffer());

    // Filling the box would emit currentIndexChanged for the first item added, before the saved
    // choice is selected. OnFolderNameChanged is called once by hand further down instead.
    m_folderNameList->blockSignals(true);
    m_folderNameList->clear();
    m_folderNameList->addItem(LangText("L_TITLE_FROM_STATION_NAME"), kRecFolderStation);
    m_folderNameList->addItem(LangText("L_TITLE_FROM_ARTIST"), kRecFolderArtist);
    SelectByData(m_folderNameList, int(settings->GetRecFolderName()));
    m_folderNameList->blockSignals(false);

    m_splitList->clear();
    const QString minutes = LangText(L_MESS_MINS);
    for (int i = 0; i < kSplitSteps; ++i) {
        // Items are multiples of the step, starting at 0 and ending at (kSplitSteps - 1) *
        // kSplitStepMinutes; with a step of 5 they would run 0, 5, 10. The number is kept as item
        // data because the visible text is translated.
        const int value = i * kSplitStepMinutes;
        m_splitList->addItem(FormatPrintfText(minutes, {QString::number(value)}), value);
    }
    SelectByData(m_splitList, settings->GetSplitTimeValue());

    m_fileFormatList->clear();
    for (const char* format : kFileFormats)
        m_fileFormatList->addItem(QString::fromLatin1(format));
    const int format = m_fileFormatList->findText(settings->GetRecFileFormat());
    // findText gives -1 for a saved format that is not in the list, and the first format is then
    // selected.
    m_fileFormatList->setCurrentIndex(format >= 0 ? format : 0);

    m_folderEdit->SetMode(CFileEditCtrl::kModeFolder);
    OnFolderNameChanged();

    m_metadataList->clear();
    m_metadataList->addItem(LangText("L_MESS_DO_NOT_CREATE"), 0);
    m_metadataList->addItem(QStringLiteral("TXT"), 1);
    // The data value is 3 although this is the third item, at index 2, so this list has to be read
    // and selected by data.
    m_metadataList->addItem(QStringLiteral("CUE"), 3);
    SelectByData(m_metadataList, int(settings->GetCreateMetadataLog()));

    m_nativeCheck->SetTooltipText(LangText("L_MESS_RECORD_NATIVE_FORMAT"));
    m_bufferCheck->SetTooltipText(LangText("L_MESS_USE_RECORD_BUFFER"));
    m_quickOnlyCheck->SetTooltipText(LangText("L_MESS_QUICK_RECORD_ONLY"));
    return true;
}

void CRecordingSettingsPage::ApplyLanguage()
{
    // Several language keys differ from the control ids, as in this first entry, so a key cannot
    // be derived from the id and both have to be given.
    ApplyTexts({{IDC_CHECK_OVERWRITE, "IDC_CHECK_OVERWRITE_RECORDED_TRACKS", false},
                {IDC_STATIC_FOLDER, "IDC_STATIC_FOLDER", true},
                {IDC_STATIC_DIR_NAME, "IDC_STATIC_DIR_NAME", true},
                {IDC_STATIC_DATE_FORMAT, "IDC_STATIC_DATE_FORMAT", true},
                {IDC_BUTT_DATE_FORMAT_INFO, "IDC_BUTT_DATE_FORMAT_INFO", false},
                {IDC_BUTT_DATE_FORMAT_TEST, "IDC_BUTT_DATE_FORMAT_TEST", false},
                {IDC_STATIC_REC_FORMAT, "IDC_STATIC_REC_FORMAT", true},
                {IDC_STATIC_MIN_REC_SIZE, "IDC_STATIC_MIN_REC_SIZE", true},
                {IDC_STATIC_SPLIT_FILES, "IDC_STATIC_SPLIT_FILES", false},
                {IDC_CHECK_NATIVE_FORMAT, "IDC_CHECK_REC_SAVE_NATIVE_FORMAT", false},
                {IDC_CHECK_USE_RECORDING_BUFFER, "IDC_CHECK_USE_RECORDING_BUFFER", false},
                {IDC_CHECK_BUFFER_QUICK_ONLY, "IDC_CHECK_BUFFER_QUICK_RECORD_ONLY", false},
                {IDC_CHECK_REC_FADING, "IDC_CHECK_REC_FADING", false},
                {IDC_CHECK_DO_NOT_RECORD_EXISTS, "IDC_CHECK_DO_NOT_RECORD_TRACK_EXISTS", false},
                {IDC_STATIC_METADATA_LOG, "IDC_STATIC_CREATE_METADATA_LOG", true}});
}

void CRecordingSettingsPage::OnFolderNameChanged()
{
    // The limit stays visible for every choice except the artist one. Hiding the edit does not
    // clear its text.
    m_maxCharsEdit->setVisible(m_folderNameList->currentData().toInt() != kRecFolderArtist);
}

void CRecordingSettingsPage::OnDateFormatHelp()
{
    ShowUserMessageBox(LangText("L_TITLE_HELP"), LangText("L_MESS_DATE_FORMAT_HELP"), EMessageBoxIcon::None);
    // Returns the cursor to the format edit, so the user can go on typing after reading the help.
    if (QWidget* edit = GetDlgItem(this, IDC_EDIT_DATE_FORMAT))
        edit->setFocus();
}

// Shows the current date and time in the format now typed, without waiting for OK. An empty
// format, or a page without settings, shows no message.
void CRecordingSettingsPage::OnDateFormatTest()
{
    // Brings the typed format into the settings, which are read on the next line; without it the
    // test would use the earlier format.
    UpdateData(true);
    const QString format = GetSettings() ? GetSettings()->GetRecDateFormat() : QString();
    if (format.isEmpty())
        return;
    ShowUserMessageBox(LangText("L_MESS_DATE_FORMAT"), FormatOleDateTime(QDateTime::currentDateTime(), format),
                       EMessageBoxIcon::None);
}

// Writes back the combo boxes, which have no binding. Each is skipped when nothing is selected,
// because its empty text or a data value of 0 would otherwise replace the saved setting.
void CRecordingSettingsPage::OnOK()
{
    CAppSettings* settings = GetSettings();
    if (!settings)
        return;
    if (m_folderNameList->currentIndex() >= 0)
        settings->SetRecFolderName(m_folderNameList->currentData().toUInt());
    // The split time is saved as the visible text, including the translated wording around the
    // number, while OnInitDialog selects by the number from GetSplitTimeValue. A change to the
    // wording of L_MESS_MINS therefore also changes what is stored.
    if (m_splitList->currentIndex() >= 0)
        settings->SetSplitTime(m_splitList->currentText());
    if (m_fileFormatList->currentIndex() >= 0)
        settings->SetRecFileFormat(m_fileFormatList->currentText());
    if (m_metadataList->currentIndex() >= 0)
        settings->SetCreateMetadataLog(m_metadataList->currentData().toUInt());
}
