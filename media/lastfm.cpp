/*
 * Logs in to Last.fm with two requests in a row: the radio handshake, whose failure is only
 * logged, and the submission handshake, whose first reply line decides the outcome. LastFMLogin
 * works on the calling thread; LoginFromSettings runs it on m_worker. m_lock guards the session
 * values, m_doneLock the finished flag and m_workerLock the thread object, taken before m_doneLock
 * where both are needed. Prompts block the worker until the UI thread has shown them, so a UI
 * thread that waits for the worker must keep handling events.
 */
#include "media/lastfm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/md5_checksum.h"
#include "platform/win/message_target.h"

namespace {

std::mutex g_promptLock;
std::shared_ptr<ILastFmLoginPrompt> g_prompt;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

QString Encode(const QString& text)
{
    // Encoded so that a name cannot break up the query: "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString WithoutSlash(QString host)
{
    // The request paths begin with their own slash, so "host//" is cut to "host" first.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

// The prompt and the boxes are windows: from a worker they are shown on the UI thread, which the worker waits for.
template <typename Work>
void OnUiThread(Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking call queued to the current thread would wait for itself forever, so the work runs
    // directly here, as it does when there is no application object.
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

bool AskLogin(QString& user, QString& password, bool& save)
{
    std::shared_ptr<ILastFmLoginPrompt> prompt;
    {
        std::lock_guard lock(g_promptLock);
        // The shared copy keeps the prompt alive while its window is open, even if another is
        // registered meanwhile, and the lock is not held during the wait.
        prompt = g_prompt;
    }
    if (!prompt)
        return false; // nobody to ask: as a Cancel
    bool answer = false;
    OnUiThread([&] { answer = prompt->AskLastFmLogin(user, password, save); });
    return answer;
}

void ShowError(const QString& text)
{
    OnUiThread([&] { ShowUserMessageBox(QStringLiteral("Last.fm"), text, EMessageBoxIcon::Error); });
}

// A progress text for the main status bar: the UI thread shows it at once and handles what waits meanwhile; a
// worker hands it over as a value.
void ShowProgress(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        SetMainStatusText(text, 1);
        if (app)
            win::PumpPendingMessages();
        return;
    }
    QMetaObject::invokeMethod(app, [text] { SetMainStatusText(text, 1); }, Qt::QueuedConnection);
}

// The reply's lines without their line ends.
QStringList ReplyLines(QString reply)
{
    reply.remove(QLatin1Char('\r'));
    return reply.split(QLatin1Char('\n'));
}

} // namespace

std::shared_ptr<ILastFmLoginPrompt> SetLastFmLoginPrompt(std::shared_ptr<ILastFmLoginPrompt> prompt)
{
    std::lock_guard lock(g_promptLock);
    return std::exchange(g_prompt, std::move(prompt));
}

CLastFm::CLastFm(CAppSettings& settings)
    : m_settings(settings)
{
}

CLastFm::~CLastFm()
{
    // The worker uses this object, and destroying a std::thread that was not joined ends the
    // process.
    WaitForLogin();
}

QString CLastFm::MaskSecrets(QString text)
{
    // A name counts only at the start of the text or after "?" or "&", so "?hs=true&a=1f" becomes
    // "?hs=true&a=***" and the "s=" inside "hs=" is left alone.
    static const QRegularExpression secrets(QStringLiteral("((?:^|[?&])(?:s|a|passwordmd5)=)[^&\\s]*"));
    return text.replace(secrets, QStringLiteral("\\1***"));
}

CLastFmSessionValues CLastFm::GetSessionValues() const
{
    std::lock_guard lock(m_lock);
    return m_values;
}

int CLastFm::GetLoginAttempts() const
{
    std::lock_guard lock(m_lock);
    return m_loginAttempts;
}

QString CLastFm::GetScrobbleSessionKey() const
{
    std::lock_guard lock(m_lock);
    return m_values.scrobbleKey;
}

void CLastFm::ResetLastFMSession()
{
    std::lock_guard lock(m_lock);
    // The two addresses, the handshake time and the count of handshakes stay as they were.
    m_loginAttempts = 0;
    m_values.radioKey.clear();
    m_values.scrobbleKey.clear();
}

bool CLastFm::LastFMLoginFromSettings(bool showProgress, bool ask)
{
    return LastFMLogin(m_settings.GetLastFMUserName(), m_settings.GetLastFMPassword(), showProgress, ask);
}

void CLastFm::LoginFromSettings(bool ask)
{
    std::lock_guard lock(m_workerLock);
    {
        std::lock_guard done(m_doneLock);
        if (!m_loginDone)
            return; // one log-in at a time: the running one answers for this request too
    }
    // A finished log-in still leaves a joinable thread, and assigning over one would end the
    // process. The flag is already true, so this join is short.
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard done(m_doneLock);
        // Lowered before the thread starts: done afterwards, it could overwrite the true of a
        // quick log-in and leave waiters hanging.
        m_loginDone = false;
    }
    m_worker = std::thread([this, ask] {
        LastFMLoginFromSettings(true, ask);
        {
            std::lock_guard done(m_doneLock);
            m_loginDone = true;
        }
        m_doneChanged.notify_all();
    });
}

bool CLastFm::IsLoginPending() const
{
    std::lock_guard done(m_doneLock);
    return !m_loginDone;
}

bool CLastFm::WaitForLoginOutcome(std::chrono::milliseconds limit) const
{
    std::unique_lock done(m_doneLock);
    // The condition is tested before waiting, so a log-in that has already ended answers at once,
    // and a chance wake-up is not taken for the end.
    return m_doneChanged.wait_for(done, limit, [this] { return m_loginDone; });
}

void CLastFm::WaitForLogin()
{
    std::lock_guard lock(m_workerLock);
    if (!m_worker.joinable())
        return;
    // The log-in may be waiting for the UI thread to show a box: keep that thread's events going meanwhile.
    QCoreApplication* app = QCoreApplication::instance();
    const bool onUiThread = app && QThread::currentThread() == app->thread();
    // Waits in slices of 10 ms so that the UI thread can serve its events in between; a plain join
    // would deadlock with a worker that is waiting for a box.
    while (!WaitForLoginOutcome(std::chrono::milliseconds(10))) {
        if (onUiThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    m_worker.join();
}

bool CLastFm::LastFMLogin(QString user, QString passwordMd5, bool showProgress, bool ask)
{
    // ask is consulted only here: without it, a missing name or digest ends the log-in before any
    // request.
    if ((user.isEmpty() || passwordMd5.isEmpty()) && !ask)
        return false;

    // Log-ins may overlap, so only the steps from 0 to 1 and back to 0 are told: counts of 1, 2,
    // 1, 0 give one true and one false.
    if (m_loginsRunning++ == 0 && m_busyHandler)
        m_busyHandler(true);
    // A destructor does the counting down, so each return below, and an exception too, is covered.
    struct CBusyEnd
    {
        CLastFm& lastFm;
        ~CBusyEnd()
        {
            if (--lastFm.m_loginsRunning == 0 && lastFm.m_busyHandler)
                lastFm.m_busyHandler(false);
        }
    } busyEnd{*this};

    CINet inet;
    // Its own boxes would show the request, digest included: errors are told here, masked.
    inet.Options().errorBox = false;
    inet.Options().waitCursor = false;

    bool badAuth = false;
    bool usedPrompt = false;
    bool savePassword = false;
    for (;;) {
        if (badAuth || (user.isEmpty() && passwordMd5.isEmpty())) {
            QString typed;
            if (!AskLogin(user, typed, savePassword))
                return false;
            // The typed password goes no further than this; requests and settings get its digest.
            passwordMd5 = CMD5Checksum::Md5Hex(typed.toUtf8());
            usedPrompt = true;
        }
        // Taken anew in each round and used twice in the submission request, as "t" and inside the
        // digest "a"; the two must agree.
        const QString time = QString::number(QDateTime::currentSecsSinceEpoch());
        {
            std::lock_guard lock(m_lock);
            ++m_loginAttempts;
            // The old keys go before the first request, so readers see no session while the log-in
            // is under way.
            m_values.radioKey.clear();
            m_values.scrobbleKey.clear();
            m_values.handshakeTime = time;
        }

        const QString radioUrl = WithoutSlash(m_settings.GetLastFMRadioHost()) +
            QStringLiteral("/radio/handshake.php?version=1.4.2.58376&platform=win32&platformversion=Windows%20Vista"
                           "&username=") +
            Encode(user) + QStringLiteral("&passwordmd5=") + passwordMd5 + QStringLiteral("&language=en&player=winamp");
        if (showProgress)
            ShowProgress(FormatPrintfText(Text("L_MESS_LOGGING_IN"), {user}));
        // The radio service answers apart from the submissions: when it is down the log-in goes on without a
        // radio session, so scrobbling never depends on it.
        const bool radioAnswered = inet.GetPage(radioUrl, QString(), 1);
        if (!radioAnswered)
            qWarning().noquote() << "Last.fm radio handshake failed:" << MaskSecrets(inet.GetLastErrorText());
        QString radioKey;
        for (const QString& line : radioAnswered ? ReplyLines(inet.GetPageText()) : QStringList()) {
            const qsizetype at = line.indexOf(QStringLiteral("session="), 0, Qt::CaseInsensitive);
            if (at >= 0) {
                // "session=" is 8 characters long, so "session=abc" yields "abc". The first such
                // line wins; with none, the radio key is stored empty.
                radioKey = line.mid(at + 8);
                break;
            }
        }
        {
            std::lock_guard lock(m_lock);
            m_values.radioKey = radioKey;
        }

        // The password digest is hashed again together with the time, so this request does not
        // carry it as it is: digest "d" at time "100" sends the MD5 of "d100".
        const QString scrobbleUrl = WithoutSlash(m_settings.GetLastFMScrobbleHost()) +
            QStringLiteral("/?hs=true&p=1.2&c=tst&v=1.3.1.1&u=") + Encode(user) + QStringLiteral("&t=") + time +
            QStringLiteral("&a=") + CMD5Checksum::Md5Hex((passwordMd5 + time).toUtf8());
        if (showProgress)
            ShowProgress(Text("L_MESS_VERIFYING"));
        inet.GetPage(scrobbleUrl, QString(), 1);
        const QStringList lines = ReplyLines(inet.GetPageText());
        // value() gives an empty string for a line that is not there, so a short reply cannot read
        // past the list, here or below.
        const QString status = lines.value(0);
        if (status == QLatin1String("OK")) {
            {
                std::lock_guard lock(m_lock);
                // The key and both addresses are replaced under one lock, so a reader never gets
                // the key of one log-in with the addresses of another.
                m_values.scrobbleKey = lines.value(1);
                m_values.nowPlayingUrl = lines.value(2);
                m_values.submissionUrl = lines.value(3);
                ++m_values.handshakes;
            }
            // Saved only after the service said OK, so a mistyped password never replaces the
            // stored one.
            if (usedPrompt && savePassword) {
                m_settings.SetLastFMUserName(user);
                m_settings.SetLastFMPassword(passwordMd5);
                m_settings.Save();
            }
            return true;
        }
        if (status == QLatin1String("BANNED"))
            ShowError(Text("L_MESS_BANNED"));
        else if (status == QLatin1String("BADAUTH"))
            ShowError(Text("L_MESS_BADAUTH"));
        else if (status == QLatin1String("BADTIME"))
            ShowError(Text("L_MESS_BADTIME"));
        else
            ShowError(MaskSecrets(status.isEmpty() ? inet.GetLastErrorText() : status));
        // Only a refused name or password is worth another round. The loop then ends with success,
        // a different status or a Cancel in the prompt.
        if (status != QLatin1String("BADAUTH"))
            return false;
        badAuth = true;
    }
}
