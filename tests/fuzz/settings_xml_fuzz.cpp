// The settings file is the user's to edit, and a damaged one must never stop the program.
#include "core/records/encoder.h"
#include "core/records/hot_key.h"
#include "core/xml/xml_manager.h"
#include "core/xml/xml_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A file nested 120,000 deep parses, and once overflowed the stack on every start.
void MakeSeeds(std::vector<std::string>& seeds)
{
    constexpr int kDepth = 120000;
    std::string text = "<AppSettings>";
    for (int i = 0; i < kDepth; ++i)
        text += "<a>";
    for (int i = 0; i < kDepth; ++i)
        text += "</a>";
    seeds.push_back(text + "</AppSettings>");
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        SetXmlErrorBoxHandler([](const QString&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("app_settings.xml"));
    CXmlSettings settings;
    if (!settings.Open(path))
        return 0;
    QString text;
    settings.GetString(QStringLiteral("//AppSettings/RecordingPath"), text);
    bool flag = false;
    settings.GetBool(QStringLiteral("//AppSettings/CloseToTray"), flag);
    CXmlObjectList encoders;
    settings.GetObjectList(QStringLiteral("//AppSettings/Encoders"), encoders, XmlRuntimeClass<CEncoder>());
    CHotKey hotKey;
    settings.GetObject(QStringLiteral("//AppSettings/HotKey0"), hotKey);
    return 0;
}
