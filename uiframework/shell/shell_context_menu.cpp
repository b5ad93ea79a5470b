/*
 * Fills a popup with the item verbs, tracks it and carries out the chosen verb on the stored
 * paths. QueryMenu has to run before TrackMenu, because it collects the paths without which
 * InvokeCommand does nothing. The command id set on each action is what TrackMenu reads back, both
 * for the help text and for the choice. A file-wide pointer marks the open menu for all objects.
 */
#include "uiframework/shell/shell_context_menu.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QFont>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "core/system/shell_open.h"
#include "core/system/status_text.h"
#include "core/system/wait_cursor.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/widget_ids.h"

using namespace shellui;

namespace {

// Not an owner: it is set just for the time TrackMenu spends in the popup and is only compared,
// never called through.
const CShellContextMenu* g_active = nullptr;

const char* VerbKey(int verb)
{
    // Indexed by verb, so the order must follow the kVerb constants.
    static const char* const kKeys[kVerbCount] = {L_SHELL_VERB_OPEN, L_SHELL_VERB_OPEN_FOLDER, L_SHELL_VERB_RENAME,
                                                  L_SHELL_VERB_DELETE, L_SHELL_VERB_PROPERTIES};
    return verb >= 0 && verb < kVerbCount ? kKeys[verb] : nullptr;
}

} // namespace

CShellContextMenu::CShellContextMenu() = default;

CShellContextMenu::~CShellContextMenu()
{
    // Compared first, so destroying an idle object leaves the mark of another one's open menu
    // alone.
    if (g_active == this)
        g_active = nullptr;
}

void CShellContextMenu::QueryMenu(const QString&, const std::vector<CItemIdList>& items, const CShellFolderPtr& folder,
                                  QMenu* popup, int position)
{
    ReleaseHandlers();
    CShellPidl pidl;
    const CShellFolderPtr& parent = folder ? folder : pidl.GetDesktopFolder();
    m_allFolders = !items.empty();
    for (const CItemIdList& item : items) {
        const QString path = parent->GetItemPath(item);
        // The verbs work on paths, so an item without one is left out; if none remains, no verbs
        // are inserted.
        if (path.isEmpty())
            continue;
        m_paths.append(path);
        m_allFolders = m_allFolders && QFileInfo(path).isDir();
    }
    if (!popup || m_paths.isEmpty())
        return;
    // Looked up once before the loop, since each insertion shifts the positions. With 5 actions,
    // position 2 means before the third, while 5 or -1 gives null, which appends.
    QAction* before = position >= 0 && position < popup->actions().size() ? popup->actions().at(position) : nullptr;
    const CLangManager& lang = GetLangManager();
    for (int verb = 0; verb < kVerbCount; ++verb) {
        // Rename and Open Containing Folder take one item.
        if (m_paths.size() > 1 && (verb == kVerbRename || verb == kVerbOpenFolder))
            continue;
        auto* action = new QAction(lang.GetString(QString::fromLatin1(VerbKey(verb))), popup);
        action->setData(kFirstVerbId + verb);
        SetActionCommandId(action, win::UINT(kFirstVerbId + verb));
        action->setStatusTip(lang.GetPrompt(QString::fromLatin1(VerbKey(verb))));
        if (verb == kVerbOpen) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        // With several items Rename is skipped above and its separator with it, leaving Open,
        // Delete, separator, Properties.
        if (verb == kVerbRename || verb == kVerbProperties)
            popup->insertSeparator(before);
        popup->insertAction(before, action);
    }
    if (before)
        popup->insertSeparator(before);
}

void CShellContextMenu::AddNewMenu(const CItemIdList&, QMenu*, int)
{
}

int CShellContextMenu::TrackMenu(QMenu* popup, QWidget*, const QPoint& globalPos)
{
    if (!popup || g_active)
        return 0;
    // exec runs its own event loop, in which a second menu could be requested; the mark turns that
    // one away.
    g_active = this;
    const QMetaObject::Connection hover = QObject::connect(popup, &QMenu::hovered, popup, [this](QAction* action) {
        QString text;
        if (GetHelpText(int(GetActionCommandId(action)), text))
            SetMainStatusText(text, 1);
    });
    QAction* chosen = popup->exec(globalPos);
    // The lambda holds `this`, and the caller's popup may outlive this object.
    QObject::disconnect(hover);
    g_active = nullptr;
    const int id = chosen ? int(GetActionCommandId(chosen)) : 0;
    // Ids 1 to 5 are verbs. The id is answered even when the verb fails.
    if (id >= kFirstVerbId && id < kFirstVerbId + kVerbCount)
        InvokeCommand(id);
    return id;
}

bool CShellContextMenu::InvokeCommand(int id)
{
    const int verb = id - kFirstVerbId;
    if (id == 0 || verb >= kVerbCount || m_paths.isEmpty())
        return false;
    // A handler answering false leaves the verb to the code below, which has no case for Rename.
    if (m_verbHandler && m_verbHandler(verb, m_paths))
        return true;
    CWaitCursor wait;
    switch (verb) {
    case kVerbOpen: {
        bool opened = true;
        // The call stands before `&& opened`, so one failure does not keep the remaining paths
        // from being opened.
        for (const QString& path : m_paths)
            opened = OpenShellItem(path) && opened;
        return opened;
    }
    case kVerbOpenFolder: return ShellOpenEx(QFileInfo(m_paths.front()).absolutePath());
    case kVerbDelete: return DeleteShellItems(m_paths, false) == m_paths.size();
    case kVerbProperties:
        for (const QString& path : m_paths)
            CShellPropertiesDlg(path).exec();
        return true;
    default: return false;
    }
}

bool CShellContextMenu::GetHelpText(int id, QString& text) const
{
    const char* key = VerbKey(id - kFirstVerbId);
    if (id == 0 || !key)
        return false;
    text = GetLangManager().GetPrompt(QString::fromLatin1(key));
    return !text.isEmpty();
}

void CShellContextMenu::ReleaseHandlers()
{
    m_paths.clear();
    m_allFolders = false;
}

bool CShellContextMenu::IsMenuActive()
{
    return g_active != nullptr;
}
