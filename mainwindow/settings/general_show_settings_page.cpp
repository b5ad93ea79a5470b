/*
 * Builds a page of bound check boxes and handles three further things by hand: the cover presets,
 * the record button's action and the track list's height. Each entry of the cover list carries its
 * index in GetAlbumCovers() as item data, and that index links the list, the two size edits and
 * the stored cover. Picking an entry loads its size into the edits; OnOK writes the edits back
 * into the entry selected at that moment. A size typed for one preset is therefore lost when
 * another is picked before OK.
 */
#include "mainwindow/settings/general_show_settings_page.h"

#include <QtWidgets/QFormLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/number_text.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"

using namespace settingsui;

namespace {

// The unnamed namespace keeps this helper local, so it doesn't clash with the function of the same
// name in the general page.
QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// The language text of a standard size, or the cover's own m_sizeName for another size type or
// when the language has no text for it.
QString CoverPresetName(const CAlbumCover& cover)
{
    static constexpr const char* kNames[] = {"COVER_SMALL", "COVER_MEDIUM", "COVER_LARGE"};
    QString text;
    if (cover.m_sizeType >= kAlbumCoverSmall && cover.m_sizeType <= kAlbumCoverLarge)
        text = LangText(kNames[cover.m_sizeType - 1]);
    return text.isEmpty() ? cover.m_sizeName : text;
}

} // namespace

// As the header gives the control pointers no initial value, each is assigned here. The English
// captions are paired with ids, under which ApplyLanguage sets the translated texts.
CGeneralShowSettingsPage::CGeneralShowSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_GENERAL_SHOW, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, IDC_STATIC_GENERAL_SHOW, "Show");
    auto* groupLayout = new QVBoxLayout(group);
    AddCheck(groupLayout, group, IDC_CHECK_ALBUM_COVER, "Album cover");
    m_coverList = MakeControl<QComboBox>(group, IDC_COMBO_COVER_SIZE);
    m_widthEdit = MakeControl<QLineEdit>(group, IDC_EDIT_COVER_WIDTH);
    m_heightEdit = MakeControl<QLineEdit>(group, IDC_EDIT_COVER_HEIGHT);
    m_widthEdit->setMaximumWidth(50);
    m_heightEdit->setMaximumWidth(50);
    AddRow(groupLayout,
           {m_coverList, MakeControl<QLabel>(group, IDC_STATIC_COVER_ART_WIDTH, "Width:"), m_widthEdit,
            MakeControl<QLabel>(group, IDC_STATIC_COVER_ART_HEIGHT, "Height:"), m_heightEdit});
    m_trayIconCheck = AddCheck(groupLayout, group, IDC_CHECK_TRAY_ICON, "Tray icon");
    m_closeToTrayCheck = AddCheck(groupLayout, group, IDC_CHECK_TRAY_CLOSE_MINIMIZE, "Close to the tray");
    m_trayTipCheck = AddCheck(groupLayout, group, IDC_CHECK_TRAY_TOOLTIP, "Tray notifications");
    m_osTipCheck = AddCheck(groupLayout, group, IDC_CHECK_SHOW_OS_TRAY_TOOLTIP, "Desktop notifications");
    AddCheck(groupLayout, group, IDC_CHECK_GROUP_STATIONS, "Group stations");
    m_recordCheck = AddCheck(groupLayout, group, IDC_CHECK_SHOW_RECORDING_BUTTON, "Show the record button");
    m_recordList = MakeControl<QComboBox>(group, IDC_COMBO_ACTION);
    AddRow(groupLayout, {m_recordCheck, m_recordList});
    AddCheck(groupLayout, group, IDC_CHECK_SHOW_METADATA_STATIONS, "Show stations with song titles");
    AddCheck(groupLayout, group, IDC_CHECK_SHOW_RECORDINGS_EXPLORER, "Show the recordings explorer");
    AddCheck(groupLayout, group, IDC_CHECK_EXTERNAL_BROWSER, "Show web sites in the system's browser");
    AddCheck(groupLayout, group, IDC_CHECK_PEAK_METER, "Level meters");
    AddCheck(groupLayout, group, IDC_CHECK_SHOW_TAG_STATION_NAME, "Station name in the tags");
    AddCheck(groupLayout, group, IDC_CHECK_SHOW_ALL_FAVS_ROOT, "All favourites in the root folder");
    AddCheck(groupLayout, group, IDC_CHECK_LEAVE_RECORDINGS, "Leave recordings in the track list");
    m_trackListEdit = MakeControl<QLineEdit>(group, IDC_EDIT_TRACK_LIST_HEIGHT);
    m_trackListEdit->setMaximumWidth(50);
    AddRow(groupLayout,
           {MakeControl<QLabel>(group, IDC_STATIC_TRACK_LIST_HEIGHT, "Track list height:"), m_trackListEdit,
            MakeControl<QLabel>(group, IDC_STATIC_PIXELS, "pixels")});
    layout->addWidget(group);
    layout->addStretch();

    // Every check box of this page is bound, so OnOK has none to store. A new box needs its line
    // here as well as one in ApplyLanguage.
    BindCheck(IDC_CHECK_ALBUM_COVER, kSettingAlbumCover);
    BindCheck(IDC_CHECK_TRAY_ICON, kSettingTrayIcon);
    BindCheck(IDC_CHECK_TRAY_CLOSE_MINIMIZE, kSettingCloseToTray);
    BindCheck(IDC_CHECK_GROUP_STATIONS, kSettingGroupStations);
    BindCheck(IDC_CHECK_SHOW_RECORDING_BUTTON, kSettingShowRecordingButton);
    BindCheck(IDC_CHECK_SHOW_METADATA_STATIONS, kSettingShowMetaDataStations);
    BindCheck(IDC_CHECK_SHOW_RECORDINGS_EXPLORER, kSettingShowRecordingsExplorer);
    BindCheck(IDC_CHECK_EXTERNAL_BROWSER, kSettingUseExternalBrowser);
    BindCheck(IDC_CHECK_PEAK_METER, kSettingPeakMeter);
    BindCheck(IDC_CHECK_TRAY_TOOLTIP, kSettingTrayToolTips);
    BindCheck(IDC_CHECK_SHOW_OS_TRAY_TOOLTIP, kSettingShowTrayOSTip);
    BindCheck(IDC_CHECK_SHOW_TAG_STATION_NAME, kSettingShowTagStationName);
    BindCheck(IDC_CHECK_SHOW_ALL_FAVS_ROOT, kSettingShowAllFavsRootFolder);
    BindCheck(IDC_CHECK_LEAVE_RECORDINGS, kSettingLeaveRecordingsInTrackList);

    // activated reports a choice made by the person and not a setCurrentIndex call, so filling the
    // list doesn't overwrite the edits. OnInitDialog calls ShowCoverPreset itself for that reason.
    connect(m_coverList, &QComboBox::activated, this, [this] { ShowCoverPreset(); });
    // These three boxes pass their new checked state straight to setEnabled of the control that
    // depends on them. Loading emits no clicked signal, so OnInitDialog sets the same three states
    // from the settings.
    connect(m_trayTipCheck, &QCheckBox::clicked, m_osTipCheck, &QWidget::setEnabled);
    connect(m_recordCheck, &QCheckBox::clicked, m_recordList, &QWidget::setEnabled);
    connect(m_trayIconCheck, &QCheckBox::clicked, m_closeToTrayCheck, &QWidget::setEnabled);
}

