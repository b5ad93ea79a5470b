/*
 * Drives the real dialogs of CWidgetPrompts by arming a timer before each question and letting it
 * act on the active modal window from within the dialog's own event loop. The answers, the entered
 * texts and the look of the box are then checked once the blocking call has returned. One question
 * comes from a worker thread, for which the test thread keeps processing events until the answer
 * is in.
 */
#include <thread>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include "uiframework/widget_prompts.h"

namespace {

// Clicks `button` of the next modal box once it shows, and notes its caption, icon and buttons.
struct CBoxSeen
{
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Call this before the question, which blocks. It looks just once, after 50 ms, so the box must be
// up by then, and `seen` must live until the timer has fired. `button` has to be one the box
// offers, since QMessageBox::button() answers null for others. The fields are copied before the
// click, because the click ends the box.
void AnswerNextBox(QMessageBox::StandardButton button, CBoxSeen* seen)
{
    QTimer::singleShot(50, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen->caption = box->windowTitle();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        box->button(button)->click();
    });
}

} // namespace

TEST(WidgetPrompts, QuestionsAnswerWithTheButtonPressed)
{
    CWidgetPrompts prompts;
    CBoxSeen seen;
    AnswerNextBox(QMessageBox::Yes, &seen);
    EXPECT_EQ(prompts.Ask("Abort", "Stop?", EQuestionButtons::YesNoCancel), kAnswerYes);
    EXPECT_EQ(seen.caption, "Abort");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    AnswerNextBox(QMessageBox::Cancel, &seen);
    EXPECT_EQ(prompts.Ask("Abort", "Stop?", EQuestionButtons::YesNoCancel), kAnswerCancel);
    AnswerNextBox(QMessageBox::No, &seen);
    EXPECT_EQ(prompts.Ask("Question", "Stop?", EQuestionButtons::YesNo), kAnswerNo);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
}

// A worker's question is shown on the user-interface thread while the worker waits for the answer.
TEST(WidgetPrompts, AWorkersQuestionIsAskedOnTheUserInterfaceThread)
{
    CWidgetPrompts prompts;
    CBoxSeen seen;
    int answer = 0;
    std::thread worker([&] { answer = prompts.Ask("Resume", "Resume the download?", EQuestionButtons::YesNo); });
    // The worker's request reaches this thread through its event loop; the box's own loop answers it.
    QTimer::singleShot(0, [&] { AnswerNextBox(QMessageBox::Yes, &seen); });
    while (answer == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A std::thread destroyed while still joinable ends the program, so the join must come before
    // the end of the test.
    worker.join();
    EXPECT_EQ(answer, kAnswerYes);
    EXPECT_EQ(seen.caption, "Resume");
}

TEST(WidgetPrompts, LogInDialogHandsBackWhatWasTypedAndAnEmptyNameDeclines)
{
    CWidgetPrompts prompts;
    const auto fillAndAccept = [](const QString& name) {
        QTimer::singleShot(50, [name] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The edits are told apart only by their order, name first and password second, so a
            // further edit in the dialog or a swap would break this helper.
            const auto edits = dialog->findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 2);
            edits[0]->setText(name);
            edits[1]->setText("secret");
            dialog->accept();
        });
    };
    QString user = "old";
    QString password;
    fillAndAccept("listener");
    EXPECT_TRUE(prompts.AskLogin("http://radio.example/live", false, user, password));
    EXPECT_EQ(user, "listener");
    EXPECT_EQ(password, "secret");

    // The dialog is accepted with a password typed in, yet the empty name makes the call answer
    // false and the password is not handed back.
    fillAndAccept("");
    QString declined;
    EXPECT_FALSE(prompts.AskLogin("http://radio.example/live", true, user, declined));
    EXPECT_TRUE(declined.isEmpty());
}

// A timed question answers itself with the caller's answer when nobody clicks, and a click before that wins.
TEST(WidgetPrompts, TimedQuestionsAnswerThemselvesWhenNobodyClicks)
{
    CWidgetPrompts prompts;
    QString shownLeft;
    // Only reads the box and clicks nothing. At 50 ms the first second has not yet passed, so the
    // full time is still shown.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            shownLeft = box->informativeText();
    });
    EXPECT_EQ(prompts.AskTimed("Sleep", "Shut down now?", EQuestionButtons::YesNo, 1, kAnswerYes), kAnswerYes);
    EXPECT_EQ(shownLeft, "(1 s)");
    EXPECT_EQ(prompts.AskTimed("Sleep", "Shut down now?", EQuestionButtons::YesNoCancel, 1, kAnswerCancel),
              kAnswerCancel);

    CBoxSeen seen;
    AnswerNextBox(QMessageBox::No, &seen);
    // The caller's answer is Yes and the time is 60 s, so a No can only come from the click.
    EXPECT_EQ(prompts.AskTimed("Reconnect", "Try again?", EQuestionButtons::YesNo, 60, kAnswerYes), kAnswerNo);
    EXPECT_EQ(seen.caption, "Reconnect");
}
