// How the headless layers reach a person: a box to read, a question to answer, a log-in to fill in. The user
// interface installs its implementation at start-up (uiframework/widget_prompts.h); until then, and in programs
// and tests without one, boxes go to the log and every question is answered "no", so nothing headless ever
// waits for a person who is not there.
//
// Calls may come from any thread. An implementation that shows windows does so on the user-interface thread and
// makes a calling worker wait for the answer.
#pragma once

#include <memory>

#include <QtCore/QString>

enum class EMessageBoxIcon { None, Information, Warning, Error, Question };

// The buttons of a question and its answers, numbered as the program's callers compare them.
enum class EQuestionButtons { YesNo, YesNoCancel };
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

class IUserPrompts
{
public:
    virtual ~IUserPrompts() = default;

    // A box with one OK button; answers kAnswerOk.
    virtual int ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon icon) = 0;
    // Answers kAnswerYes, kAnswerNo or (with a Cancel button) kAnswerCancel.
    virtual int Ask(const QString& caption, const QString& text, EQuestionButtons buttons) = 0;
    // A question that answers itself with `defaultAnswer` when nobody has answered after `seconds` (the program
    // goes on unattended: a sleep timer's end, a station offered again). Implementations without a clock ask as
    // Ask does.
    virtual int AskTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds,
                         int defaultAnswer)
    {
        (void)seconds;
        (void)defaultAnswer;
        return Ask(caption, text, buttons);
    }
    // User name and password for `url` (`proxy`: the proxy asked for them); false when the person declines.
    virtual bool AskLogin(const QString& url, bool proxy, QString& user, QString& password) = 0;
    // A folder to use instead of `folder` (shown with `text`, e.g. why the folder cannot be used); false when the
    // person cancels. Implementations that offer no folder choice keep this answer: cancelled.
    virtual bool AskFolder(const QString& caption, const QString& text, QString& folder)
    {
        (void)caption;
        (void)text;
        (void)folder;
        return false;
    }
};

// Installs the prompts (null: none) and answers the previous ones.
std::shared_ptr<IUserPrompts> SetUserPrompts(std::shared_ptr<IUserPrompts> prompts);

// The calls below go to the installed prompts; without any they answer as described at the top.
int ShowUserMessageBox(const QString& caption, const QString& text, EMessageBoxIcon icon);
int AskUser(const QString& caption, const QString& text, EQuestionButtons buttons);
int AskUserTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds, int defaultAnswer);
bool AskUserLogin(const QString& url, bool proxy, QString& user, QString& password);
bool AskUserFolder(const QString& caption, const QString& text, QString& folder);
