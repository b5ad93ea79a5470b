// The person's part in the scheduling dialogs' tests: boxes are noted, questions answered No, log-ins declined.
#pragma once

#include <QtCore/QStringList>

#include "core/system/user_prompts.h"

class CBoxLog : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon) override
    {
        m_texts << text;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString&, EQuestionButtons) override { return kAnswerNo; }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QStringList m_texts;
};
