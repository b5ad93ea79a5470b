/*
 * Decides where files dragged over a shell item may go, and has them transferred on a drop.
 * TargetFolder turns folder and item into a directory path, Acceptable cuts the offered effects
 * down to those possible there, and the result is left in info.effect. Drop runs DragOver again
 * before it acts, so the keys and data at that moment decide, and no step needs an earlier one to
 * have run.
 */
#include "uiframework/shell/ie_shell_drag_drop.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>

#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/shell/shell_file_operations.h"

namespace {

QStringList DraggedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

CShellDropInfo CShellDropInfo::Of(QWidget* target, const CDD_OleDropTargetInfo& info)
{
    return {target,
            info.m_point,
            bool(info.m_keys & dragdrop::MK_CONTROL),
            bool(info.m_keys & dragdrop::MK_SHIFT),
            info.m_data,
            0};
}

CIEShellDragDrop::CIEShellDragDrop() = default;
CIEShellDragDrop::~CIEShellDragDrop() = default;

QString CIEShellDragDrop::TargetFolder(const CShellFolderPtr& folder, const CItemIdList& item) const
{
    // A null folder makes the item count from the desktop; a null item means the folder itself.
    const CShellFolderPtr& parent = folder ? folder : m_pidl.GetDesktopFolder();
    const QString path = item.IsNull() ? parent->GetPath() : parent->GetItemPath(item);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

unsigned CIEShellDragDrop::Acceptable(const CShellDropInfo& info, const QString& target, unsigned offered) const
{
    const QStringList files = DraggedFiles(info.data);
    if (target.isEmpty() || files.isEmpty() || !QFileInfo(target).isWritable())
        return 0;
    // A folder dropped onto itself or its own contents goes nowhere.
    for (const QString& file : files) {
        // The added slashes make only whole names match: /a/b may go into /a/bc, but not into
        // /a/b/c or itself.
        if ((QDir::cleanPath(target) + u'/').startsWith(QDir::cleanPath(file) + u'/'))
            return 0;
    }
    return offered & m_pidl.GetCommonDropEffects(info.data);
}

bool CIEShellDragDrop::DragEnter(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item)
{
    if (!folder && item.IsNull())
        return false;
    // Worked out as if neither key were held; DragOver takes the keys into account.
    info.effect = Acceptable(info, TargetFolder(folder, item), shellui::DropEffectForKeys(false, false));
    return true;
}

bool CIEShellDragDrop::DragOver(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item)
{
    if (!folder && item.IsNull())
        return false;
    const QString target = TargetFolder(folder, item);
    const unsigned acceptable = Acceptable(info, target, shellui::DropEffectForKeys(info.control, info.shift));
    info.effect = acceptable ? shellui::ChooseDropEffect(DraggedFiles(info.data), target, acceptable) : 0;
    return true;
}

bool CIEShellDragDrop::Drop(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item)
{
    if (!DragOver(info, folder, item))
        return false;
    // Effect 0 is a refusal: nothing is transferred, but the answer is still true.
    if (info.effect != 0)
        shellui::TransferShellItems(DraggedFiles(info.data), TargetFolder(folder, item), info.effect);
    return true;
}

bool CIEShellDragDrop::DragLeave(CShellDropInfo&)
{
    return false;
}
