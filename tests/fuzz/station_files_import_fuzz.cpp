// The station files a person opens for import ("stations.txt" with its "url.txt", "presets.xml") may come from
// anywhere; each row found goes into a real database.
#include <cstring>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/station_database_schema.h"
#include "stations/station_files_import.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Between the two halves of an input: "stations.txt" before it, "url.txt" after it.
constexpr char kSplit[] = "\n=====\n";

// Files far past the fuzzer's length limit: an ID missing from "url.txt" searched all of it, a station of a long
// group all of the group for its end. Few rows are written: the reading is what is tried.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string stations;
    std::string urls;
    std::string presets = "<Group title=\"By Genre\"><Group title=\"Jazz\">\n";
    for (int i = 0; i < 20000; ++i) {
        const std::string id = "ID" + std::to_string(100000 + i);
        stations += "INSERT INTO Stations VALUES('" + id + "','Name','Pop',128);\n";
        if (i % 100 == 0)
            urls += "VALUES('" + id + "','http://s/" + std::to_string(i) + "');\n";
        // One title throughout: all are read, one is written.
        presets += "<Station title=\"S\" url=\"u\"><Source>http://p/" + std::to_string(i) + "\n";
    }
    seeds.push_back(stations + kSplit + urls);
    seeds.push_back(presets);
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::SilencePrompts();
    static const QString database = [] {
        const QString path = kvfuzz::WorkFolder() + QStringLiteral("radio_stations2.mdb");
        CStationDatabaseSchema::Create(path, false);
        return path;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(kSplit);
    const std::string stations = split == std::string::npos ? input : input.substr(0, split);
    const std::string urls = split == std::string::npos ? std::string() : input.substr(split + std::strlen(kSplit));
    const QString tuples = kvfuzz::WriteInput(reinterpret_cast<const std::uint8_t*>(stations.data()), stations.size(),
                                              QStringLiteral("stations.txt"));
    kvfuzz::WriteInput(reinterpret_cast<const std::uint8_t*>(urls.data()), urls.size(), QStringLiteral("url.txt"));
    const QString presets = kvfuzz::WriteInput(data, size, QStringLiteral("presets.xml"));

    // Each input's rows are rolled back, so the database stays as small as it began.
    dao::CDaoDatabase db;
    try {
        db.Open(database);
        db.Execute(dao::CDaoSql("BEGIN"));
        for (const QString& path : {tuples, presets}) {
            CStationFilesImport import;
            import.Import(path, &db);
        }
        db.Execute(dao::CDaoSql("ROLLBACK"));
    } catch (const dao::CDaoException&) {
    }
    return 0;
}
