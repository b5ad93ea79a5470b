#include "uiframework/browser/dlg_favorites.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "core/settings/app_folders.h"
#include "platform/win/message_target.h"
#include "uiframework/browser/browser_constants.h"

CDlgFavorites::CDlgFavorites(QWidget* view)
    : CUIModelessDialog(nullptr, view)
{
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new QFileSystemModel(this);
    m_model->setNameFilters({QStringLiteral("*.url")});
    m_model->setNameFilterDisables(false);
    const QString folder = GetFavoritesFolder();
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setRootIndex(m_model->setRootPath(folder));
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_keepOpen = new QCheckBox(QStringLiteral("Keep open"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tree);
    layout->addWidget(m_keepOpen);
    connect(m_tree, &QTreeView::activated, this,
            [this](const QModelIndex& index) { OpenItem(m_model->filePath(index)); });
}

CDlgFavorites::~CDlgFavorites() = default;

bool CDlgFavorites::IsKeepOpen() const
{
    return m_keepOpen->isChecked();
}

void CDlgFavorites::SetKeepOpen(bool on)
{
    m_keepOpen->setChecked(on);
}

bool CDlgFavorites::OpenItem(const QString& path)
{
    const QFileInfo item(path);
    if (item.isDir()) {
        const QString folder = item.absoluteFilePath();
        win::SendMessage(m_view, browser::WM_UIHTML_SHOWFOLDER, reinterpret_cast<win::WPARAM>(&folder), 0);
        return true;
    }
    const QString url = ReadShortcutUrl(path);
    if (url.isEmpty())
        return false;
    win::SendMessage(m_view, browser::WM_UIHTML_NAVIGATEURL, reinterpret_cast<win::WPARAM>(&url), 0);
    return true;
}

QString CDlgFavorites::GetFavoritesFolder()
{
    const QString folder = GetUserDataFolder() + QString::fromUtf16(browser::kFavoritesFolderName);
    QDir().mkpath(folder);
    return folder;
}

QString CDlgFavorites::ReadShortcutUrl(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.compare(u"[InternetShortcut]", Qt::CaseInsensitive) == 0;
        } else if (inSection && line.startsWith(u"URL=", Qt::CaseInsensitive)) {
            return line.mid(4).trimmed();
        }
    }
    return QString();
}
