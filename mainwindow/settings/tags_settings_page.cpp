/*
 * Lets the user choose whether and where covers and lyrics are saved. Each of the two has a check
 * box, a destination list and a folder edit, run by the same helpers: Switch follows the box,
 * UpdateDestination the list. The yes/no options are bound to their settings, while the lyrics box
 * goes through m_saveLyrics, because its setting also holds the destination. OnOK writes
 * destinations and folders to the dialog's copy and then offers to create missing folders.
 */
#include "mainwindow/settings/tags_settings_page.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <QtCore/QFileInfo>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "uiframework/file_edit_ctrl.h"

using namespace settingsui;

namespace {

// Serves both lists, so lyrics show the same two texts as covers. Any value but kSaveInFolder,
// such as the 0 of lyrics switched off, selects the first item.
void FillDestinations(QComboBox* list, int selected)
{
    const CLangManager& lang = GetLangManager();
    list->clear();
    list->addItem(lang.GetString(QStringLiteral("L_TITLE_AUTO_COVER_TRACKS_SAVED")), kSaveBesideTracks);
    list->addItem(lang.GetString(QStringLiteral("L_TITLE_AUTO_COVER_REC_FOLDER")), kSaveInFolder);
    list->setCurrentIndex(selected == kSaveInFolder ? 1 : 0);
}

} // namespace

CTagsSettingsPage::CTagsSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_TAGS, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1478, "Tags");
    auto* groupLayout = new QVBoxLayout(group);
    m_coverCheck = AddCheck(groupLayout, group, IDC_CHECK_AUTO_SAVE_COVERS, "Automatically save album covers");
    m_coverList = MakeControl<QComboBox>(group, IDC_COMBO_COVER_DEST);
    groupLayout->addWidget(m_coverList);
    m_coverEdit = MakeControl<CFileEditCtrl>(group, IDC_EDIT_COVER_FOLDER);
    groupLayout->addWidget(m_coverEdit);
    AddCheck(groupLayout, group, IDC_CHECK_COVER_NOT_EMBEDDED, "Only save cover art if cannot tag");
    m_lyricsCheck = AddCheck(groupLayout, group, IDC_CHECK_AUTO_SAVE_LYRICS, "Automatically save lyrics");
    m_lyricsList = MakeControl<QComboBox>(group, IDC_COMBO_LYRICS_DEST);
    groupLayout->addWidget(m_lyricsList);
    m_lyricsEdit = MakeControl<CFileEditCtrl>(group, IDC_EDIT_LYRICS_FOLDER);
    groupLayout->addWidget(m_lyricsEdit);
    AddCheck(groupLayout, group, IDC_CHECK_LYRICS_NOT_EMBEDDED, "Only save lyrics if cannot tag");
    layout->addWidget(group);
    layout->addStretch();
    // The lyrics box is left out here: its setting is 0, 1 or 2 and not a yes/no, so UpdateData
    // carries it.
    BindCheck(IDC_CHECK_AUTO_SAVE_COVERS, kSettingAutoSaveAlbumCoverYesNo);
    BindCheck(IDC_CHECK_COVER_NOT_EMBEDDED, kSettingSaveCoverArtNotEmbedded);
    BindCheck(IDC_CHECK_LYRICS_NOT_EMBEDDED, kSettingSaveLyricsNotEmbedded);

    // Qt sends clicked and activated only for the user's own actions, not for setChecked or
    // setCurrentIndex. Filling the page therefore does not run these handlers, and OnInitDialog
    // has to set the state of the edits itself.
    connect(m_coverCheck, &QCheckBox::clicked, this,
            [this](bool ticked) { Switch(m_coverList, m_coverEdit, ticked, CoverFolder()); });
    connect(m_lyricsCheck, &QCheckBox::clicked, this,
            [this](bool ticked) { Switch(m_lyricsList, m_lyricsEdit, ticked, LyricsFolder()); });
    connect(m_coverList, &QComboBox::activated, this,
            [this] { UpdateDestination(m_coverList, m_coverEdit, CoverFolder()); });
    connect(m_lyricsList, &QComboBox::activated, this,
            [this] { UpdateDestination(m_lyricsList, m_lyricsEdit, LyricsFolder()); });
}

QString CTagsSettingsPage::CoverFolder() const
{
    return GetSettings() ? GetSettings()->GetImageFolder(1) : QString();
}

QString CTagsSettingsPage::LyricsFolder() const
{
    return GetSettings() ? GetSettings()->GetLyricsFolder() : QString();
}

