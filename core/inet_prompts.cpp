/*
 * Shows message boxes and a log-in dialog for callers on any thread. Each method wraps its dialog
 * in a lambda and gives it to OnUiThread, which runs it at once on the application's thread or
 * queues it there and blocks until it is done. Because the caller waits, the lambdas may capture
 * its arguments by reference, and AskLogin writes straight into the caller's strings.
 */
#include "core/inet_prompts.h"

#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

namespace {

// Runs `ask` on the user-interface thread and answers its result; false when there is no user interface.
template <typename F>
bool OnUiThread(F ask)
{
    // The cast gives null for a plain QCoreApplication too, so a process without widgets gets
    // false.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QCoreApplication::closingDown())
        return false;
    // A blocking queued call to the thread's own event loop would deadlock, so the question is
    // asked directly here.
    if (QThread::currentThread() == app->thread())
        return ask();
    bool answer = false;
    // A worker must not hold a lock that the user-interface thread may want, or both wait forever.
    QMetaObject::invokeMethod(app, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

bool CInetPrompts::Ask(const QString& caption, const QString& text)
{
    return OnUiThread([&] {
        return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    });
}

bool CInetPrompts::AskLogin(const QString& url, bool proxy, QString& user, QString& password)
{
    return OnUiThread([&] {
        QDialog dialog;
        dialog.setWindowTitle(proxy ? QStringLiteral("Proxy Log-in") : QStringLiteral("Log-in"));
        auto* layout = new QFormLayout(&dialog);
        // Widgets made without a parent pass to the dialog through addRow and are deleted with it.
        auto* where = new QLabel(
            (proxy ? QStringLiteral("The proxy needs a user name and password to reach\n%1")
                   : QStringLiteral("The server needs a user name and password for\n%1"))
                .arg(url));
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
        // An empty user name counts as declining, an empty password does not. On false, the
        // caller's strings stay untouched.
        if (dialog.exec() != QDialog::Accepted || userEdit->text().isEmpty())
            return false;
        user = userEdit->text();
        password = passwordEdit->text();
        return true;
    });
}

void CInetPrompts::ShowError(const QString& caption, const QString& text)
{
    OnUiThread([&] {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.raise();
        box.activateWindow();
        box.exec();
        return true;
    });
}
