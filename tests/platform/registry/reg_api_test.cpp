/*
 * Checks the registry calls against the JSON file that backs HKEY_CURRENT_USER. A test writes
 * through the calls or lays down a file by hand, and where it matters what reached the disk,
 * CReloadedRegistry switches to another config folder so that the next call has to load from
 * there. The folder is chosen by XDG_CONFIG_HOME, which the whole process shares, so the last one
 * set is in force. Two tests need a second process: one forks a writer and kills it while it
 * saves, the other runs this same binary as a child and reads what it left behind.
 */
#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include "platform/registry/reg_api.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"

using namespace win;

namespace {

// Gives the bytes of a terminated registry string: two per UTF-16 unit in the machine's byte
// order, then two zero bytes. "one" becomes 8 bytes, an empty text 2.
QByteArray Utf16Z(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

// Makes the layer read the registry file afresh: the file is copied into another config folder and the
// environment pointed there, exactly as a new run of the program would find it after this one ended.
class CReloadedRegistry
{
public:
    CReloadedRegistry()
    {
        // Changes are written late, so without this flush the copy below could miss the latest
        // ones.
        RegFlushKey(HKEY_CURRENT_USER);
        // The path follows XDG_CONFIG_HOME and has to be read before the variable changes.
        const QString source = RegistryFilePath();
        const QString target = m_dir.path() + "/WexlaSoft/registry.json";
        QDir().mkpath(m_dir.path() + "/WexlaSoft");
        // Without a source file there is nothing to copy, and the registry starts empty in the new
        // folder. Several tests use the class just for that.
        if (QFile::exists(source))
            QFile::copy(source, target);
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()).constData(), 1);
    }

private:
    // Removes the folder when the object is destroyed, so the object must live as long as the test
    // works with the registry.
    QTemporaryDir m_dir;
};

// Opens the key if it exists and creates it, with any missing parents, if not. The caller has to
// close the handle.
HKEY CreateKey(const QString& path)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, QString(), 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    return key;
}

// Reads in two calls: the first passes no buffer and learns the size, the second fetches the data.
// A missing value gives "<missing>", which keeps it apart from a value that is there but empty.
QByteArray ReadValue(HKEY key, const QString& name, DWORD* type)
{
    DWORD size = 0;
    if (RegQueryValueEx(key, name, type, nullptr, &size) != ERROR_SUCCESS)
        return "<missing>";
    QByteArray data(size, '\0');
    EXPECT_EQ(RegQueryValueEx(key, name, type, reinterpret_cast<BYTE*>(data.data()), &size), ERROR_SUCCESS);
    return data;
}

struct ValueCase
{
    const char* name;
    DWORD type;
    QByteArray data;
};

} // namespace

