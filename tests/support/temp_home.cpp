#include "tests/support/temp_home.h"

#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace kvtest {

namespace {
QString g_current;

void SetEnv(const char* name, const QString& value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

// The system's temporary folder as the process found it. Each home points TMPDIR into itself, so a later home made
// after that one is gone would find no temporary folder (Qt then answers an empty path) and land in "/".
QString SystemTempFolder()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath();
        return path.isEmpty() ? QStringLiteral("/tmp") : path;
    }();
    return folder;
}
} // namespace

CTempHome::CTempHome()
    : m_dir(std::make_unique<QTemporaryDir>(SystemTempFolder() + "/kvtest-home-XXXXXX"))
{
    const QString home = m_dir->path();
    QDir root(home);
    for (const char* sub : {".config", ".local/share", ".cache", "runtime", "tmp", "Music"})
        root.mkpath(sub);
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "/.config");
    SetEnv("XDG_DATA_HOME", home + "/.local/share");
    SetEnv("XDG_CACHE_HOME", home + "/.cache");
    SetEnv("XDG_RUNTIME_DIR", home + "/runtime");
    SetEnv("XDG_MUSIC_DIR", home + "/Music");
    SetEnv("TMPDIR", home + "/tmp");
    g_current = home;
}

CTempHome::~CTempHome()
{
    if (g_current == m_dir->path())
        g_current.clear();
}

QString CTempHome::Path() const
{
    return m_dir->path();
}

QString CurrentHome()
{
    return g_current;
}

} // namespace kvtest
