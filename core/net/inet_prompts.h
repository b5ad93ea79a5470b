// The questions and boxes the HTTP client puts to the user: the resume offer, a log-in for a protected server or
// proxy, whether to stop a running download, and the error box. By default they go to the user prompts the user
// interface installs (core/system/user_prompts.h), which ask on the user-interface thread while a worker waits.
// Callers that must never ask (tests, services without a window) give the client prompts of their own.
#pragma once

#include <QtCore/QString>

class CInetPrompts
{
public:
    virtual ~CInetPrompts() = default;

    // A Yes/No question; true for Yes. Without a user interface: false.
    virtual bool Ask(const QString& caption, const QString& text);
    // User name and password for `url` (`proxy`: the proxy asked for them). False when the user declines.
    virtual bool AskLogin(const QString& url, bool proxy, QString& user, QString& password);
    virtual void ShowError(const QString& caption, const QString& text);
};
