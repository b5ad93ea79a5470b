// The import of the shipped station files: tuples with their URLs, presets merged by name, failures listed and
// counted, cancel keeping what was written.
#include <map>

#include "core/system/user_prompts.h"
#include "kv_source_paths.h"
#include "stations/db_stations.h"
#include "stations/memory_mapped_file.h"
#include "stations/station_files_import.h"
#include "stations/station_id.h"
#include "tests/stations/queries/query_fixture.h"

namespace {

QString Fixture(const QString& name)
{
    return QStringLiteral(KV_TEST_DATA_DIR "/stations/") + name;
}

class CRecordingView : public IStationFilesImportView
{
public:
    void SetProgressRange(int, int upper) override { m_rangeUpper = upper; }
    void SetProgressPos(int) override { }
    void SetCountText(const QString& text) override { m_countText = text; }
    void SetStationName(const QString&) override { }
    void AddFailedRow(const QString& line) override { m_failedRows << line; }
    bool TakeCancelRequest() override { return ++m_asked == m_cancelAt; }

    QString m_countText;
    QStringList m_failedRows;
    int m_rangeUpper = 0;
    int m_asked = 0;
    int m_cancelAt = -1;
};

class CBoxPrompts : public IUserPrompts
{
public:
    int ShowMessageBox(const QString& caption, const QString& text, EMessageBoxIcon) override
    {
        m_boxes << caption + u'|' + text;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString&, EQuestionButtons) override { return kAnswerNo; }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
    QStringList m_boxes;
};

std::map<QString, CStation> StationsByName()
{
    CBaseStations<CStation> list;
    CDBStations().GetStationsByURL(list, 1, "", 0, 0);
    std::map<QString, CStation> byName;
    for (const CStation* s : list)
        byName[s->m_name] = *s;
    return byName;
}

} // namespace

class StationFilesImport : public StationDatabaseTest
{
protected:
    void SetUp() override
    {
        StationDatabaseTest::SetUp();
        stations::GetStationServices().languageText = [](const QString& key) {
            return key == "L_MESS_STATIONS_ADDED" ? QStringLiteral("%d stations added, %d failed") : QString();
        };
    }
};

// The file is exactly one page long and its last tuple ends it: nothing past the end is read.
TEST_F(StationFilesImport, TuplesTakeTheirURLsAndListEveryRefusedRow)
{
    const QString path = Fixture("tuples_utf16le_page_size/stations.txt");
    CMemoryMappedFile file;
    ASSERT_TRUE(file.OpenForRead(path));
    ASSERT_EQ(file.GetFileSize(), 4096);
    EXPECT_TRUE(file.IsUnicode());
    EXPECT_TRUE(file.GetText().endsWith("320)"));

    CRecordingView view;
    CStationFilesImport import(&view);
    ASSERT_EQ(import.Import(path), CStationFilesImport::Result::kDone);
    EXPECT_EQ(import.GetAdded(), 3);
    EXPECT_EQ(import.GetFailed(), 2);
    EXPECT_EQ(import.GetSummaryText(), "3 stations added, 2 failed");
    ASSERT_EQ(view.m_failedRows.size(), 2);
    EXPECT_TRUE(view.m_failedRows[0].startsWith("AAA1 - ")) << view.m_failedRows[0].toStdString();
    EXPECT_EQ(view.m_failedRows[1], "AAA3 - no stream URL in url.txt");
    EXPECT_EQ(view.m_countText, "4 stations found...");

    const auto stored = StationsByName();
    ASSERT_EQ(stored.size(), 3u);
    const CStation& rock = stored.at("Rock 'n' Roll Radio");
    EXPECT_EQ(rock.m_id, "AAA1");
    EXPECT_EQ(rock.m_url, "http://rock.example/stream");
    EXPECT_EQ(rock.m_genre, "Rock");
    EXPECT_EQ(rock.m_bitrate, 128);
    const CStation& jazz = stored.at("Jazz \"FM\"");
    EXPECT_EQ(jazz.m_url, "http://jazz.example/live?a=1'b") << "an ID without quote, another case";
    EXPECT_EQ(jazz.m_bitrate, 64);
    EXPECT_EQ(stored.at("100% Bass").m_bitrate, 320);
}

