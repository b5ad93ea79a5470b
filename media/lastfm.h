// The Last.fm session of the process: one log-in performs the radio handshake and the submission handshake and
// leaves the session values every stream and the track queue use.
//
// Session values are read and replaced under one lock; readers take a copy. The password digest is read from the
// secret store through the settings and travels only inside requests; no session key or digest reaches a log, a
// message or the settings file: logged requests show them as "***". A log-in asks through the registered
// ILastFmLoginPrompt (none registered: Cancel) and shows its boxes through core/system/user_prompts.h. Hosts come
// from the settings LastFMRadioHost and LastFMScrobbleHost.
//
// With progress shown, "L_MESS_LOGGING_IN" and "L_MESS_VERIFYING" go to the main status text (core/system/
// status_text.h) as values: at once on the UI thread, posted to it from a worker. The busy handler hears true when
// the first of the log-ins under way begins and false when the last one ends, on whichever thread that is, on
// every way out.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QtCore/QString>

#include "media/lastfm_session.h"

class CAppSettings;

// Asks the person for the Last.fm account; false is Cancel. `password` is what was typed.
class ILastFmLoginPrompt
{
public:
    virtual ~ILastFmLoginPrompt() = default;
    virtual bool AskLastFmLogin(QString& user, QString& password, bool& savePassword) = 0;
};
std::shared_ptr<ILastFmLoginPrompt> SetLastFmLoginPrompt(std::shared_ptr<ILastFmLoginPrompt> prompt);

struct CLastFmSessionValues
{
    QString radioKey;
    QString scrobbleKey;
    QString nowPlayingUrl;
    QString submissionUrl;
    QString handshakeTime;
    std::uint64_t handshakes = 0; // successful submission handshakes so far
};

class CLastFm : public ILastFmSession
{
public:
    explicit CLastFm(CAppSettings& settings);
    ~CLastFm() override;

    bool LastFMLogin(QString user, QString passwordMd5, bool showProgress, bool ask);
    bool LastFMLoginFromSettings(bool showProgress, bool ask);
    void ResetLastFMSession();
    CLastFmSessionValues GetSessionValues() const;

    int GetLoginAttempts() const override;
    // On a worker of the session; a log-in already running is not doubled.
    void LoginFromSettings(bool ask) override;
    QString GetScrobbleSessionKey() const override;
    void ResetSession() override { ResetLastFMSession(); }
    bool IsLoginPending() const override;
    // Waits for a log-in started by LoginFromSettings.
    void WaitForLogin();
    // Waits at most `limit` for such a log-in to end; true when none is under way any more.
    bool WaitForLoginOutcome(std::chrono::milliseconds limit) const;
    // Told whether a log-in is under way (the application's busy flag). Set it before the first log-in.
    void SetBusyHandler(std::function<void(bool busy)> handler) { m_busyHandler = std::move(handler); }

    // The request texts with session keys, tokens and digests made "***", for logs and messages.
    static QString MaskSecrets(QString text);

private:
    CAppSettings& m_settings;
    mutable std::mutex m_lock;
    CLastFmSessionValues m_values;
    int m_loginAttempts = 0;
    std::mutex m_workerLock;
    std::thread m_worker;
    mutable std::mutex m_doneLock;
    mutable std::condition_variable m_doneChanged;
    bool m_loginDone = true;
    std::function<void(bool)> m_busyHandler;
    std::atomic<int> m_loginsRunning{0};
};
