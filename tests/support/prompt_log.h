// The person's part in a test: every box and question is noted in order, each question gets the test's answer
// (No unless set), and log-ins are declined. As the program's own prompts do, a box or question that comes from a
// worker thread is shown on the UI thread while the worker waits: the notes are only ever touched there.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include "core/system/user_prompts.h"

namespace kvtest {

class CPromptLog : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon icon) override
    {
        return OnUiThread([this, &text, icon] {
            m_texts << text;
            m_boxIcons << icon;
            return kAnswerOk;
        });
    }
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        return OnUiThread([this, &text] {
            m_texts << text;
            return m_answer;
        });
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QStringList m_texts;
    // The icon of each box (questions have none), in order.
    QList<EMessageBoxIcon> m_boxIcons;
    int m_answer = kAnswerNo;

private:
    template <typename F>
    static int OnUiThread(F note)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            return note();
        int answer = 0;
        QMetaObject::invokeMethod(
            app, [&] { answer = note(); }, Qt::BlockingQueuedConnection);
        return answer;
    }
};

} // namespace kvtest
