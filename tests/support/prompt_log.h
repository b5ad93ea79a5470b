// The person's part in a test: every box and question is noted in order, each question gets the test's answer
// (No unless set), and log-ins are declined.
#pragma once

#include <QtCore/QStringList>

#include "core/system/user_prompts.h"

namespace kvtest {

class CPromptLog : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon icon) override
    {
        m_texts << text;
        m_boxIcons << icon;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        m_texts << text;
        return m_answer;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QStringList m_texts;
    // The icon of each box (questions have none), in order.
    QList<EMessageBoxIcon> m_boxIcons;
    int m_answer = kAnswerNo;
};

} // namespace kvtest
