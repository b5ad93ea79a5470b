/*
 * Builds the controls of a settings page and moves their values to and from the object that
 * GetSettings() returns. Most check boxes are tied to a boolean setting by BindCheck; the numbers,
 * the wheel's action and the lyrics scrolling are loaded in OnInitDialog and written back in OnOK.
 * OnOK stores the stream maximum as typed, so Validate has to pass before it runs. The font and
 * clear buttons don't wait for OnOK: one writes the settings object at once, the other deletes
 * files at once. Without a settings object, loading stops early and nothing is stored.
 */
#include "mainwindow/settings/general_settings_page.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGridLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/number_text.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "uiframework/base_list_ctrl.h"

using namespace settingsui;

namespace {

// The key is read as Latin-1, so it must be a plain language key and not text for display.
QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// The way back from CBaseListCtrl::FontFromLogFont: OnMainFont opens the dialog with that
// function's result and stores the picked font through this one.
LOGFONT LogFontFromFont(const QFont& font)
{
    LOGFONT logFont;
    logFont.lfFaceName = font.family();
    // A negative lfHeight means character height in the LOGFONT convention, a positive one cell
    // height. A font sized in points reports a pixelSize() of -1, so QFontInfo supplies the
    // resolved size: 12 pixels become -12, and a point-sized font that resolves to 16 pixels
    // becomes -16.
    logFont.lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return logFont;
}

} // namespace

