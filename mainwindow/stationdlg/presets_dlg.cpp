/*
 * Shows copies of the preset stations in a list and delays every catalogue change until OK.
 * SetPresets must run before OnInitDialog, which fills the list from the copies. A deletion takes
 * the row out and sets the copy's m_preset to 0; accept later looks for that zero to know which
 * stations to clear. Listen Now hands a further copy to the main dialog and closes this one as
 * Cancel does, so pending deletions are dropped.
 */
#include "mainwindow/stationdlg/presets_dlg.h"

#include <memory>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/stations_record_set1.h"
#include "uiframework/widget_ids.h"

CPresetsDlg::CPresetsDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Presets"));
    m_list = new CStationsListCtrl(this);
    SetControlId(m_list, kListId);
    m_count = new QLabel(this);
    m_count->setAlignment(Qt::AlignCenter);
    SetControlId(m_count, kCountId);
    m_listenNow = new QPushButton(QStringLiteral("Listen Now"), this);
    // Otherwise Qt would make the button the default one while it has the focus, and Enter would
    // press it.
    m_listenNow->setAutoDefault(false);
    SetControlId(m_listenNow, kListenNowId);
    m_delete = new QPushButton(QStringLiteral("Delete Preset"), this);
    m_delete->setAutoDefault(false);
    SetControlId(m_delete, kDeleteId);
    auto* buttons = AddOkCancelButtons();
    connect(m_listenNow, &QPushButton::clicked, this, &CPresetsDlg::OnListenNow);
    connect(m_delete, &QPushButton::clicked, this, &CPresetsDlg::OnDeletePreset);
    auto* row = new QHBoxLayout;
    row->addWidget(m_listenNow);
    row->addWidget(m_delete);
    row->addWidget(m_count, 1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    resize(640, 420);
}

// Left to Qt, the list would be deleted as a child widget in the base class destructor, after the
// member m_presets is gone. Deleting it here reverses that order, and Qt takes it off the parent's
// child list, so it isn't deleted twice.
CPresetsDlg::~CPresetsDlg()
{
    // The rows go before the stations they stand for.
    delete m_list;
}

// Replaces any earlier set. The caller's stations are only read, so they needn't outlive the call.
void CPresetsDlg::SetPresets(const std::vector<CStation*>& presets)
{
    m_presets.RemoveAll();
    for (const CStation* station : presets)
        m_presets.Add(station->Clone());
}

bool CPresetsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_list->InitControl();
    m_list->SetItemMenu(0, 0);
    m_list->FillStations(m_presets, 0, 0, true);
    ShowCount();
    return true;
}

void CPresetsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("L_TITLE_PRESETS")))
        setWindowTitle(lang.GetString(QStringLiteral("L_TITLE_PRESETS")));
}

// Counts the rows in the list, not m_presets, because deleted stations stay there until the dialog
// ends. Group rows are left out: 12 rows with 2 group rows among them give "10 presets used".
QString CPresetsDlg::GetCountText() const
{
    int rows = 0;
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (!m_list->IsGroupRow(i))
            ++rows;
    return QString::asprintf("%d presets used", rows);
}

void CPresetsDlg::ShowCount()
{
    m_count->setText(GetCountText());
}

// Does nothing without a selected station. The copies are matched by ID, so each one with the same
// ID is marked, and the ID is taken before the row is removed.
void CPresetsDlg::OnDeletePreset()
{
    const int row = m_list->GetFirstSelectedItem();
    CStation* station = row >= 0 ? m_list->GetStationAt(row) : nullptr;
    if (!station)
        return;
    // Only the dialog's copy loses its number until OK.
    const QString id = station->GetID();
    for (CStation* preset : m_presets)
        if (preset->GetID() == id)
            preset->m_preset = 0;
    m_list->DeleteItem(row);
    ShowCount();
}

void CPresetsDlg::OnListenNow()
{
    const int row = m_list->GetFirstSelectedItem();
    CStation* station = row >= 0 ? m_list->GetStationAt(row) : nullptr;
    if (!station) {
        ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MESS_NO_STATION_SELECTED")),
                           EMessageBoxIcon::Information);
        return;
    }
    CKvStreamerApp* app = GetKvStreamerApp();
    // The message is handled after this method returns, when the dialog and its copies may be
    // gone, so it carries a clone of its own under shared ownership. Without a main dialog nothing
    // is posted, yet the dialog still closes.
    if (CMainDlg* panel = app ? app->GetMainDlg() : nullptr)
        win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_START_STATION, 0, 0,
                         std::shared_ptr<const CStation>(station->Clone()));
    reject();
}

// Each copy whose number is 0 is cleared in the catalogue: with presets 1, 2 and 3 and the second
// deleted, only that one reaches ClearPreset.
void CPresetsDlg::accept()
{
    CBaseDlg::accept();
    for (const CStation* station : m_presets) {
        if (station->m_preset != 0)
            continue;
        // A station that failed is reported by the record set; the others are still cleared.
        CStationsRecordSet1().ClearPreset(*station);
    }
}
