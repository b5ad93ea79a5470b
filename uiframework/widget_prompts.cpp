/*
 * Shows modal message boxes, a log-in form and a folder chooser. The prompts wrap their dialog in
 * a lambda and pass it to OnUiThread, which runs it directly on the user-interface thread, or
 * queues it there and blocks the calling worker until it is answered. Because the caller waits,
 * the lambdas may use its arguments by reference. The log-in and folder prompts pass success
 * through the same path as 1 or 0 and write their output strings only on success.
 */
#include "uiframework/widget_prompts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include "uiframework/pp_message_box.h"

namespace {

// Runs `ask` on the user-interface thread and answers its result; `none` when there is no user interface.
template <typename F>
int OnUiThread(int none, F ask)
{
    // The cast also fails for a plain QCoreApplication, so a console program gets `none` without
    // any widget being made.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QCoreApplication::closingDown())
        return none;
    // A blocking queued call to the thread's own event loop would wait for itself for ever, so the
    // question is asked directly here.
    if (QThread::currentThread() == app->thread())
        return ask();
    int answer = none;
    // Returns only after the lambda has run, which keeps the reference to `answer` valid. A worker
    // must not hold a lock that the user-interface thread may want while it waits here.
    QMetaObject::invokeMethod(
        app, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

QMessageBox::Icon ToQtIcon(EMessageBoxIcon icon)
{
    switch (icon) {
    case EMessageBoxIcon::Information: return QMessageBox::Information;
    case EMessageBoxIcon::Warning: return QMessageBox::Warning;
    case EMessageBoxIcon::Error: return QMessageBox::Critical;
    case EMessageBoxIcon::Question: return QMessageBox::Question;
    case EMessageBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int CWidgetPrompts::ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon icon)
{
    return OnUiThread(kAnswerOk, [&] {
        QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        TranslateMessageBoxButtons(box);
        box.exec();
        // The result of exec() is not looked at: closing the box counts as OK too.
        return kAnswerOk;
    });
}

int CWidgetPrompts::Ask(const QString& caption, const QString& text, EQuestionButtons buttons)
{
    return OnUiThread(kAnswerNo, [&] {
        QMessageBox::StandardButtons choice = QMessageBox::Yes | QMessageBox::No;
        if (buttons == EQuestionButtons::YesNoCancel)
            choice |= QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Question, caption, text, choice);
        TranslateMessageBoxButtons(box);
        switch (box.exec()) {
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::Cancel: return kAnswerCancel;
        // Qt treats Cancel as the escape button when it is there, else No, so closing the box
        // without a choice gives kAnswerCancel or kAnswerNo.
        default: return kAnswerNo;
        }
    });
}

int CWidgetPrompts::AskTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds,
                             int defaultAnswer)
{
    // No time limit: the plain question waits as long as it takes and `defaultAnswer` plays no
    // part. Ask changes threads by itself, so this stays outside OnUiThread.
    if (seconds <= 0)
        return Ask(caption, text, buttons);
    // With no user interface the answer is kAnswerNo, whatever `defaultAnswer` says.
    return OnUiThread(kAnswerNo, [&] {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
        if (buttons == EQuestionButtons::YesNoCancel)
            box.addButton(QMessageBox::Cancel);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        TranslateMessageBoxButtons(box);
        const QMessageBox::StandardButton fallback = defaultAnswer == kAnswerYes      ? QMessageBox::Yes
                                                     : defaultAnswer == kAnswerCancel ? QMessageBox::Cancel
                                                                                      : QMessageBox::No;
        // A `defaultAnswer` of cancel has no button in a yes/no box; the box then picks its own
        // default button, while running out of time still returns `defaultAnswer`.
        if (box.button(fallback))
            box.setDefaultButton(fallback);
        // The person sees how long the question waits; at zero it answers as the caller asked.
        int left = seconds;
        const auto showLeft = [&] {
            box.setInformativeText(QStringLiteral("(%1 s)").arg(left));
        };
        showLeft();
        QTimer countdown;
        // With 3 seconds the text shows 3, 2 and 1, and the third tick closes the box. The lambda
        // uses locals by reference, which is sound because the timer is destroyed before them.
        QObject::connect(&countdown, &QTimer::timeout, &box, [&] {
            if (--left > 0) {
                showLeft();
                return;
            }
            countdown.stop();
            // No standard button has the value -1, so it tells the end of the countdown from a
            // click.
            box.done(-1);
        });
        // The ticks are delivered by the event loop that exec() runs, so the timer can be started
        // before it.
        countdown.start(1000);
        box.exec();
        // Checked before the buttons, as no button was clicked when the time ran out.
        if (box.result() == -1)
            return defaultAnswer;
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::Cancel: return kAnswerCancel;
        default: return kAnswerNo;
        }
    });
}

bool CWidgetPrompts::AskLogin(const QString& url, bool proxy, QString& user, QString& password)
{
    return OnUiThread(0, [&] {
               QDialog dialog;
               dialog.setWindowTitle(proxy ? QStringLiteral("Proxy Log-in") : QStringLiteral("Log-in"));
               auto* layout = new QFormLayout(&dialog);
               // addRow makes this label and the fields below children of the dialog, which
               // deletes them when it goes out of scope. The label shows plain text, so markup
               // characters in the address appear as they are.
               auto* where = new QLabel((proxy ? QStringLiteral("The proxy needs a user name and password to reach\n%1")
                                               : QStringLiteral("The server needs a user name and password for\n%1"))
                                            .arg(url));
               where->setTextFormat(Qt::PlainText);
               layout->addRow(where);
               auto* userEdit = new QLineEdit(user);
               auto* passwordEdit = new QLineEdit;
               passwordEdit->setEchoMode(QLineEdit::Password);
               layout->addRow(QStringLiteral("User name:"), userEdit);
               layout->addRow(QStringLiteral("Password:"), passwordEdit);
               auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
               QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
               QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
               layout->addRow(buttons);
               // An empty user name counts as cancelling, and `user` and `password` keep their old
               // values; an empty password is accepted.
               if (dialog.exec() != QDialog::Accepted || userEdit->text().isEmpty())
                   return 0;
               user = userEdit->text();
               password = passwordEdit->text();
               return 1;
           }) != 0;
}

bool CWidgetPrompts::AskFolder(const QString& caption, const QString& text, QString& folder)
{
    return OnUiThread(0, [&] {
               // A folder that cannot be used often does not exist (yet): the chooser starts where it would be.
               QString start = folder.isEmpty() ? QDir::homePath() : QDir::cleanPath(folder);
               // Climbs one level at a time: for /data/music/new with only /data existing, start
               // becomes /data/music, then /data. A root is its own parent, so the last test ends
               // the loop when even the root is missing. A path to a file gives its folder.
               while (!start.isEmpty() && !QFileInfo(start).isDir() && QFileInfo(start).absolutePath() != start)
                   start = QFileInfo(start).absolutePath();
               QFileDialog chooser(nullptr, caption.isEmpty() ? text : caption + QStringLiteral(" - ") + text, start);
               chooser.setFileMode(QFileDialog::Directory);
               chooser.setOption(QFileDialog::ShowDirsOnly);
               chooser.setAcceptMode(QFileDialog::AcceptOpen);
               chooser.setWindowFlag(Qt::WindowStaysOnTopHint);
               if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
                   return 0;
               const QString chosen = chooser.selectedFiles().constFirst();
               if (chosen.isEmpty())
                   return 0;
               // Reached only after a choice was accepted; on the earlier returns `folder` stays
               // as the caller passed it.
               folder = QDir::cleanPath(chosen);
               return 1;
           }) != 0;
}