// The header gives the control pointers no initial value, so each one must be assigned here before
// another method uses it. The group and the page are passed as parents, and the ids given here are
// the ones that BindCheck and ApplyTexts use to find a control again.
CGeneralSettingsPage::CGeneralSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_GENERAL, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, IDC_STATIC_GENERAL_MISC, "Miscellaneous");
    auto* groupLayout = new QVBoxLayout(group);
    m_presetNamesCheck = AddCheck(groupLayout, group, IDC_CHECK_PRESETS_SHOW_NAMES, "Show preset names");
    m_presetLenEdit = MakeControl<QLineEdit>(group, IDC_EDIT_PRESETS_TEXT_LEN);
    m_presetLenEdit->setMaximumWidth(50);
    AddRow(groupLayout, {MakeControl<QLabel>(group, IDC_STATIC_MAX_CHARS, "Max. characters:"), m_presetLenEdit});
    m_multipleCheck = AddCheck(groupLayout, group, IDC_CHECK_ALLOW_MULTIPLE_STREAMS, "Allow multiple streams");
    m_maxStreamsEdit = MakeControl<QLineEdit>(group, IDC_EDIT_MAX_STREAMS);
    m_maxStreamsEdit->setMaximumWidth(50);
    AddRow(groupLayout, {MakeControl<QLabel>(group, IDC_STATIC_MAX_STREAMS, "Max. streams:"), m_maxStreamsEdit});
    m_rotateEdit = MakeControl<QLineEdit>(group, IDC_EDIT_AUTO_ROTATE);
    m_rotateEdit->setMaximumWidth(50);
    AddRow(groupLayout,
           {MakeControl<QLabel>(group, IDC_STATIC_AUTO_ROTATE, "Auto rotate every"), m_rotateEdit,
            MakeControl<QLabel>(group, IDC_STATIC_MINUTES, "minutes")});
    AddCheck(groupLayout, group, IDC_CHECK_FOR_UPDATES, "Check for updates");
    AddCheck(groupLayout, group, IDC_CHECK_STATION_UPDATE, "Check for station updates");
    AddCheck(groupLayout, group, IDC_CHECK_RECONNECT, "Reconnect after time-outs");
    AddCheck(groupLayout, group, IDC_CHECK_SINGLE_CLICK_MUTE, "Single click mutes the volume");
    AddCheck(groupLayout, group, IDC_CHECK_DOWNLOAD_LYRICS, "Download lyrics");
    m_autoScrollCheck = AddCheck(groupLayout, group, IDC_CHECK_AUTO_SCROLL_LYRICS, "Scroll lyrics automatically");
    AddCheck(groupLayout, group, IDC_CHECK_SAVE_STREAMS, "Reopen the streams at the next start");
    AddCheck(groupLayout, group, IDC_CHECK_CACHE_PLAYLIST_FILES, "Cache playlist files");
    AddCheck(groupLayout, group, IDC_CHECK_SEND_USAGE_DATA, "Send usage data");
    AddCheck(groupLayout, group, IDC_CHECK_DISABLE_DD, "Disable drag and drop in the station list");
    m_wheelCheck = AddCheck(groupLayout, group, IDC_CHECK_MOUSEWHEEL, "Mouse wheel:");
    m_wheelList = MakeControl<QComboBox>(group, IDC_COMBO_ACTION);
    AddRow(groupLayout, {m_wheelCheck, m_wheelList});
    m_excludeTrayCheck = AddCheck(groupLayout, group, IDC_CHECK_EXCLUDE_SYSTEM_TRAY, "Exclude the system tray");
    m_winampCheck = AddCheck(groupLayout, group, IDC_CHECK_WINAMP_EMULATION, "Winamp emulation");
    auto* fontButton = MakeControl<QPushButton>(group, IDC_BUTT_MAIN_FONT, "Main Font...");
    m_clearButton = MakeControl<QPushButton>(group, IDC_BUTT_CLEAR_TEMP_FILES, "Clear Temporary Files");
    AddRow(groupLayout, {fontButton, m_clearButton});
    layout->addWidget(group);
    layout->addStretch();

    // Two check boxes are left out on purpose of this list: lyrics scrolling travels through
    // m_autoScroll in UpdateData, and the wheel's box has no setting of its own but is derived
    // from the stored action number.
    BindCheck(IDC_CHECK_PRESETS_SHOW_NAMES, kSettingPresetsShowNames);
    BindCheck(IDC_CHECK_ALLOW_MULTIPLE_STREAMS, kSettingAllowMultipleStreams);
    BindCheck(IDC_CHECK_FOR_UPDATES, kSettingCheckForUpdates);
    BindCheck(IDC_CHECK_RECONNECT, kSettingReconnectAfterTimeouts);
    BindCheck(IDC_CHECK_SINGLE_CLICK_MUTE, kSettingSingleClickMuteVolume);
    BindCheck(IDC_CHECK_DOWNLOAD_LYRICS, kSettingDownloadLyrics);
    BindCheck(IDC_CHECK_SAVE_STREAMS, kSettingSaveStreams);
    BindCheck(IDC_CHECK_CACHE_PLAYLIST_FILES, kSettingCachePlaylistFiles);
    BindCheck(IDC_CHECK_SEND_USAGE_DATA, kSettingSendUsageData);
    BindCheck(IDC_CHECK_EXCLUDE_SYSTEM_TRAY, kSettingExcludeSystemTray);
    BindCheck(IDC_CHECK_STATION_UPDATE, kSettingCheckForStationUpdate);
    BindCheck(IDC_CHECK_DISABLE_DD, kSettingDisableDragDropStationList);
    BindCheck(IDC_CHECK_WINAMP_EMULATION, kSettingWinampEmulation);

    // clicked, unlike toggled, is not emitted by setChecked, so loading the page neither runs
    // these handlers nor pops up the restart tip. The price is that OnInitDialog must set the
    // enabled states itself.
    connect(m_presetNamesCheck, &QCheckBox::clicked, m_presetLenEdit, &QWidget::setEnabled);
    connect(m_multipleCheck, &QCheckBox::clicked, this, [this] { EnableControls(); });
    connect(m_wheelCheck, &QCheckBox::clicked, this, [this] {
        EnableControls();
        ShowTipAtCursor(LangText("L_MESS_RESTART_REQUIRED"), kHintMs);
    });
    connect(m_excludeTrayCheck, &QCheckBox::clicked, this,
            [this] { ShowTipAtCursor(LangText("L_MESS_RESTART_REQUIRED"), kHintMs); });
    connect(fontButton, &QPushButton::clicked, this, &CGeneralSettingsPage::OnMainFont);
    connect(m_clearButton, &QPushButton::clicked, this, &CGeneralSettingsPage::OnClearTempFiles);
}