bool CGeneralShowSettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    CAppSettings* settings = GetSettings();
    if (!settings)
        return true;
    m_osTipCheck->setEnabled(settings->GetTrayToolTips());
    m_closeToTrayCheck->setEnabled(settings->GetTrayIcon());
    // Clearing first keeps a repeated initialisation from adding the covers twice.
    m_coverList->clear();
    const CAlbumCovers& covers = settings->GetAlbumCovers();
    for (std::size_t i = 0; i < covers.size(); ++i)
        m_coverList->addItem(CoverPresetName(*covers[i]), int(i));
    // The current cover is found by address and not by its size or name, so it has to be an
    // element of the same list. If none matches, the first entry is selected.
    const CAlbumCover* current = settings->GetCurrentAlbumCover();
    int selected = 0;
    for (std::size_t i = 0; i < covers.size(); ++i)
        if (covers[i].get() == current)
            selected = int(i);
    // With no covers the selection becomes -1; ShowCoverPreset then leaves the edits alone, and
    // Validate and OnOK skip the cover size.
    m_coverList->setCurrentIndex(covers.empty() ? -1 : selected);
    ShowCoverPreset();
    // The track list's height is kept in the setting called HorzOffset2; OnOK writes it back
    // there.
    m_trackListEdit->setText(QString::number(settings->GetHorzOffset2()));
    // The dialog's copy, not the live settings: what the person sees is what OK keeps.
    m_recordList->clear();
    // The item data is the action number that gets stored, so the entries can be reordered without
    // changing what a saved setting means.
    m_recordList->addItem(LangText("ID_RECORD_CONTINOUSLY_SPLIT"), 1);
    m_recordList->addItem(LangText("ID_RECORD_CONTINOUSLY"), 2);
    m_recordList->addItem(LangText("ID_RECORD_CURRENT_SONG"), 3);
    SelectByData(m_recordList, int(settings->GetRecordButtonAction()));
    m_recordList->setEnabled(settings->GetShowRecordingButton());
    return true;
}

// Copies the selected cover's stored size into the edits and replaces whatever was typed there.
// Does nothing without settings or a selection.
void CGeneralShowSettingsPage::ShowCoverPreset()
{
    CAppSettings* settings = GetSettings();
    // An invalid QVariant converts to 0, which would pass for the first cover. The isValid() test
    // turns a missing selection into -1 instead, which the next check rejects.
    const int index = m_coverList->currentData().isValid() ? m_coverList->currentData().toInt() : -1;
    if (!settings || index < 0 || index >= int(settings->GetAlbumCovers().size()))
        return;
    const CAlbumCover& cover = *settings->GetAlbumCovers()[std::size_t(index)];
    m_widthEdit->setText(QString::number(cover.m_width));
    m_heightEdit->setText(QString::number(cover.m_height));
}