bool CTagsSettingsPage::OnInitDialog()
{
    CAppSettings* settings = GetSettings();
    // The lyrics save mode is kept in AutoSaveAlbumCovers, the covers' destination in AutoSaveAlbumCoversFolder.
    m_saveLyrics = settings && settings->GetAutoSaveAlbumCovers() != 0;
    // m_saveLyrics is set before this call because UpdateData(false) copies it into the check box.
    CBaseSettingsPage::OnInitDialog();
    FillDestinations(m_coverList, settings ? int(settings->GetAutoSaveAlbumCoversFolder()) : 0);
    FillDestinations(m_lyricsList, settings ? int(settings->GetAutoSaveAlbumCovers()) : 0);
    m_coverEdit->SetMode(CFileEditCtrl::kModeFolder);
    m_lyricsEdit->SetMode(CFileEditCtrl::kModeFolder);
    // With a stored 2 the box is ticked, the second item is selected and the edit shows the
    // folder; with 0 both list and edit are greyed.
    if (m_saveLyrics) {
        UpdateDestination(m_lyricsList, m_lyricsEdit, LyricsFolder());
    } else {
        m_lyricsList->setEnabled(false);
        m_lyricsEdit->setEnabled(false);
    }
    if (settings && settings->GetAutoSaveAlbumCoverYesNo()) {
        UpdateDestination(m_coverList, m_coverEdit, CoverFolder());
    } else {
        m_coverList->setEnabled(false);
        m_coverEdit->setEnabled(false);
    }
    return true;
}

void CTagsSettingsPage::ApplyLanguage()
{
    ApplyTexts({{IDC_CHECK_COVER_NOT_EMBEDDED, "IDC_CHECK_SAVE_COVER_ART_NOT_EMBEDDED", false},
                {IDC_CHECK_LYRICS_NOT_EMBEDDED, "IDC_CHECK_SAVE_LYRICS_NOT_EMBEDDED", false},
                {IDC_CHECK_AUTO_SAVE_COVERS, "IDC_CHECK_AUTO_SAVE_ALBUM_COVERS", false},
                {IDC_CHECK_AUTO_SAVE_LYRICS, "IDC_CHECK_AUTO_SAVE_LYRICS", false}});
}

bool CTagsSettingsPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_saveLyrics = m_lyricsCheck->isChecked();
    else
        m_lyricsCheck->setChecked(m_saveLyrics);
    return CBaseSettingsPage::UpdateData(saveAndValidate);
}

void CTagsSettingsPage::UpdateDestination(QComboBox* list, CFileEditCtrl* edit, const QString& folder)
{
    const bool inFolder = list->currentData().toInt() == kSaveInFolder;
    // Emptying the edit does not lose the folder: OnOK skips empty paths, so the stored one stays
    // and returns when the folder item is chosen again.
    edit->SetText(inFolder ? folder : QString());
    edit->setEnabled(inFolder);
}

void CTagsSettingsPage::Switch(QComboBox* list, CFileEditCtrl* edit, bool ticked, const QString& folder)
{
    // Takes over the new tick first, since OnOK decides by m_saveLyrics and the stored cover
    // option and not by the boxes.
    UpdateData(true);
    list->setEnabled(ticked);
    edit->setEnabled(ticked);
    edit->setVisible(ticked);
    // Ticking starts with the folder item, unticking goes back to the first. The selection made
    // here does not send activated, so the text is set by hand below.
    SelectByData(list, ticked ? kSaveInFolder : kSaveBesideTracks);
    edit->SetText(ticked ? folder : QString());
}

bool CTagsSettingsPage::OfferFolder(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return true;
    const CLangManager& lang = GetLangManager();
    const QString question = FormatPrintfText(lang.GetString(QLatin1String(L_MESS_FOLDER_CREATE)), {path});
    // No and Cancel both count as success: the folder is just not made, and the confirmation goes
    // on.
    if (AskUser(QString(), question, EQuestionButtons::YesNoCancel) != kAnswerYes)
        return true;
    // Makes one level only, so a missing parent folder ends in the error box. The process's umask
    // narrows the 0777.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    // Kept at once, because the calls that build and show the message may overwrite errno.
    const int error = errno;
    ShowUserMessageBox(QString(), path + u'\n' + QString::fromLocal8Bit(std::strerror(error)), EMessageBoxIcon::Error);
    return false;
}

void CTagsSettingsPage::OnOK()
{
    CAppSettings* settings = GetSettings();
    if (!settings)
        return;
    // With covers switched off their destination stays as stored. Lyrics have no separate switch,
    // so turning them off stores 0 and their destination is forgotten.
    if (settings->GetAutoSaveAlbumCoverYesNo() && m_coverList->currentIndex() >= 0)
        settings->SetAutoSaveAlbumCoversFolder(m_coverList->currentData().toUInt());
    if (m_saveLyrics && m_lyricsList->currentIndex() >= 0)
        settings->SetAutoSaveAlbumCovers(m_lyricsList->currentData().toUInt());
    else if (!m_saveLyrics)
        settings->SetAutoSaveAlbumCovers(0);
    const QString coverFolder = m_coverEdit->GetText();
    const QString lyricsFolder = m_lyricsEdit->GetText();
    if (!coverFolder.isEmpty())
        settings->SetCoverArtFolder(coverFolder);
    if (!lyricsFolder.isEmpty())
        settings->SetLyricsFolder(lyricsFolder);
    OfferFolder(coverFolder);
    OfferFolder(lyricsFolder);
}