bool CGeneralSettingsPage::OnInitDialog()
{
    CAppSettings* settings = GetSettings();
    // Read before the base class call, so that the member already holds the stored value if the
    // base class shows the data through UpdateData(false). Without settings it is false.
    m_autoScroll = settings && settings->IsAutoScrollLyricsOn();
    CBaseSettingsPage::OnInitDialog();
    if (!settings)
        return true;
    // Emptied first, so that a second initialisation doesn't double the entries. The item data,
    // not the position, is the action number that gets stored.
    m_wheelList->clear();
    m_wheelList->addItem(LangText("L_ACTION_CHANGE_VOLUME"), 1);
    m_wheelList->addItem(LangText("L_ACTION_CHANGE_ACTIVE_STREAM"), 2);
    m_wheelList->addItem(LangText("L_ACTION_SHOW_APP_MENU"), 3);
    SelectByData(m_wheelList, int(settings->GetMouseWheelChangesVolume()));
    // The action number doubles as the on/off state. A stored 2 checks the box and selects the
    // active stream entry; 0 means off, and no entry carries it.
    m_wheelCheck->setChecked(settings->GetMouseWheelChangesVolume() != 0);
    m_presetLenEdit->setText(QString::number(settings->GetPresetsTextLen()));
    m_rotateEdit->setText(QString::number(settings->GetAutoRotateInterval()));
    m_maxStreamsEdit->setText(QString::number(settings->GetMaxStreams()));
    m_presetLenEdit->setEnabled(settings->GetPresetsShowNames());
    m_clearButton->setToolTip(LangText("L_MESS_HELP_CLEAR_CACHED_FILES"));
    m_winampCheck->SetTooltipText(LangText("L_HELP_WINAMP_EMULATION"));
    // Must come after the check boxes have their loaded states, since it derives the enabled
    // states from them.
    EnableControls();
    return true;
}

// Pairs each control id with the key of its text. Keys are looked up as strings and some differ
// from the constant's name (the reconnect and mouse wheel boxes, for instance), so one can't be
// derived from the other. The wheel list's entries are not covered here; they get their language
// when OnInitDialog fills the list.
void CGeneralSettingsPage::ApplyLanguage()
{
    ApplyTexts({{IDC_CHECK_PRESETS_SHOW_NAMES, "IDC_CHECK_PRESETS_SHOW_NAMES", false},
                {IDC_CHECK_ALLOW_MULTIPLE_STREAMS, "IDC_CHECK_ALLOW_MULTIPLE_STREAMS", false},
                {IDC_CHECK_FOR_UPDATES, "IDC_CHECK_FOR_UPDATES", false},
                {IDC_CHECK_RECONNECT, "IDC_CHECK_RECONNCECT_AFTER_TIMEOUT", false},
                {IDC_CHECK_SINGLE_CLICK_MUTE, "IDC_CHECK_SINGLE_CLICK_MUTE_VOLUME", false},
                {IDC_CHECK_DOWNLOAD_LYRICS, "IDC_CHECK_DOWNLOAD_LYRICS", false},
                {IDC_CHECK_SAVE_STREAMS, "IDC_CHECK_SAVE_STREAMS", false},
                {IDC_CHECK_CACHE_PLAYLIST_FILES, "IDC_CHECK_CACHE_PLAYLIST_FILES", false},
                {IDC_CHECK_SEND_USAGE_DATA, "IDC_CHECK_SEND_USAGE_DATA", false},
                {IDC_CHECK_EXCLUDE_SYSTEM_TRAY, "IDC_CHECK_EXCLUDE_SYSTEM_TRAY", false},
                {IDC_CHECK_STATION_UPDATE, "IDC_CHECK_STATION_UPDATE", false},
                {IDC_CHECK_DISABLE_DD, "IDC_CHECK_DISABLE_DD_STATION_LIST", false},
                {IDC_CHECK_WINAMP_EMULATION, "IDC_CHECK_WINAMP_EMULATION", false},
                {IDC_CHECK_AUTO_SCROLL_LYRICS, "IDC_CHECK_AUTO_SCROLL_LYRICS", false},
                {IDC_CHECK_MOUSEWHEEL, "IDC_CHECK_MOUSEWHEEL_VOLUME", false},
                {IDC_STATIC_AUTO_ROTATE, "IDC_STATIC_AUTO_ROTATE", false},
                {IDC_STATIC_MINUTES, "IDC_STATIC_MINUTES", false},
                {IDC_STATIC_GENERAL_MISC, "IDC_STATIC_GENERAL_MISC", false},
                {IDC_STATIC_MAX_CHARS, "IDC_STATIC_MAX_CHARS", false},
                {IDC_STATIC_MAX_STREAMS, "IDC_STATIC_MAX_STREAMS", false},
                {IDC_BUTT_MAIN_FONT, "IDC_BUTT_MAIN_FONT", false},
                {IDC_BUTT_CLEAR_TEMP_FILES, "IDC_BUTT_CLEAR_TEMP_FILES", false}});
}

// Carries the lyrics scrolling box by hand and leaves the bound boxes to the base class. OnOK
// stores m_autoScroll and not the box itself, so a call with true has to come before OnOK or a
// changed box is lost.
bool CGeneralSettingsPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_autoScroll = m_autoScrollCheck->isChecked();
    else
        m_autoScrollCheck->setChecked(m_autoScroll);
    return CBaseSettingsPage::UpdateData(saveAndValidate);
}

