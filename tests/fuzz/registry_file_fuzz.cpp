// The registry file is the user's own and may be damaged or edited by hand.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "platform/registry/reg_api.h"
#include "tests/fuzz/fuzz_support.h"

using namespace win;

namespace {

// A key with 100,000 values: once quadratic to load.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string values;
    for (int i = 0; i < 100000; ++i) {
        if (i > 0)
            values += ',';
        values += "{\"name\":\"v" + std::to_string(i) + "\",\"type\":4,\"dword\":" + std::to_string(i) + "}";
    }
    seeds.push_back("{\"format\":\"KvStreamer registry 1\",\"HKEY_CURRENT_USER\":{\"keys\":{\"Software\":"
                    "{\"values\":[" +
                    values + "]}}}}");
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The layer follows $XDG_CONFIG_HOME on every call: a new folder per input makes it read this input afresh.
    static int run = 0;
    const QString home = kvfuzz::WorkFolder() + QString::number(++run);
    QDir().mkpath(home + QStringLiteral("/WexlaSoft"));
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    QFile file(RegistryFilePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        for (DWORD i = 0; i < 64; ++i) {
            QString name;
            DWORD type = 0;
            BYTE buffer[256];
            DWORD length = sizeof(buffer);
            if (RegEnumValue(key, i, &name, 2048, &type, buffer, &length) != ERROR_SUCCESS)
                break;
        }
        // A write saves the whole file: what was read must write back.
        const DWORD one = 1;
        RegSetValueEx(key, QStringLiteral("kvfuzz"), REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
        RegCloseKey(key);
    }
    QDir(home).removeRecursively();
    return 0;
}
