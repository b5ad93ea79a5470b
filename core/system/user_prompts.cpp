/*
 * Forwards each prompt to one installed implementation or, without one, gives a fixed answer at
 * once. The shared pointer is copied under the lock and the call made on the copy, so a prompt
 * waiting for a person does not hold the lock and keeps its implementation alive even if
 * SetUserPrompts swaps it meanwhile.
 */
#include "core/system/user_prompts.h"

#include <mutex>

#include <QtCore/QtDebug>

namespace {

std::mutex g_promptsLock;
std::shared_ptr<IUserPrompts> g_prompts;

std::shared_ptr<IUserPrompts> Installed()
{
    std::lock_guard lock(g_promptsLock);
    return g_prompts;
}

} // namespace

std::shared_ptr<IUserPrompts> SetUserPrompts(std::shared_ptr<IUserPrompts> prompts)
{
    std::lock_guard lock(g_promptsLock);
    // After the swap the parameter holds the previous prompts, which move out to the caller and
    // are not destroyed under the lock.
    std::swap(g_prompts, prompts);
    return prompts;
}

int ShowUserMessageBox(const QString& caption, const QString& text, EMessageBoxIcon icon)
{
    if (auto prompts = Installed())
        return prompts->ShowMessageBox(caption, text, icon);
    if (caption.isEmpty())
        qWarning().noquote() << text;
    else
        qWarning().noquote() << caption + QStringLiteral(": ") + text;
    return kAnswerOk;
}

int AskUser(const QString& caption, const QString& text, EQuestionButtons buttons)
{
    if (auto prompts = Installed())
        return prompts->Ask(caption, text, buttons);
    return kAnswerNo;
}

int AskUserTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds, int defaultAnswer)
{
    if (auto prompts = Installed())
        return prompts->AskTimed(caption, text, buttons, seconds, defaultAnswer);
    // `defaultAnswer` is not used here, and `seconds` are not waited for.
    return kAnswerNo;
}

bool AskUserLogin(const QString& url, bool proxy, QString& user, QString& password)
{
    if (auto prompts = Installed())
        return prompts->AskLogin(url, proxy, user, password);
    // `user` and `password` stay as the caller passed them.
    return false;
}

bool AskUserFolder(const QString& caption, const QString& text, QString& folder)
{
    if (auto prompts = Installed())
        return prompts->AskFolder(caption, text, folder);
    return false;
}