TEST_F(StationFilesImport, PresetsMergeByNameWithTheIDOfTheFirstURL)
{
    CStationFilesImport import;
    ASSERT_EQ(import.Import(Fixture("presets_utf16le/presets.xml")), CStationFilesImport::Result::kDone);
    EXPECT_EQ(import.GetAdded(), 4);
    EXPECT_EQ(import.GetFailed(), 0);

    const auto stored = StationsByName();
    ASSERT_EQ(stored.size(), 4u);
    const CStation& everywhere = stored.at("Everywhere FM");
    EXPECT_EQ(everywhere.m_genre, "Jazz");
    EXPECT_EQ(everywhere.m_network, "Net One");
    EXPECT_EQ(everywhere.m_region, "Europe");
    EXPECT_EQ(everywhere.m_country, "Germany");
    EXPECT_EQ(everywhere.m_webSite, "http://everywhere.example");
    EXPECT_EQ(everywhere.m_url, "http://everywhere.example/a") << "the first source, blanks before it skipped";
    // The ID any other way of adding the station gives it, so it finds this row.
    EXPECT_EQ(everywhere.m_id, QString::number(HashString("http://everywhere.example/a"), 16).toUpper());

    EXPECT_EQ(stored.at("Network Only").m_network, "Net One");
    EXPECT_EQ(stored.at("Network Only").m_genre, "");
    EXPECT_EQ(stored.at("Network Only").m_webSite, "http://netonly.example");
    EXPECT_EQ(stored.at("Region Only").m_country, "Japan");
    EXPECT_EQ(stored.at("Twice").m_genre, "Rock") << "the later station of a name replaces the earlier";
    EXPECT_EQ(stored.at("Twice").m_webSite, "http://second.example");
}

TEST_F(StationFilesImport, CancelKeepsWhatWasWrittenAndOtherPathsImportNothing)
{
    CRecordingView view;
    view.m_cancelAt = 2;
    CStationFilesImport import(&view);
    ASSERT_EQ(import.Import(Fixture("presets_utf16le/presets.xml")), CStationFilesImport::Result::kDone);
    EXPECT_EQ(import.GetAdded(), 2);
    EXPECT_EQ(import.GetSummaryText(), "2 stations added, 0 failed");
    EXPECT_EQ(StationsByName().size(), 2u) << "committed, not rolled back";

    CStationFilesImport other;
    EXPECT_EQ(other.Import(Fixture("tv_format_header.txt")), CStationFilesImport::Result::kDone);
    EXPECT_EQ(other.GetSummaryText(), "0 stations added, 0 failed");

    // "stations.txt" without its "url.txt": an error box, no summary.
    const QString lone = QDir::homePath() + "/lone/stations.txt";
    QDir().mkpath(QDir::homePath() + "/lone");
    ASSERT_TRUE(QFile::copy(Fixture("tuples_utf16le_page_size/stations.txt"), lone));
    auto prompts = std::make_shared<CBoxPrompts>();
    const auto previous = SetUserPrompts(prompts);
    EXPECT_EQ(other.Import(lone), CStationFilesImport::Result::kFileError);
    SetUserPrompts(previous);
    ASSERT_EQ(prompts->m_boxes.size(), 1);
    EXPECT_TRUE(prompts->m_boxes[0].startsWith("Error|" + QDir::homePath() + "/lone/url.txt"));
    EXPECT_EQ(StationsByName().size(), 2u);
}

