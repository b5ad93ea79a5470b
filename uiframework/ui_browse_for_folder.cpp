/*
 * Runs Qt's own folder dialog modally and keeps the chosen local path for the caller to read
 * afterwards.
 */
#include "uiframework/ui_browse_for_folder.h"

#include <QtCore/QDir>
#include <QtWidgets/QFileDialog>

CUIBrowseForFolder::CUIBrowseForFolder(QWidget* owner, const QString& title)
    : m_owner(owner)
    , m_title(title)
{
}

bool CUIBrowseForFolder::Browse(const QString& startFolder)
{
    m_startFolder = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
    QFileDialog dialog(m_owner, m_title, m_startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    // The dialog is local to this call, so the connection ends with it and cannot outlive the
    // captured object.
    QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& path) { OnSelChanged(path); });
    // Runs before exec, when the dialog is set up but not yet on screen.
    OnInitialized();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QList<QUrl> chosen = dialog.selectedUrls();
    // A place without a path on this computer is no folder to take.
    if (chosen.isEmpty() || !chosen.first().isLocalFile())
        return false;
    // A cancelled run leaves the path of an earlier one here, so callers go by the return value.
    m_folderPath = chosen.first().toLocalFile();
    return !m_folderPath.isEmpty();
}