// Reads nothing but the check boxes and changes no setting, so it can be called at any time after
// they are loaded.
void CGeneralSettingsPage::EnableControls()
{
    m_maxStreamsEdit->setEnabled(m_multipleCheck->isChecked());
    const bool wheel = m_wheelCheck->isChecked();
    m_wheelList->setEnabled(wheel);
    m_excludeTrayCheck->setEnabled(wheel);
}

// The maximum is checked even while its edit is disabled, because OnOK stores it in either case.
// "0" is refused, "1" passes.
bool CGeneralSettingsPage::Validate()
{
    // No stream could start with a maximum of none.
    if (TextToInt32(m_maxStreamsEdit->text().trimmed()) >= 1)
        return true;
    // The message is a printf pattern whose argument is the field's own label text, so the wording
    // follows the current language.
    const CLangManager& lang = GetLangManager();
    ShowUserMessageBox(QString(),
                       FormatPrintfText(lang.GetString(QLatin1String(L_MESS_CANNOT_EMPTY)),
                                        {lang.GetString(QStringLiteral("IDC_STATIC_MAX_STREAMS"))}),
                       EMessageBoxIcon::Warning);
    m_maxStreamsEdit->setFocus();
    return false;
}

void CGeneralSettingsPage::OnOK()
{
    CAppSettings* settings = GetSettings();
    if (!settings)
        return;
    // Clamped before the cast: -5 would otherwise turn into 4294967291 as an unsigned number. Here
    // it is stored as 0, and so is a negative rotation interval.
    settings->SetPresetsTextLen(std::uint32_t(std::max(0, TextToInt32(m_presetLenEdit->text().trimmed()))));
    settings->SetAutoRotateInterval(std::uint32_t(std::max(0, TextToInt32(m_rotateEdit->text().trimmed()))));
    settings->SetMaxStreams(TextToInt32(m_maxStreamsEdit->text().trimmed()));
    settings->SetAutoScrollLyricsOn(m_autoScroll ? 1 : 0);
    // Unchecking the box stores 0 and thereby drops the action picked in the list. With the box
    // checked and the third entry selected, 3 is stored; a list without a selection also gives 0.
    settings->SetMouseWheelChangesVolume(
        m_wheelCheck->isChecked() && m_wheelList->currentIndex() >= 0 ? m_wheelList->currentData().toUInt() : 0);
}

void CGeneralSettingsPage::OnMainFont()
{
    CAppSettings* settings = GetSettings();
    if (!settings)
        return;
    bool chosen = false;
    // getFont returns the initial font when the dialog is cancelled, so only the flag tells a
    // choice from a cancel.
    const QFont font = QFontDialog::getFont(&chosen, CBaseListCtrl::FontFromLogFont(settings->GetMainLogFont()), this);
    if (chosen)
        settings->SetMainLogFont(LogFontFromFont(font));
}

// Goes on after a failure: if the second of three files can't be removed, the third is still
// deleted and the second's reason is returned. A folder that is missing or empty gives an empty
// list and so counts as success.
QString CGeneralSettingsPage::DeleteFilesIn(const QString& folder)
{
    QString failure;
    const QDir dir(folder);
    // Without QDir::Dirs subfolders stay out of the list. Hidden adds dot files, and System adds
    // entries such as broken links, which would otherwise stay behind.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // unlink takes bytes, so the name is converted to the encoding of the file system.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // unlink must stand first in the condition. With the test of `failure` in front,
        // short-circuiting would skip every deletion after the first error.
        if (::unlink(path.constData()) != 0 && failure.isEmpty())
            failure = QString::fromLocal8Bit(std::strerror(errno));
    }
    return failure;
}

void CGeneralSettingsPage::OnClearTempFiles()
{
    QString failure;
    {
        // The inner block ends the wait cursor's life before the message box opens, so the person
        // doesn't face a box under a busy cursor.
        CWaitCursor wait;
        failure = DeleteFilesIn(CKvStreamerApp::GetTempFolderPath(QString()));
    }
    // One file that couldn't be deleted is enough to show the error, even if all the others are
    // gone.
    ShowUserMessageBox(QString(), failure.isEmpty() ? LangText(L_MESS_TEMP_FILES_CLEARED) : failure,
                       failure.isEmpty() ? EMessageBoxIcon::Information : EMessageBoxIcon::Error);
}