namespace {

// Text as the shipped files hold it: UTF-16 little-endian after its byte-order mark.
void WriteUtf16(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

// Files far larger than the shipped ones, as a hostile or damaged copy may be. Every ID missing from "url.txt" once
// searched the whole rest of it, and every station of a group the whole rest of the group for its end.
TEST_F(StationFilesImport, LargeFilesAreReadWholeWithEveryMissingURLListed)
{
    // Most IDs have no stream: each of those is a search that finds nothing.
    constexpr int kTuples = 20000;
    constexpr int kEvery = 20;
    QString stations;
    QString urls;
    for (int i = 0; i < kTuples; ++i) {
        const QString id = QStringLiteral("ID%1").arg(i, 6, 10, QLatin1Char('0'));
        stations +=
            QStringLiteral("INSERT INTO Stations (ID,Name,Genre,Bitrate) VALUES('%1','Station %2','Pop',128);\n")
                .arg(id)
                .arg(i);
        if (i % kEvery == 0)
            urls += QStringLiteral("INSERT INTO URLs (ID,URL) VALUES('%1','http://s.example/%2');\n").arg(id).arg(i);
    }
    const QString folder = QDir::homePath() + "/large/";
    WriteUtf16(folder + "stations.txt", stations);
    WriteUtf16(folder + "url.txt", urls);
    CRecordingView view;
    CStationFilesImport tuples(&view);
    ASSERT_EQ(tuples.Import(folder + "stations.txt"), CStationFilesImport::Result::kDone);
    EXPECT_EQ(tuples.GetAdded(), kTuples / kEvery);
    EXPECT_EQ(tuples.GetFailed(), kTuples - kTuples / kEvery);
    ASSERT_EQ(view.m_failedRows.size(), kTuples - kTuples / kEvery);
    EXPECT_EQ(view.m_failedRows.back(), "ID019999 - no stream URL in url.txt");

    // One genre of many stations, written out properly and with every closing tag missing. All are read (the
    // writing phase's range counts them); the writing is cancelled after two, which is not what is tested here.
    constexpr int kStations = 20000;
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "well formed" : "no closing tags");
        const QString prefix = closed ? QStringLiteral("P") : QStringLiteral("Q");
        QString presets = QStringLiteral("<Presets>\n<Group title=\"By Genre\">\n<Group title=\"Jazz\">\n");
        for (int i = 0; i < kStations; ++i) {
            presets += QStringLiteral("<Station title=\"%1%2\" url=\"http://p.example\"><Source>http://%1.example/%2")
                           .arg(prefix)
                           .arg(i);
            presets += closed ? QStringLiteral("</Source></Station>\n") : QStringLiteral("\n");
        }
        if (closed)
            presets += QStringLiteral("</Group>\n</Group>\n</Presets>\n");
        WriteUtf16(folder + "presets.xml", presets);
        CRecordingView presetsView;
        presetsView.m_cancelAt = 2;
        CStationFilesImport import(&presetsView);
        ASSERT_EQ(import.Import(folder + "presets.xml"), CStationFilesImport::Result::kDone);
        EXPECT_EQ(presetsView.m_rangeUpper, kStations);
        EXPECT_EQ(import.GetAdded(), 2);
    }
    const auto stored = StationsByName();
    ASSERT_EQ(stored.count("Station 19980"), 1u);
    EXPECT_EQ(stored.at("Station 19980").m_url, "http://s.example/19980");
    EXPECT_EQ(stored.count("Station 19999"), 0u);
    // In name order "P0" and "P1" were written.
    ASSERT_EQ(stored.count("P1"), 1u);
    EXPECT_EQ(stored.at("P1").m_url, "http://P.example/1");
    EXPECT_EQ(stored.at("P1").m_genre, "Jazz");
    ASSERT_EQ(stored.count("Q1"), 1u);
    EXPECT_EQ(stored.at("Q1").m_url, "http://Q.example/1\n")
        << "an unclosed source runs to its element's end, which the next element's start is";
}
