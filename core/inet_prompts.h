// The questions and boxes the HTTP client puts to the user: the resume offer, a log-in for a protected server or
// proxy, whether to stop a running download, and the error box. A request may run on a worker, and widgets live on
// the user-interface thread only, so the default answers are asked there and the worker waits for them. Callers
// that must never ask (tests, services without a window) give the client prompts of their own.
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
