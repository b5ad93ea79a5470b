/*
 * Holds what the fuzz targets of one process share: the list of seed makers, the work folder and
 * the silent prompts. Each is set up by a function-local static on the first call, so running many
 * inputs does not repeat the work. WriteInput reuses one file per name in that folder, so each
 * input replaces the one before.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "core/system/user_prompts.h"

namespace kvfuzz {

std::vector<SeedMaker>& SeedMakers()
{
    // Being local, the list is built on first use and is ready for registrations that run during
    // static initialisation of other files.
    static std::vector<SeedMaker> makers;
    return makers;
}

CSeedRegistration::CSeedRegistration(SeedMaker maker)
{
    SeedMakers().push_back(maker);
}

QString WorkFolder()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/kvfuzz-") + QString::number(::getpid());
        QDir().mkpath(path);
        return path + u'/';
    }();
    return folder;
}

namespace {

class CSilentPrompts : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString&, EMessageBoxIcon) override { return kAnswerOk; }
    int Ask(const QString&, const QString&, EQuestionButtons) override { return kAnswerNo; }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
};

} // namespace

void SilencePrompts()
{
    static const bool installed = [] {
        SetUserPrompts(std::make_shared<CSilentPrompts>());
        return true;
    }();
    (void)installed;
}

QString WriteInput(const std::uint8_t* data, std::size_t size, const QString& name)
{
    const QString path = WorkFolder() + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace kvfuzz
