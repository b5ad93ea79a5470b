/*
 * Joins the folder tree and the station list, which do not know each other, through callbacks and
 * window messages. Choosing a folder in the tree reaches ShowFolder through m_onSelect, and a drop
 * on the tree is passed on to the list as UM_FOLDER_DROP. In the other direction the list posts
 * UM_FAVORITE_REMOVED when a station has left the favourites. Buttons, drops and that message set
 * m_changed, which the caller reads after the dialog closes.
 */
#include "mainwindow/stationdlg/favorites_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

#include "core/lang/lang_manager.h"
#include "mainwindow/stationdlg/favorites_list_ctrl.h"
#include "mainwindow/stationdlg/favorites_tree_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kFolderStations = 1000;

// One row of the button table: `text` is the built-in caption, and `key` names the language string
// that replaces it in ApplyLanguage. The constructor and ApplyLanguage both walk the table, so a
// new button needs a row here and a click handler in the constructor.
struct CButton
{
    int id;
    const char* text;
    const char* key;
    int icon;
};

constexpr CButton kButtons[] = {
    {CFavoritesDlg::kNewFolderId, "New Folder", "L_TITLE_NEW_FOLDER", 193},
    {CFavoritesDlg::kDeleteFolderId, "Delete Folder", "L_TITLE_REMOVE_FOLDER", 238},
    {CFavoritesDlg::kDeleteStationId, "Delete Station", "L_TITLE_REMOVE_STATION", 207},
    {CFavoritesDlg::kRenameFolderId, "Rename Folder", "L_TITLE_RENAME_FOLDER", 346},
};

} // namespace

CFavoritesDlg::CFavoritesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Favorites"));
    auto* row = new QHBoxLayout;
    for (const CButton& button : kButtons) {
        auto* control = new QPushButton(LoadResourceIcon(button.icon), QString::fromLatin1(button.text), this);
        // Push buttons in a dialog are auto-default in Qt; turning that off keeps Enter from
        // pressing a folder or delete button.
        control->setAutoDefault(false);
        SetControlId(control, button.id);
        row->addWidget(control);
    }
    row->addStretch(1);
    auto* splitter = new QSplitter(this);
    m_tree = new CFavoritesTreeCtrl(splitter);
    SetControlId(m_tree, kTreeId);
    m_list = new CFavoritesListCtrl(splitter);
    SetControlId(m_list, kListId);
    // Index 1 is the list, the second widget put into the splitter, so it takes the extra width
    // when the dialog grows.
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(720, 460);

    // Every button counts as a change, whatever it did.
    connect(GetButton(kNewFolderId), &QPushButton::clicked, this, [this] {
        m_tree->NewFolder();
        m_tree->setFocus();
        m_changed = true;
    });
    connect(GetButton(kDeleteFolderId), &QPushButton::clicked, this, [this] {
        m_tree->DeleteFolder();
        m_tree->setFocus();
        m_changed = true;
    });
    connect(GetButton(kRenameFolderId), &QPushButton::clicked, this, [this] {
        m_tree->RenameFolder();
        m_tree->setFocus();
        m_changed = true;
    });
    connect(GetButton(kDeleteStationId), &QPushButton::clicked, this, [this] {
        m_list->OnCommand(stationlist::ID_DELETE_FROM_FAVS);
        m_list->setFocus();
        m_changed = true;
    });
    // Both callbacks are set before OnInitDialog fills the tree, so a selection made during
    // filling already reaches the list.
    m_tree->m_onSelect = [this](const QString& folder) { ShowFolder(folder); };
    // Called once per dropped station. An empty folder name means the root, which is passed on as
    // kDropOnFavorites; the text list carries the folder first, then the station ID.
    m_tree->m_onDrop = [this](const QString& folder, const QString& id) {
        win::SendMessage(m_list->GetSafeHwnd(), stationlist::UM_FOLDER_DROP,
                         folder.isEmpty() ? stationlist::kDropOnFavorites : 0, 0, QStringList{folder, id});
        m_changed = true;
    };
}

CFavoritesDlg::~CFavoritesDlg()
{
    // Deletes the list while this dialog is still whole; left to Qt, it would go with the other
    // child widgets in the QWidget destructor, after the CFavoritesDlg part is gone.
    delete m_list;
}

// An id that belongs to a widget other than a push button gives nullptr. The const_cast is there
// because the look-up takes a non-const window.
QPushButton* CFavoritesDlg::GetButton(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(const_cast<CFavoritesDlg*>(this), id));
}

bool CFavoritesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_list->InitControl();
    m_list->SetMainPanel(GetSafeHwnd());
    m_tree->InitControl();
    // The list must be initialised by now. The empty name shows the root's stations at the start.
    ShowFolder(QString());
    return true;
}

void CFavoritesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("ID_FAVORITES")))
        setWindowTitle(lang.GetString(QStringLiteral("ID_FAVORITES")));
    // Relies on the constructor having given a control each id of the table; a caption without a
    // translation stays English.
    for (const CButton& button : kButtons)
        if (lang.HasString(QString::fromLatin1(button.key)))
            GetButton(button.id)->setText(lang.GetString(QString::fromLatin1(button.key)));
}

void CFavoritesDlg::ShowFolder(const QString& folder)
{
    // The root lists the favourites that lie in no folder.
    m_list->ShowFavoritesFolder(kFolderStations, 0, folder);
}

win::LRESULT CFavoritesDlg::WindowProc(const win::Message& msg)
{
    // Catches removals made in the list without a button as well, so that they also set m_changed.
    if (msg.message == stationlist::UM_FAVORITE_REMOVED) {
        m_changed = true;
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}
