// The Last.fm session as the streams use it: whether a log-in was tried, the session key that submissions are
// made with, and the log-in itself.
//
// The log-in and the submissions belong to the Last.fm subsystem, which installs itself here. Until one is
// installed no log-in is made and there is no session key, so no song is queued for scrobbling. A song that ends
// while a log-in is under way is queued all the same: the queue waits for the log-in's outcome before it submits.
#pragma once

#include <memory>

#include <QtCore/QString>

class ILastFmSession
{
public:
    virtual ~ILastFmSession() = default;
    // Log-ins tried since the last reset.
    virtual int GetLoginAttempts() const = 0;
    // Starts a log-in with the stored account on a worker of the session (never blocks the caller); `ask`: a
    // missing name or password is asked for (the person's own log-in command), else the log-in just fails.
    virtual void LoginFromSettings(bool ask) = 0;
    // A log-in started by LoginFromSettings has not ended yet.
    virtual bool IsLoginPending() const = 0;
    // The key submissions are made with; empty while there is none.
    virtual QString GetScrobbleSessionKey() const = 0;
    virtual void ResetSession() = 0;
};

std::shared_ptr<ILastFmSession> SetLastFmSession(std::shared_ptr<ILastFmSession> session);
// The installed session, or null.
std::shared_ptr<ILastFmSession> GetLastFmSession();
