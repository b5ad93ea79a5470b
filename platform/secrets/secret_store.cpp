#include "platform/secrets/secret_store.h"

#include <atomic>
#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr char kService[] = "KvStreamer";

// Set once a keyring did not answer (no D-Bus session, no secret service, or a time-out): later calls of this run
// go to the file at once instead of waiting again.
std::atomic<bool> g_keyringMissing{false};

// Guards the read-modify-write of the file between threads.
std::mutex g_fileMutex;

enum class KeyringAnswer {
    Done,
    NotFound,
    Refused,   // the user or the keyring said no: not a reason to put the secret in a file
    NoKeyring, // nobody answered: the file takes over
};

struct JobResult
{
    KeyringAnswer answer = KeyringAnswer::NoKeyring;
    QString text; // what a read job found
};

// Runs one keychain job to its end. QtKeychain jobs are asynchronous; this waits for the job in a local QEventLoop,
// a bounded nested loop: it ends when the job finishes or after kKeyringTimeoutMs, and it handles no user input, so
// no click or key reaches the program while it runs. Timers and posted messages still do, as with any nested loop.
// The job deletes itself once finished, so its results are taken in the finished handler and `job` is not touched
// after start().
JobResult RunJob(QKeychain::Job* job)
{
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    JobResult result;
    // The loop is the connection's context: a job finishing after a time-out reaches nothing of this call.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(CSecretStore::kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        g_keyringMissing = true;
        return result;
    }
    switch (error) {
    case QKeychain::NoError: result.answer = KeyringAnswer::Done; break;
    case QKeychain::EntryNotFound: result.answer = KeyringAnswer::NotFound; break;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied: result.answer = KeyringAnswer::Refused; break;
    default: g_keyringMissing = true; result.answer = KeyringAnswer::NoKeyring;
    }
    return result;
}

// A job deletes itself after it finished: one still running when its wait gave up goes whenever it ends.
template <class Job>
Job* NewJob(const QString& key)
{
    auto* job = new Job(QString::fromLatin1(kService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // our own fallback file, not QtKeychain's plain-text settings
    job->setKey(key);
    return job;
}

// ---- the file ----

QJsonObject LoadFileLocked()
{
    QFile file(CSecretStore::FallbackFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool SaveFileLocked(const QJsonObject& secrets)
{
    const QString path = CSecretStore::FallbackFilePath();
    if (secrets.isEmpty()) // nothing left to keep: no file
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The new file is made with the default mode; narrow it before a byte of a secret is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(QJsonDocument(secrets).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<QString> ReadFile(const QString& key)
{
    std::lock_guard lock(g_fileMutex);
    const QJsonObject secrets = LoadFileLocked();
    const auto it = secrets.constFind(key);
    if (it == secrets.constEnd() || !it->isString())
        return std::nullopt;
    return it->toString();
}

bool WriteFile(const QString& key, const QString& secret)
{
    std::lock_guard lock(g_fileMutex);
    QJsonObject secrets = LoadFileLocked();
    secrets.insert(key, secret);
    return SaveFileLocked(secrets);
}

bool RemoveFromFile(const QString& key)
{
    std::lock_guard lock(g_fileMutex);
    QJsonObject secrets = LoadFileLocked();
    if (!secrets.contains(key))
        return true;
    secrets.remove(key);
    return SaveFileLocked(secrets);
}

} // namespace

CSecretStore::CSecretStore(Backend backend)
    : m_backend(backend)
{
}

QString CSecretStore::FallbackFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/WexlaSoft/secrets.json");
}

bool CSecretStore::UseKeyring() const
{
    return m_backend == Backend::KeyringThenFile && !g_keyringMissing && QCoreApplication::instance();
}

bool CSecretStore::Write(const QString& key, const QString& secret)
{
    if (key.isEmpty())
        return false;
    if (UseKeyring()) {
        auto* job = NewJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(secret);
        switch (RunJob(job).answer) {
        case KeyringAnswer::Done:
            RemoveFromFile(key); // a copy from a time without keyring would shadow nothing but still lie there
            return true;
        case KeyringAnswer::Refused: return false;
        case KeyringAnswer::NotFound:
        case KeyringAnswer::NoKeyring: break;
        }
    }
    return WriteFile(key, secret);
}

std::optional<QString> CSecretStore::Read(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    if (UseKeyring()) {
        auto* job = NewJob<QKeychain::ReadPasswordJob>(key);
        const JobResult result = RunJob(job);
        switch (result.answer) {
        case KeyringAnswer::Done: return result.text;
        case KeyringAnswer::Refused: return std::nullopt;
        case KeyringAnswer::NotFound: // perhaps written while no keyring answered
        case KeyringAnswer::NoKeyring: break;
        }
    }
    return ReadFile(key);
}

bool CSecretStore::Remove(const QString& key)
{
    if (key.isEmpty())
        return true;
    bool removed = true;
    if (UseKeyring()) {
        auto* job = NewJob<QKeychain::DeletePasswordJob>(key);
        const KeyringAnswer answer = RunJob(job).answer;
        removed =
            answer == KeyringAnswer::Done || answer == KeyringAnswer::NotFound || answer == KeyringAnswer::NoKeyring;
    }
    return RemoveFromFile(key) && removed;
}
