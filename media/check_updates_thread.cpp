/*
 * Runs one update check per call of Run, on a path chosen by m_automatic. Both paths start from
 * GetMakerSite; the interactive one answers 1 or 0 from the installed function, while the
 * automatic one answers 0 in every case and posts its question. The site is guarded per object,
 * the interactive check by one lock for the process.
 */
#include "media/check_updates_thread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "media/service_hosts.h"

namespace {

std::mutex g_checkLock;
CCheckUpdatesThread::InteractiveCheck g_interactiveCheck;

} // namespace

CCheckUpdatesThread::~CCheckUpdatesThread()
{
    // Stopped here because Run uses m_lock and m_makerSite, which are gone once this destructor
    // has finished.
    Stop(kStopWaitMs);
}

void CCheckUpdatesThread::SetMakerSite(const QString& site)
{
    std::lock_guard lock(m_lock);
    m_makerSite = site;
}

QString CCheckUpdatesThread::GetMakerSite() const
{
    std::lock_guard lock(m_lock);
    return m_makerSite.isEmpty() ? media::ServiceSetting(media::kMakerSite) : m_makerSite;
}

CCheckUpdatesThread::InteractiveCheck CCheckUpdatesThread::SetInteractiveCheck(InteractiveCheck check)
{
    std::lock_guard lock(g_checkLock);
    // The previous check is handed back, so a caller can restore it later.
    return std::exchange(g_interactiveCheck, std::move(check));
}

QString CCheckUpdatesThread::NewVersionQuestion(const QString& latest)
{
    const CLangManager& lang = GetLangManager();
    // Only the first line of the language text is used; any "%s" in it is removed below, as
    // nothing fills it.
    const QString first = lang.GetString(QStringLiteral("L_MESS_NEW_VERSION_AVAILABLE")).section(u'\n', 0, 0);
    QString text = QStringLiteral("%1\nCurrent Version: %2\nNew Version: %3")
               .arg(first, QString::fromUtf16(CUpdateCheck::kCurrentVersion), latest);
    text.remove(QStringLiteral("%s"));
    return text + QStringLiteral("\n\n%1 %2").arg(lang.GetString(QStringLiteral("L_MESS_YES")),
                                                  lang.GetString(QStringLiteral("ID_STATION_GO_WEBSITE")));
}

int CCheckUpdatesThread::Run()
{
    const QString site = GetMakerSite();
    if (!m_automatic) {
        InteractiveCheck check;
        {
            std::lock_guard lock(g_checkLock);
            // Copied so that the lock is free while the check runs; a check that called
            // SetInteractiveCheck would otherwise block on it.
            check = g_interactiveCheck;
        }
        return check && check(site) ? 1 : 0;
    }
    CUpdateCheck update(site);
    // A stop asked for during the request drops its answer, even a newer version.
    if (update.CheckNow() != CUpdateCheck::EResult::Newer || StopRequested())
        return 0;
    // Boxes belong to the user-interface thread: the question goes there as a copy of its texts.
    const QString question = NewVersionQuestion(update.GetLatestVersion());
    const QString makerSite = update.GetMakerSite();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [question, makerSite] {
                if (AskUser(QString::fromUtf16(CUpdateCheck::kProductName), question,
                            EQuestionButtons::YesNoCancel) == kAnswerYes) {
                    const QUrl url(makerSite);
                    // openUrl would hand other schemes to the desktop as well, so only web
                    // addresses pass.
                    if (url.scheme() == u"http" || url.scheme() == u"https")
                        QDesktopServices::openUrl(url);
                }
            },
            Qt::QueuedConnection);
    }
    return 0;
}
