/*
 * Passes the HTTP client's questions, log-ins and error boxes on to the program's user prompts.
 */
#include "core/net/inet_prompts.h"

#include "core/system/user_prompts.h"

bool CInetPrompts::Ask(const QString& caption, const QString& text)
{
    // Any answer other than Yes counts as No.
    return AskUser(caption, text, EQuestionButtons::YesNo) == kAnswerYes;
}

bool CInetPrompts::AskLogin(const QString& url, bool proxy, QString& user, QString& password)
{
    return AskUserLogin(url, proxy, user, password);
}

void CInetPrompts::ShowError(const QString& caption, const QString& text)
{
    ShowUserMessageBox(caption, text, EMessageBoxIcon::Error);
}