// Covers the fixed captions. The entries of the cover and record lists are not renamed here; they
// take their language when OnInitDialog fills them.
void CGeneralShowSettingsPage::ApplyLanguage()
{
    ApplyTexts({{IDC_CHECK_ALBUM_COVER, "IDC_CHECK_ALBUM_COVER", false},
                {IDC_CHECK_TRAY_ICON, "IDC_CHECK_TRAY_ICON", false},
                {IDC_CHECK_TRAY_CLOSE_MINIMIZE, "IDC_CHECK_TRAY_CLOSE_MINIMIZE", false},
                {IDC_CHECK_GROUP_STATIONS, "IDC_CHECK_GROUP_STATIONS", false},
                {IDC_CHECK_SHOW_RECORDING_BUTTON, "IDC_CHECK_SHOW_RECORDING_BUTTON", false},
                {IDC_CHECK_SHOW_METADATA_STATIONS, "IDC_CHECK_SHOW_METADATA_STATIONS", false},
                {IDC_CHECK_SHOW_RECORDINGS_EXPLORER, "IDC_CHECK_SHOW_RECORDINGS_EXPLORER", false},
                {IDC_CHECK_EXTERNAL_BROWSER, "IDC_CHECK_SHOW_WEBSITES_EXTERNAL_BROWSER", false},
                {IDC_CHECK_PEAK_METER, "IDC_CHECK_PEAK_METER", false},
                {IDC_CHECK_TRAY_TOOLTIP, "IDC_CHECK_TRAY_TOOLTIP", false},
                {IDC_CHECK_SHOW_OS_TRAY_TOOLTIP, "IDC_CHECK_SHOW_OS_TRAY_TOOLTIP", false},
                {IDC_CHECK_SHOW_TAG_STATION_NAME, "IDC_CHECK_SHOW_TAG_STATION_NAME", false},
                {IDC_CHECK_SHOW_ALL_FAVS_ROOT, "IDC_CHECK_SHOW_ALL_FAVS_ROOT_FOLDER", false},
                {IDC_CHECK_LEAVE_RECORDINGS, "IDC_CHECK_LEAVE_RECORDINGS_IN_TRACK_LIST", false},
                {IDC_STATIC_COVER_ART_WIDTH, "IDC_STATIC_COVER_ART_WIDTH", false},
                {IDC_STATIC_COVER_ART_HEIGHT, "IDC_STATIC_COVER_ART_HEIGHT", false},
                {IDC_STATIC_TRACK_LIST_HEIGHT, "IDC_STATIC_TRACK_LIST_HEIGHT", false},
                {IDC_STATIC_PIXELS, "IDC_STATIC_PIXELS", false}});
}

// With no cover selected the edits are not looked at, since OnOK stores no size in that case.
// Otherwise both numbers must be above zero: 300 by 200 passes, 300 by 0 is refused.
bool CGeneralShowSettingsPage::Validate()
{
    // A cover of no size would vanish from the panel.
    if (m_coverList->currentIndex() < 0 ||
        (TextToInt32(m_widthEdit->text().trimmed()) > 0 && TextToInt32(m_heightEdit->text().trimmed()) > 0))
        return true;
    const CLangManager& lang = GetLangManager();
    ShowUserMessageBox(QString(),
                       FormatPrintfText(lang.GetString(QLatin1String(L_MESS_CANNOT_EMPTY)),
                                        {lang.GetString(QStringLiteral("IDC_STATIC_COVER_ART_WIDTH"))}),
                       EMessageBoxIcon::Warning);
    return false;
}

void CGeneralShowSettingsPage::OnOK()
{
    CAppSettings* settings = GetSettings();
    if (!settings)
        return;
    // The same lookup as in ShowCoverPreset, with -1 for no selection, so the size goes to the
    // cover whose numbers the edits were loaded from.
    const int index = m_coverList->currentData().isValid() ? m_coverList->currentData().toInt() : -1;
    if (index >= 0 && index < int(settings->GetAlbumCovers().size())) {
        // A reference to the element in the settings' own list, not a copy: the two assignments
        // change the preset itself, and the address passed on below stays that of a list element,
        // which the comparison in OnInitDialog depends on.
        CAlbumCover& cover = *settings->GetAlbumCovers()[std::size_t(index)];
        cover.m_width = TextToInt32(m_widthEdit->text().trimmed());
        cover.m_height = TextToInt32(m_heightEdit->text().trimmed());
        // Called after both dimensions are written, so the settings receive the cover with its new
        // size.
        settings->SetAlbumCoverSize(&cover);
    }
    // The action is stored even when the record button is switched off, so the choice is still
    // there when the button is shown again. Without a selection the stored action stays as it is.
    if (m_recordList->currentIndex() >= 0)
        settings->SetRecordButtonAction(m_recordList->currentData().toUInt());
    settings->SetHorzOffset2(TextToInt32(m_trackListEdit->text().trimmed()));
}
