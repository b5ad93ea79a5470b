/*
 * Runs two dialogs over one layout: COpenSessionDlg picks a stored session and the stations to
 * open, and CSaveSessionDlg picks a name and the stations to keep. FillList shows the stations as
 * ticked rows that carry their position, and both accept methods use those positions to drop what
 * was unticked. They change the session object itself before closing and hand it back in m_result.
 * The sessions and the session to save are held by reference, so they must outlive the dialog.
 */
#include "mainwindow/open_session_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "uiframework/widget_ids.h"

namespace {

QString Lang(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

COpenSessionDlg::COpenSessionDlg(CStationSessions& sessions, QString registryKey, QString folder, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_sessions(sessions)
    , m_registryKey(std::move(registryKey))
    , m_folder(std::move(folder))
{
    setWindowTitle(QStringLiteral("Open Session"));
    m_label = new QLabel(QStringLiteral("Sessions:"), this);
    m_sessionsBox = new QComboBox(this);
    m_list = new QListWidget(this);
    SetControlId(m_label, kSessionsLabelId);
    SetControlId(m_sessionsBox, kSessionsId);
    SetControlId(m_list, kStationsId);
    auto* buttons = AddOkCancelButtons();
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_sessionsBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(520, 260);
}

COpenSessionDlg::~COpenSessionDlg() = default;

bool COpenSessionDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Sorted as the combo box sorts; each entry finds its session by its place in the list.
    for (size_t i = 0; i < m_sessions.Sessions().size(); ++i)
        m_sessionsBox->addItem(m_sessions.Sessions()[i]->m_name, qulonglong(i));
    // Sorting moves the rows, but each keeps its number: with "News" at 0 and "Jazz" at 1, row 0
    // shows "Jazz" and carries 1.
    m_sessionsBox->model()->sort(0);
    // Connected only now, because adding the first entry already makes it current and would load a
    // session before the sort.
    connect(m_sessionsBox, &QComboBox::currentIndexChanged, this, &COpenSessionDlg::OnSessionChosen);
    if (m_sessionsBox->count() > 0) {
        m_sessionsBox->setCurrentIndex(0);
        // Called directly, since setCurrentIndex(0) sends no signal when row 0 is already current.
        OnSessionChosen(0);
    }
    return true;
}

void COpenSessionDlg::ApplyLanguage()
{
    if (const QString title = Lang("ID_FILE_OPEN_SESSION"); !title.isEmpty())
        setWindowTitle(QString(title).remove(QLatin1String("...")).remove(u'&'));
    if (GetLangManager().HasString(QStringLiteral("IDC_STATIC_SESSIONS")))
        m_label->setText(GetLangManager().GetString(QStringLiteral("IDC_STATIC_SESSIONS"), true));
}

void COpenSessionDlg::FillList(const CBaseStations<CStation>& stations)
{
    m_list->clear();
    for (int i = 0; i < stations.GetSize(); ++i) {
        const CStation* station = stations.GetAt(i);
        auto* item = new QListWidgetItem(station->m_name.isEmpty() ? station->GetFirstURL() : station->m_name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every row starts ticked, so accepting without a change drops nothing.
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, i);
    }
}

void COpenSessionDlg::OnSessionChosen(int index)
{
    if (index < 0)
        return;
    const size_t at = size_t(m_sessionsBox->itemData(index).toULongLong());
    if (at >= m_sessions.Sessions().size())
        return;
    CStationSession& session = *m_sessions.Sessions()[at];
    session.LoadItems(m_registryKey, m_folder);
    FillList(session.m_stations);
}

void COpenSessionDlg::accept()
{
    const int index = m_sessionsBox->currentIndex();
    if (index < 0 || m_sessionsBox->currentText() != m_sessionsBox->itemText(index))
        return;
    const size_t at = size_t(m_sessionsBox->itemData(index).toULongLong());
    if (at >= m_sessions.Sessions().size())
        return;
    CStationSession* session = m_sessions.Sessions()[at].get();
    // The unticked stations' items stay closed (a session lists one station per item).
    for (int row = m_list->count() - 1; row >= 0; --row) {
        // The last row goes first, because each erase shifts the later positions: with rows 1 and
        // 3 unticked, item 3 is erased first and item 1 is still at 1. The size check skips a
        // station that has no item.
        const int i = m_list->item(row)->data(Qt::UserRole).toInt();
        if (m_list->item(row)->checkState() != Qt::Checked && i >= 0 && size_t(i) < session->m_items.size())
            session->m_items.erase(session->m_items.begin() + i);
    }
    m_result = session;
    CBaseDlg::accept();
}

CSaveSessionDlg::CSaveSessionDlg(CStationSessions& sessions, CStationSession& toSave, QString registryKey,
                                 QString folder, QWidget* parent)
    : COpenSessionDlg(sessions, std::move(registryKey), std::move(folder), parent)
    , m_toSave(toSave)
{
    // A new name can be typed as well as an existing one picked.
    m_sessionsBox->setEditable(true);
}

bool CSaveSessionDlg::OnInitDialog()
{
    // Calls CBaseDlg directly, not COpenSessionDlg's version: the entries here are names only, and
    // choosing one must not replace the list of the stations being saved.
    CBaseDlg::OnInitDialog();
    for (const auto& session : m_sessions.Sessions())
        m_sessionsBox->addItem(session->m_name);
    m_sessionsBox->model()->sort(0);
    // With no row current, the edit line is free to show the session's own name instead of the
    // first sorted entry.
    m_sessionsBox->setCurrentIndex(-1);
    m_sessionsBox->setEditText(m_toSave.m_name);
    FillList(m_toSave.m_stations);
    return true;
}

void CSaveSessionDlg::ApplyLanguage()
{
    COpenSessionDlg::ApplyLanguage();
    if (const QString title = Lang("ID_FILE_SAVE_SESSION"); !title.isEmpty())
        setWindowTitle(QString(title).remove(QLatin1String("...")).remove(u'&'));
}

void CSaveSessionDlg::accept()
{
    const QString name = m_sessionsBox->currentText().trimmed();
    if (name.isEmpty())
        return;
    // Any answer but Yes goes back to the open dialog with m_toSave unchanged.
    if (m_sessions.Find(name) &&
        AskUser(QString(), name + u' ' + Lang("L_MESS_FILE_EXISTS"), EQuestionButtons::YesNoCancel) != kAnswerYes)
        return;
    m_toSave.m_name = name;
    // Rows are taken from the last to the first, so that removing a station leaves the positions
    // of the rows still to come valid. Only m_toSave changes; nothing is added to m_sessions here.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        if (m_list->item(row)->checkState() != Qt::Checked)
            m_toSave.m_stations.RemoveStation(m_toSave.m_stations.GetAt(m_list->item(row)->data(Qt::UserRole).toInt()));
    }
    m_result = &m_toSave;
    CBaseDlg::accept();
}
