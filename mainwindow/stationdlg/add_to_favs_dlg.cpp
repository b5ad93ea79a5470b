/*
 * Lets the user pick a favourites folder for a station whose name the caller has put in
 * m_stationName. OnInitDialog loads the folder icon and fills the box through FillFolders, where
 * an entry carries its folder ID as item data. New Folder runs AskNewFolder, which writes to the
 * catalogue, and then fills the box again with the new folder selected. On OK, accept stores the
 * selected entry's ID in m_chosenFolder for the caller to read.
 */
#include "mainwindow/stationdlg/add_to_favs_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "stations/db_stations.h"
#include "stations/fav_folder.h"
#include "stations/fav_folders_record_set.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/lists/ui_od_combo_box.h"
#include "uiframework/widget_ids.h"

CAddToFavsDlg::CAddToFavsDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Add To Favorites"));
    m_stationLabel = new QLabel(QStringLiteral("Station:"), this);
    SetControlId(m_stationLabel, kStationLabelId);
    m_folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    SetControlId(m_folderLabel, kFolderLabelId);
    m_station = new QLineEdit(this);
    m_station->setReadOnly(true);
    SetControlId(m_station, kStationId);
    m_folders = new CUIODComboBox(this);
    m_folders->InitControl();
    SetControlId(m_folders, kFolderId);
    m_newFolder = new QPushButton(QStringLiteral("New Folder"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter could press New Folder
    // instead of OK.
    m_newFolder->setAutoDefault(false);
    SetControlId(m_newFolder, kNewFolderId);
    connect(m_newFolder, &QPushButton::clicked, this, &CAddToFavsDlg::OnNewFolder);
    auto* buttons = AddOkCancelButtons();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folders, 1);
    folderRow->addWidget(m_newFolder);
    auto* form = new QFormLayout;
    form->addRow(m_stationLabel, m_station);
    form->addRow(m_folderLabel, folderRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CAddToFavsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    CWaitCursor wait;
    // The icon has to be loaded before FillFolders, which gives its index to the entries.
    m_folderImage = m_folders->AddIconResource(238);
    m_station->setText(m_stationName);
    // No folder has ID 0, the value GetFolderID gives for an unknown name, so the root is selected
    // at the start.
    FillFolders(0);
    return true;
}

void CAddToFavsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // Each text is replaced only if the language has its key; otherwise the English one from the
    // constructor stays.
    const auto has = [&lang](const char* key) { return lang.HasString(QString::fromLatin1(key)); };
    if (has("ID_ADD_TO_FAVS"))
        setWindowTitle(lang.GetString(QStringLiteral("ID_ADD_TO_FAVS")));
    if (has("IDC_LABEL_STATION"))
        m_stationLabel->setText(lang.GetString(QStringLiteral("IDC_LABEL_STATION"), true));
    if (has("IDC_STATIC_FOLDER"))
        m_folderLabel->setText(lang.GetString(QStringLiteral("IDC_STATIC_FOLDER"), true));
    if (has("IDC_BUTT_NEW_FOLDER"))
        m_newFolder->setText(lang.GetString(QStringLiteral("IDC_BUTT_NEW_FOLDER")));
}

void CAddToFavsDlg::FillFolders(int selectedID)
{
    QList<CFavFolder> folders;
    CDBStations().GetFavFolders(folders, true);
    m_folders->ResetContent();
    int index = m_folders->AddItem(GetLangManager().GetString(QStringLiteral("L_TITLE_ROOT_FOLDER")), m_folderImage);
    m_folders->SetItemData(index, kRootFolder);
    // The root is the choice until a folder's ID matches. With folders 3 and 7, FillFolders(7)
    // selects the second folder, while an ID that is not in the list leaves the root selected.
    int selected = index;
    for (const CFavFolder& folder : folders) {
        index = m_folders->AddItem(folder.m_name, m_folderImage);
        m_folders->SetItemData(index, int(folder.m_favID));
        if (int(folder.m_favID) == selectedID)
            selected = index;
    }
    m_folders->setCurrentIndex(selected);
}

int CAddToFavsDlg::AskNewFolder(QWidget* parent, QString& name)
{
    CNewFolderDlg dialog(parent);
    // A taken name asks again; an empty one or Cancel ends.
    while (dialog.exec() == QDialog::Accepted && !dialog.m_name.trimmed().isEmpty()) {
        // `name` is written on each try, also for a name that turns out to be taken, so callers
        // must go by the returned ID and not by `name`.
        name = dialog.m_name.trimmed();
        CFavFoldersRecordSet set;
        // 0 means that the name is still free. After AddFolder the ID is looked up by name,
        // because AddFolder only tells whether it succeeded.
        if (set.GetFolderID(name, true) == 0)
            return set.AddFolder(name) ? int(set.GetFolderID(name, true)) : 0;
        ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MESS_FAVORITE_FOLDER_EXIST")),
                           EMessageBoxIcon::Information);
    }
    return 0;
}

void CAddToFavsDlg::OnNewFolder()
{
    QString name;
    // An ID of 0 leaves the box and its selection untouched.
    if (const int id = AskNewFolder(this, name))
        FillFolders(id);
}

void CAddToFavsDlg::accept()
{
    const int index = m_folders->currentIndex();
    // Set before the base class closes the dialog, so the value is ready when the caller's exec
    // returns. With nothing selected the root is taken. Cancel does not come through here, so the
    // caller has to check the dialog's result first.
    m_chosenFolder = index >= 0 ? m_folders->GetItemData(index) : kRootFolder;
    CBaseDlg::accept();
}
