#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace kvfuzz {

std::vector<SeedMaker>& SeedMakers()
{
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

QString WriteInput(const std::uint8_t* data, std::size_t size, const QString& name)
{
    const QString path = WorkFolder() + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace kvfuzz
