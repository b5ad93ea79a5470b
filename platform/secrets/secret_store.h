// The one place passwords and session keys are kept: the desktop keyring through QtKeychain, and where no keyring
// answers, a file under $XDG_CONFIG_HOME/WexlaSoft/ that only the user can read (mode 0600). Secrets never go into
// the settings files, a log or a message; nothing here prints a secret.
//
// The calls are synchronous. A keyring call waits in a local event loop (see RunJob in the .cpp), so a caller on
// the user-interface thread keeps handling timers and posted messages meanwhile, never user input.
#pragma once

#include <optional>

#include <QtCore/QString>

class CSecretStore
{
public:
    enum class Backend {
        KeyringThenFile, // the keyring; the file when it does not answer
        FileOnly,
    };

    explicit CSecretStore(Backend backend = Backend::KeyringThenFile);

    // Stores `secret` under `key`, replacing what was there; false when it could be stored nowhere.
    bool Write(const QString& key, const QString& secret);
    // The secret under `key`; nullopt when there is none (an empty secret is a secret).
    std::optional<QString> Read(const QString& key);
    // Removes `key` from the keyring and the file; true when no copy is left.
    bool Remove(const QString& key);

    // $XDG_CONFIG_HOME/WexlaSoft/secrets.json
    static QString FallbackFilePath();

    // Longest wait for the keyring; a keyring asking the user to unlock it needs a while.
    static constexpr int kKeyringTimeoutMs = 15000;

private:
    bool UseKeyring() const;

    Backend m_backend;
};