TEST(RegistryFile, EveryValueTypeRoundTripsThroughTheFileInWriteOrder)
{
    const std::uint32_t allOnes = 0xFFFFFFFFu;
    const std::uint64_t wide = 0x0102030405060708ull;
    // Some entries do not fit their type on purpose: a string without its terminator, one of 3
    // bytes that is no whole number of UTF-16 units, a REG_DWORD of 2 bytes. They must come back
    // byte for byte. Explicit lengths keep the zero bytes at which a C string would end.
    const std::vector<ValueCase> cases = {
        {"Text", REG_SZ, Utf16Z("Grüße, 漢語 and \"quotes\"\n")},
        {"EmptyText", REG_SZ, Utf16Z("")},
        {"Expand", REG_EXPAND_SZ, Utf16Z("%HOME%/x")},
        {"TextWithoutZero", REG_SZ, QByteArray("a\0b\0", 4)},
        {"OddText", REG_SZ, QByteArray("abc", 3)},
        {"Number", REG_DWORD, QByteArray(reinterpret_cast<const char*>(&allOnes), 4)},
        {"ShortNumber", REG_DWORD, QByteArray("\x07\x00", 2)},
        {"Binary", REG_BINARY, QByteArray("\x00\xFF\x10\x00", 4)},
        {"EmptyBinary", REG_BINARY, QByteArray()},
        {"Multi", REG_MULTI_SZ, Utf16Z("one") + Utf16Z("zwei") + QByteArray(2, '\0')},
        {"EmptyMulti", REG_MULTI_SZ, QByteArray(2, '\0')},
        {"MultiWithHole", REG_MULTI_SZ, Utf16Z("a") + Utf16Z("") + Utf16Z("b") + QByteArray(2, '\0')},
        {"Wide", 11, QByteArray(reinterpret_cast<const char*>(&wide), 8)},
        {"", REG_SZ, Utf16Z("default value")},
    };
    HKEY key = CreateKey("Software\\WexlaSoft\\Values");
    for (const ValueCase& c : cases)
        ASSERT_EQ(
            RegSetValueEx(key, c.name, c.type, reinterpret_cast<const BYTE*>(c.data.constData()), DWORD(c.data.size())),
            ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);

    CReloadedRegistry reloaded;
    // Spelled in other case than at creation: key paths are matched without regard to case.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\WEXLASOFT\\values", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const ValueCase& c : cases) {
        DWORD type = REG_NONE;
        EXPECT_EQ(ReadValue(key, c.name, &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // The unnamed default value takes its turn like the others, here as the last one at index 13.
    for (DWORD i = 0; i < cases.size(); ++i) {
        QString name;
        ASSERT_EQ(RegEnumValue(key, i, &name, 2048, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(name, QString(cases[i].name)) << "values enumerate in the order first written";
    }
    QString name;
    EXPECT_EQ(RegEnumValue(key, DWORD(cases.size()), &name, 2048, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST(RegistryFile, KeysEnumerateByNameIgnoringCaseAndKeepTheirSpelling)
{
    // "c\deep" creates "c" on the way, though nothing asks for "c" by itself.
    for (const char* path : {"Software\\b", "Software\\A", "Software\\c\\deep", "Software\\B2"})
        RegCloseKey(CreateKey(path));
    RegCloseKey(CreateKey("SOFTWARE\\a")); // the same key as "A": not a second one

    CReloadedRegistry reloaded;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    QStringList names;
    QString name;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name, 2048, nullptr, 0, nullptr) == ERROR_SUCCESS; ++i)
        names << name;
    // A plain comparison of character codes would put "B2" before "b"; ignoring case puts "b"
    // first. "A" keeps the spelling it was created with, although "a" was asked for later.
    EXPECT_EQ(names, QStringList({"A", "b", "B2", "c"}));
    DWORD subKeys = 0;
    DWORD longest = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, &subKeys, &longest, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Only direct children count, so "deep" is left out. The longest name is "B2" with 2
    // characters, its terminator not counted.
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(longest, 2u);
    // The capacity includes the terminator, so "A" would need 2.
    EXPECT_EQ(RegEnumKeyEx(key, 0, &name, 1, nullptr, 0, nullptr), ERROR_MORE_DATA) << "no room for one character";
    RegCloseKey(key);
}

TEST(RegistryFile, DataBufferRulesFollowTheOriginalCalls)
{
    HKEY key = CreateKey("Software\\Sizes");
    const QByteArray text = Utf16Z("abcdef");
    ASSERT_EQ(RegSetValueEx(key, "T", REG_SZ, reinterpret_cast<const BYTE*>(text.constData()), DWORD(text.size())),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "t", &type, nullptr, &size), ERROR_SUCCESS);
    // Six characters of two bytes plus the two-byte terminator: 6 * 2 + 2 = 14.
    EXPECT_EQ(size, 14u);
    BYTE small[4];
    size = sizeof(small);
    // On input size tells how much the buffer holds, here 4 bytes; on return it holds the size of
    // the data.
    EXPECT_EQ(RegQueryValueEx(key, "T", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u) << "the size needed comes back";
    EXPECT_EQ(RegQueryValueEx(key, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A null pointer is refused when the length says there are 3 bytes to read.
    EXPECT_EQ(RegSetValueEx(key, "N", REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(key, "t"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "T"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The first close used the handle up, and a second one is answered with an error.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST(RegistryFile, DeletingKeys)
{
    RegCloseKey(CreateKey("Software\\P\\Child"));
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\P", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
    HKEY child = nullptr;
    ASSERT_EQ(RegOpenKeyEx(parent, "child", 0, KEY_ALL_ACCESS, &child), ERROR_SUCCESS);

    // Deletion does not descend: the child has to go before its parent can.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\P"), ERROR_ACCESS_DENIED) << "a key with sub-keys stays";
    EXPECT_EQ(RegDeleteKey(parent, "Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(parent, "Child"), ERROR_FILE_NOT_FOUND);
    DWORD type = 0;
    // An open handle outlives its key. It stays valid for closing, but reading through it reports
    // the deletion.
    EXPECT_EQ(RegQueryValueEx(child, "x", &type, nullptr, nullptr), ERROR_KEY_DELETED);

    // A key of the same name made afterwards is a different key for the old handle.
    RegCloseKey(CreateKey("Software\\P\\Child"));
    // The handle belongs to the deleted key and not to its path, so the new key at the same path
    // does not revive it.
    EXPECT_EQ(RegQueryValueEx(child, "x", &type, nullptr, nullptr), ERROR_KEY_DELETED);
    RegCloseKey(child);
    RegCloseKey(parent);

    CReloadedRegistry reloaded;
    HKEY key = nullptr;
    // The file holds the key made second; the earlier deletion must not hide it after a reload.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\P\\Child", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(RegistryFile, SystemRootsHoldNothingAndRefuseWrites)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\x", QString(), 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_ACCESS_DENIED);
    // An empty path opens the root itself, which gives a handle for trying a write and an
    // enumeration.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &key), ERROR_SUCCESS);
    const BYTE byte = 1;
    EXPECT_EQ(RegSetValueEx(key, "v", REG_BINARY, &byte, 1), ERROR_ACCESS_DENIED);
    QString name;
    EXPECT_EQ(RegEnumKeyEx(key, 0, &name, 2048, nullptr, 0, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    EXPECT_EQ(RegConnectRegistry("otherhost", HKEY_LOCAL_MACHINE, &key), ERROR_BAD_NETPATH);
    EXPECT_FALSE(QFile::exists(RegistryFilePath())) << "nothing was written";
}

TEST(RegistryFile, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    CReloadedRegistry fresh;
    QDir().mkpath(QFileInfo(RegistryFilePath()).absolutePath());
    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off inside its second object, so it does not parse as JSON.
    file.write("{ \"format\": \"KvStreamer registry 1\", \"HKEY_CURRENT_USER\": {");
    file.close();

    // This is the first registry call since the folder changed, so it is the one that loads the
    // damaged file, moves it aside and goes on with an empty store.
    HKEY key = CreateKey("Software\\After");
    RegCloseKey(key);
    RegFlushKey(HKEY_CURRENT_USER);
    const QStringList aside =
        QDir(QFileInfo(RegistryFilePath()).absolutePath()).entryList({"registry.json.broken-*"}, QDir::Files);
    EXPECT_EQ(aside.size(), 1);
    // The flush has put a new file in the old one's place, and that one must parse.
    EXPECT_FALSE(QJsonDocument::fromJson([] {
                     QFile f(RegistryFilePath());
                     f.open(QIODevice::ReadOnly);
                     return f.readAll();
                 }())
                     .isNull());
}

// A process killed while it writes the registry over and over leaves a file that reads back whole: one of the
// states it wrote, never a torn one.
TEST(RegistryFile, SurvivesAKillInTheMiddleOfSaving)
{
    HKEY key = CreateKey("Software\\Crash");
    // 256 KiB make each save long enough for the kill to have a fair chance of landing inside one.
    const QByteArray big(256 * 1024, 'x');
    const DWORD zero = 0;
    ASSERT_EQ(RegSetValueEx(key, "Big", REG_BINARY, reinterpret_cast<const BYTE*>(big.constData()), DWORD(big.size())),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Counter", REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS); // nothing of this process's is left to write over the child's

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child inherits the open key, the loaded registry and the config folder, so it saves to
    // the same file as the parent would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loop has no exit: the child is ended by the signal and does not return into the test
        // runner.
        for (DWORD i = 1;; ++i) {
            RegSetValueEx(key, "Counter", REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
            RegFlushKey(key);
            // Reports after the third flush, so a counter of at least 3 is on disk before the
            // parent goes on.
            if (i == 3) {
                const char ready = 'r';
                (void)!::write(pipeFds[1], &ready, 1);
            }
        }
    }
    char ready = 0;
    // Blocks until the child's byte arrives. The short sleep after it lets further saves run, so
    // the kill falls at no fixed point.
    ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);
    ::usleep(20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // Proves that the child was still in its loop when it died and had not ended by itself.
    ASSERT_TRUE(WIFSIGNALED(status));
    RegCloseKey(key);

    CReloadedRegistry reloaded;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(ReadValue(key, "Big", &type), big);
    DWORD counter = 0;
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueEx(key, "Counter", &type, reinterpret_cast<BYTE*>(&counter), &size), ERROR_SUCCESS);
    // How far the child got after its report varies, so only the lower bound is certain.
    EXPECT_GE(counter, 3u);
    RegCloseKey(key);
}

namespace {

// Writes `json` as the registry file of a fresh config folder; the next call reads it.
void WriteRegistryFile(const QByteArray& json)
{
    QDir().mkpath(QFileInfo(RegistryFilePath()).absolutePath());
    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed as the function returns, which puts the text on disk before the next
    // registry call looks for it.
    file.write(json);
}

// A registry file holding key Software\Test with the given "values" array text and "written" number text.
QByteArray RegistryJson(const QByteArray& values, const QByteArray& written = "1700000000000")
{
    // The six closing braces end Test, the keys of Software, Software, the keys of the root, the
    // root and the document. The line break inside the raw string is plain JSON white space.
    return R"({"format": "KvStreamer registry 1", "HKEY_CURRENT_USER": {"written": 0, "keys": {"Software": {"keys":
           {"Test": {"written": )" +
        written + R"(, "values": )" + values + "}}}}}}";
}

QStringList FilesKeptAside()
{
    // Gives bare file names; a caller that opens one has to put the folder in front.
    return QDir(QFileInfo(RegistryFilePath()).absolutePath()).entryList({"registry.json.broken-*"}, QDir::Files);
}

} // namespace

// Numbers are read into 32-bit and file-time fields only within their range, and a value is read only in the form
// this layer writes: anything else is a damaged file, kept aside whole rather than half read and then overwritten.
TEST(RegistryFile, OutOfRangeNumbersAndDamagedValuesKeepTheFileAside)
{
    struct HostileCase
    {
        const char* quirk;
        QByteArray json;
    };
    // Each entry breaks one rule, several by the smallest step: 4294967296 is one more than 32
    // bits hold, and the two written times lie one millisecond outside the file-time range.
    // "4x100" would pass as 41 00 with a reader that skips stray characters, as
    // QByteArray::fromHex does.
    const HostileCase cases[] = {
        {"negative type", RegistryJson(R"([{"name": "v", "type": -1, "dword": 1}])")},
        {"type beyond 32 bits", RegistryJson(R"([{"name": "v", "type": 4294967296, "dword": 1}])")},
        {"fractional type", RegistryJson(R"([{"name": "v", "type": 4.5, "dword": 1}])")},
        {"dword beyond 32 bits", RegistryJson(R"([{"name": "v", "type": 4, "dword": 4294967296}])")},
        {"negative dword", RegistryJson(R"([{"name": "v", "type": 4, "dword": -1}])")},
        {"huge written time", RegistryJson("[]", "1e300")},
        {"written time past the last file time", RegistryJson("[]", "910692730085478")},
        {"written time before 1601", RegistryJson("[]", "-11644473600001")},
        {"stray character in hex", RegistryJson(R"([{"name": "v", "type": 1, "hex": "4x100"}])")},
        {"odd number of hex digits", RegistryJson(R"([{"name": "v", "type": 1, "hex": "410"}])")},
        {"text that is a number", RegistryJson(R"([{"name": "v", "type": 1, "text": 5}])")},
        {"list holding a number", RegistryJson(R"([{"name": "v", "type": 7, "texts": ["a", 5]}])")},
        {"value without data", RegistryJson(R"([{"name": "v", "type": 3}])")},
        {"value without a name", RegistryJson(R"([{"type": 4, "dword": 1}])")},
        {"values that are no list", RegistryJson(R"({"v": 1})")},
        {"no user root", R"({"format": "KvStreamer registry 1", "HKEY_CURRENT_USR": {}})"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.quirk);
        // A new folder for each round, so that files kept aside earlier are not counted. A
        // registry file copied along is overwritten by the next line.
        CReloadedRegistry fresh;
        WriteRegistryFile(c.json);
        HKEY key = nullptr;
        // Opening the key triggers the load. Most of the files do contain Software\Test, so not
        // finding it shows that nothing of a damaged file was taken over.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
            << "the store starts empty";
        const QStringList aside = FilesKeptAside();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(RegistryFilePath()).absolutePath() + '/' + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.json) << "kept as it was";
        RegCloseKey(CreateKey("Software\\After"));
        EXPECT_EQ(FilesKeptAside().size(), 1) << "a later write leaves the kept file alone";
    }
}

TEST(RegistryFile, NumbersAtTheEndsOfTheirRangesLoad)
{
    CReloadedRegistry fresh;
    // The largest type and dword, 4294967295, and the last allowed time must load, and hex digits
    // may mix upper and lower case. "Hex" and "hex" are one name to the registry, and such a pair
    // does not count as damage.
    WriteRegistryFile(RegistryJson(R"([{"name": "Top", "type": 4294967295, "dword": 4294967295},
                                       {"name": "Hex", "type": 3, "hex": "00fFA0"},
                                       {"name": "hex", "type": 3, "hex": "11"}])",
                                   "910692730085477"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_TRUE(FilesKeptAside().isEmpty());
    DWORD type = 0;
    EXPECT_EQ(ReadValue(key, "Top", &type), QByteArray("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(type, 0xFFFFFFFFu);
    EXPECT_EQ(ReadValue(key, "HEX", &type), QByteArray("\x00\xFF\xA0", 3)) << "the first of two spellings wins";
    DWORD values = 0;
    FILETIME written;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, &written),
              ERROR_SUCCESS);
    // "Top" and the first "Hex"; the second spelling was dropped.
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(MSecsSinceEpochFromFileTime(written), 910692730085477LL);
    RegCloseKey(key);
}

TEST(RegistryFile, FileTimeConversionsHoldAtEveryInput)
{
    // A FILETIME counts 100 ns steps from 1601, which lies 11644473600 s before 1970.
    const qint64 earliest = -11644473600000LL; // 1601-01-01
    // The largest signed 64-bit count, 9223372036854775807, divided by 10000 steps per millisecond
    // gives 922337203685477; less the 11644473600000 ms up to 1970, that is 910692730085477.
    const qint64 latest = 910692730085477LL;   // the last millisecond a signed FILETIME holds
    struct TimeCase
    {
        qint64 ms;
        qint64 back; // what the FILETIME made from it converts back to
    };
    // Times outside the range are held at the nearer end and do not wrap: latest + 1 comes back as
    // latest, earliest - 1 as earliest.
    const TimeCase cases[] = {
        {0, 0},
        {1700000000123LL, 1700000000123LL},
        {earliest, earliest},
        {latest, latest},
        {latest + 1, latest},
        {std::numeric_limits<qint64>::max(), latest},
        {earliest - 1, earliest},
        {std::numeric_limits<qint64>::min(), earliest},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(MSecsSinceEpochFromFileTime(FileTimeFromMSecsSinceEpoch(c.ms)), c.back);
    }
    EXPECT_EQ(MSecsSinceEpochFromFileTime(FILETIME{0, 0}), earliest);
    EXPECT_EQ(MSecsSinceEpochFromFileTime(FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}), latest) << "beyond the signed range";
}

// A settings save writes hundreds of values in one go: the file is written once they are all in, when the event
// loop runs next, not once per value.
TEST(RegistryFile, ChangesAreWrittenOncePerBatch)
{
    CReloadedRegistry fresh;
    HKEY key = CreateKey("Software\\Batch");
    for (DWORD i = 0; i < 500; ++i)
        ASSERT_EQ(RegSetValueEx(key, QString("v%1").arg(i), REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4),
                  ERROR_SUCCESS);
    RegCloseKey(key);
    // No event loop has run since the first value, and closing the key does not write either.
    EXPECT_FALSE(QFile::exists(RegistryFilePath())) << "nothing written within the batch";
    kvtest::RunEventsUntil([] { return QFile::exists(RegistryFilePath()); });
    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The first and the last value are both looked for in the file as soon as it exists, so a file
    // written after part of the batch would fail. The quotes keep "v0" from matching a longer
    // name.
    EXPECT_TRUE(written.contains("\"v0\"") && written.contains("\"v499\"")) << "the whole batch in one write";
}

// The halves that run in a process of their own: values written just before the process ends, with or without
// an event loop running at the end, in the config folder the parent names.
TEST(RegistryFileChild, WritesAndEnds)
{
    ::setenv("XDG_CONFIG_HOME", qgetenv("KVTEST_REGISTRY_HOME").constData(), 1);
    HKEY key = CreateKey("Software\\LastRun");
    const DWORD value = 4242;
    ASSERT_EQ(RegSetValueEx(key, "Answer", REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    // In the other mode no event loop runs at all, and the value is still unsaved when the test
    // returns and the process ends.
    if (qgetenv("KVTEST_REGISTRY_END") == "quit") {
        // As the program ends: the loop quits before the batch's turn comes.
        QTimer::singleShot(0, qApp, [] {
            // Runs inside the loop, with quit following at once, so "Late" cannot count on another
            // turn of the loop to be saved.
            HKEY late = CreateKey("Software\\LastRun");
            const DWORD last = 7;
            RegSetValueEx(late, "Late", REG_DWORD, reinterpret_cast<const BYTE*>(&last), 4);
            RegCloseKey(late);
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
    }
}

TEST(RegistryFile, AValueWrittenIsReadBackByTheNextRunAfterTheWriterEnded)
{
    for (const char* end : {"quit", "return"}) {
        SCOPED_TRACE(end);
        QTemporaryDir config;
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KVTEST_REGISTRY_HOME", config.path());
        environment.insert("KVTEST_REGISTRY_END", end);
        child.setProcessEnvironment(environment);
        // Starts this same test binary with a filter that picks the child's half alone. The
        // environment set above tells it where to write and how to end.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RegistryFileChild.*"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // The child's own failed assertions show up here as an exit code other than 0.
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
        HKEY key = nullptr;
        // The folder has just changed to the child's, so this call loads the file the child left.
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\LastRun", 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = 4;
        EXPECT_EQ(RegQueryValueEx(key, "Answer", &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        EXPECT_EQ(value, 4242u);
        if (std::string(end) == "quit") {
            // The query before used size for its answer, so the buffer's capacity has to be set
            // again.
            size = 4;
            EXPECT_EQ(RegQueryValueEx(key, "Late", &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
            EXPECT_EQ(value, 7u);
        }
        RegCloseKey(key);
    }
}
