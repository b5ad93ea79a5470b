// Outside input that once took time growing with the square of its size: each reader is fed its input at two
// sizes and the ratio of the times is printed. A reader linear in its input shows about 2 for twice the size; a
// quadratic one shows 4. CPU time of this thread, best of three runs, so a busy machine blurs the figures less.
#include <cstdio>
#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "audio/playlist_text.h"
#include "bench/bench_support.h"
#include "platform/dao/dao_database.h"
#include "recording/mp3_cutter.h"
#include "recording/wish_matcher.h"
#include "stations/station_database_schema.h"
#include "stations/station_files_import.h"

namespace {

// Null until main points it at its temporary folder; WriteUtf16, ImportInto and the MP3 input use
// it unchecked, so none of them may run earlier.
QTemporaryDir* g_dir = nullptr;

// Truncates a file of the same name, so the larger input replaces the smaller one. The path comes
// back even when the file could not be opened.
QString WriteUtf16(const QString& name, const QString& text)
{
    const QString path = g_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write("\xFF\xFE", 2);
        // size() counts 16-bit units, not bytes: 10 units are 20 bytes after the two-byte order
        // mark.
        file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return path;
}

// One input: made at a size, then read.
struct CInput
{
    const char* name;
    // The unit differs by row: lines, repeats, bracket depth, characters or bytes.
    int size; // the smaller size; the larger is twice this
    std::function<std::function<void()>(int size)> make;
};

// Keeps the minimum, since interference mostly adds time. `read` runs three times on one input, so
// it must leave that input as it found it.
double BestOfThree(const std::function<void()>& read)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double start = kvbench::ThreadCpuMs();
        read();
        best = std::min(best, kvbench::ThreadCpuMs() - start);
    }
    return best;
}

std::function<void()> ImportInto(const QString& path)
{
    // Created on the first call, while an input is being made and so outside the timing. Both
    // import rows share this one database at both sizes.
    static const QString database = [] {
        const QString file = g_dir->filePath(QStringLiteral("radio_stations2.mdb"));
        CStationDatabaseSchema::Create(file, false);
        return file;
    }();
    // Only the path is captured, by value, because the closure outlives this call; a static needs
    // no capture. Opening the database is part of the measured time.
    return [path] {
        dao::CDaoDatabase db;
        db.Open(database);
        db.Execute(dao::CDaoSql("BEGIN"));
        CStationFilesImport import;
        import.Import(path, &db);
        // Undoes the rows imported since BEGIN. Without it the second and third runs, and the
        // later inputs, would start on a fuller database than the first.
        db.Execute(dao::CDaoSql("ROLLBACK"));
    };
}

// The table is built before main, when g_dir is still null, so file work has to stay inside the
// lambdas. Each outer lambda prepares the data untimed; the function it returns is what gets
// timed.
const CInput kInputs[] = {
    {"ASX of bare mms lines", 20000,
     [](int size) {
         QString text;
         for (int i = 0; i < size; ++i)
             text += QStringLiteral("mms://host/stream/%1\n").arg(i);
         return std::function<void()>([text] {
             QStringList addresses;
             ParseAsxText(text, addresses);
         });
     }},
    {"page of stream links", 10000,
     [](int size) {
         QString page;
         for (int i = 0; i < size; ++i)
             page += QStringLiteral("<a href=\"http://a/%1.pls\">%1</a>\n").arg(i);
         return std::function<void()>([page] {
             QStringList links;
             FindStreamLinks(page, links);
         });
     }},
    {"one word of link endings", 50000,
     [](int size) {
         // 50,000 repeats of four characters make one unbroken run of 200,000, and 400,000 at the
         // larger size.
         const QString word = QStringLiteral(".asx").repeated(size);
         return std::function<void()>([word] {
             QStringList links;
             FindStreamLinks(word, links);
         });
     }},
    {"wish pattern of nested brackets (refused)", 12000,
     [](int size) {
         const QString pattern = QString(size, u'(') + u'a' + QString(size, u')');
         return std::function<void()>([pattern] { TranslateWishRegExp(pattern); });
     }},
    {"wish pattern of many groups side by side", 8000,
     [](int size) {
         // The group is ten characters long, so dividing by 10 keeps `size` a character count:
         // 8000 gives 800 groups.
         const QString pattern = QStringLiteral("(!a|{b}c*)").repeated(size / 10);
         return std::function<void()>([pattern] { TranslateWishRegExp(pattern); });
     }},
    {"presets.xml, one group of stations", 10000,
     [](int size) {
         QString text = QStringLiteral("<Group title=\"By Genre\"><Group title=\"Jazz\">\n");
         for (int i = 0; i < size; ++i)
             text += QStringLiteral("<Station title=\"S%1\" url=\"u\"><Source>http://p/%1</Source></Station>\n").arg(i);
         text += QStringLiteral("</Group></Group>\n");
         return ImportInto(WriteUtf16(QStringLiteral("presets.xml"), text));
     }},
    {"stations.txt, every other ID missing from url.txt", 10000,
     [](int size) {
         QString stations;
         QString urls;
         for (int i = 0; i < size; ++i) {
             const QString id = QStringLiteral("ID%1").arg(i, 6, 10, QLatin1Char('0'));
             stations += QStringLiteral("VALUES('%1','Station','Pop',128);\n").arg(id);
             // Even numbers get an address: ID000000 and ID000002 do, ID000001 does not.
             if (i % 2 == 0)
                 urls += QStringLiteral("VALUES('%1','http://s/%2');\n").arg(id).arg(i);
         }
         // Written first and into the same folder, since only the path of stations.txt is handed
         // to the import.
         WriteUtf16(QStringLiteral("url.txt"), urls);
         return ImportInto(WriteUtf16(QStringLiteral("stations.txt"), stations));
     }},
    {"MP3 of false frame headers (bytes)", 2 << 20,
     [](int size) {
         QByteArray junk;
         // Each block is 4 + 12 = 16 bytes, so 2,097,152 bytes hold 131,072 blocks. The explicit
         // length keeps the zero byte that would otherwise end the literal.
         for (int i = 0; i < size / 16; ++i)
             junk += QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(12, '\0');
         const QString path = g_dir->filePath(QStringLiteral("false_headers.mp3"));
         QFile file(path);
         if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
             file.write(junk);
         return std::function<void()>([path] {
             CMp3Cutter cutter;
             if (cutter.Open(path))
                 cutter.FindFrameAt(0);
         });
     }},
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    std::printf("%-52s %10s %10s %10s %6s\n", "input", "size", "ms", "ms at 2x", "ratio");
    for (const CInput& input : kInputs) {
        // The small input must be timed before the large one is made, because the file inputs
        // reuse their names.
        const double small = BestOfThree(input.make(input.size));
        const double large = BestOfThree(input.make(2 * input.size));
        std::printf("%-52s %10d %10.1f %10.1f %6.2f\n", input.name, input.size, small, large,
                    small > 0 ? large / small : 0.0);
        // Shows each row once it is measured, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
