/*
 * Picks the introduction page that fits the language file and opens it in the desktop's browser,
 * through the page opener or in this control. ShowHelp asks ChoosePage for the path, compares it
 * with the path opened last and remembers it after opening.
 */
#include "htmlpanels/help_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"

namespace {

constexpr char kPageName[] = "Introduction";

} // namespace

CHelpCtrl::CHelpCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    EnableCustomSite(true);
    ShowAddressBar(false);
}

CHelpCtrl::~CHelpCtrl() = default;

QString CHelpCtrl::ChoosePage(const QStringList& folders, const QString& languageFile)
{
    const QString base = QString::fromLatin1(kPageName);
    QString page = base;
    if (!languageFile.contains(QLatin1String("english"), Qt::CaseInsensitive) && !languageFile.isEmpty()) {
        const QString localized = base + u'_' + languageFile.section(u'.', 0, 0);
        // Folder and file name are joined without a separator, so the folders have to end in one.
        for (const QString& folder : folders) {
            if (QFileInfo::exists(folder + localized + QStringLiteral(".html")))
                return folder + localized + QStringLiteral(".html");
        }
    }
    page += QStringLiteral(".html");
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + page))
            return folder + page;
    }
    // With no file found the answer is still a path, unchecked: the English page in the first
    // folder, or the bare file name when there are no folders.
    return folders.isEmpty() ? page : folders.first() + page;
}

bool CHelpCtrl::ShowHelp(int mode, bool external)
{
    CAppSettings& settings = streams::StreamSettings();
    const QString page = ChoosePage(settings.GetFolders().GetHtmlFolders(0), settings.GetLanguageFile());
    // m_lastPage starts empty, so the first mode 0 call opens the page.
    if (mode != 3 && !(mode == 0 && page != m_lastPage))
        return false;
    const QString url = QUrl::fromLocalFile(page).toString();
    if (external)
        ShellOpenEx(page);
    else if (m_opener)
        m_opener(url);
    else
        Navigate2(url);
    m_lastPage = page;
    return true;
}
