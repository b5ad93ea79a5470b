// The user prompts of the headless layers (core/system/user_prompts.h) as Qt message boxes and a log-in dialog.
// Widgets live on the user-interface thread only: a prompt asked from a worker is shown there while the worker
// waits for the answer. With the application closing down, or no widget application at all, nothing is shown
// and the answer is the one of a program without a person. The application object installs these prompts.
#pragma once

#include "core/system/user_prompts.h"

class CWidgetPrompts : public IUserPrompts
{
public:
    int ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon icon) override;
    int Ask(const QString& caption, const QString& text, EQuestionButtons buttons) override;
    // The question counts down the seconds left under its text and answers `defaultAnswer` at zero.
    int AskTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds,
                 int defaultAnswer) override;
    bool AskLogin(const QString& url, bool proxy, QString& user, QString& password) override;
    // A folder chooser that opens at `folder`, or at its nearest parent that exists; `text` is its title when
    // there is no caption.
    bool AskFolder(const QString& caption, const QString& text, QString& folder) override;
};
