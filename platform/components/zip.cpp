/*
 * Writes and reads zip archives through minizip, one archive at a time: Create or Open closes
 * whatever was open before. Open lists the whole directory up front, and extraction then jumps to
 * entries by their index in that list. Each entry's name is turned into a target path, its folder
 * and kind are checked, and its bytes are copied under the size limits. Refusals are collected on
 * the way and put into one message at the end, while m_lastResult and m_errorText carry the
 * outcome of the latest step.
 */
#include "platform/components/zip.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "platform/win/message_target.h"

namespace {

constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr int kChunk = 64 * 1024;

// A name not flagged as UTF-8 is still tried as UTF-8, strictly. A lone byte 0xE9 is invalid
// there, so it is read as windows-1252 and becomes "é"; Latin-1 steps in where that codec is not
// available.
QString DecodeEntryName(const QByteArray& bytes, uLong flag)
{
    if (flag & kUtf8NameFlag)
        return QString::fromUtf8(bytes);
    // Stateless makes a sequence cut off at the end of the name count as an error instead of being
    // held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    if (!ansi.isValid())
        ansi = QStringDecoder(QStringDecoder::Latin1);
    return ansi(bytes);
}

QString ZipResultText(int result)
{
    // minizip gives the ZIP_ and UNZ_ codes of the same failure equal values, so one switch serves
    // writing and reading.
    switch (result) {
    case ZIP_ERRNO: return QStringLiteral("The archive could not be read or written");
    case ZIP_PARAMERROR: return QStringLiteral("Invalid argument to the archive");
    case ZIP_BADZIPFILE: return QStringLiteral("The file is not a zip archive or is damaged");
    case ZIP_INTERNALERROR: return QStringLiteral("Internal error of the archive");
    case UNZ_CRCERROR: return QStringLiteral("An entry of the archive is damaged (CRC error)");
    case UNZ_END_OF_LIST_OF_FILE: return QStringLiteral("The entry is not in the archive");
    default: return QStringLiteral("Zip error %1").arg(result);
    }
}

// The name with its control characters shown as their pictures, so a message can name an entry it refused.
QString ShownName(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown) {
        // A line feed (0x0A) becomes U+240A; DEL and the controls from 0x80 on lie outside that
        // run and become U+FFFD.
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.category() == QChar::Other_Control)
            c = QChar(char16_t(0xFFFD));
    }
    return shown;
}

// Nothing but the end record, with no entries and no comment.
bool IsEmptyArchive(const QString& path)
{
    QFile file(path);
    // The end record is a 4-byte signature and 18 more bytes, all zero when there are no entries
    // and no comment. The size is compared first, so a large file is not read.
    return file.open(QIODevice::ReadOnly) && file.size() == 22 &&
        file.readAll() == QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

tm_zip ZipTime(const QDateTime& when)
{
    tm_zip time{};
    const QDate date = when.date();
    const QTime clock = when.time();
    time.tm_year = uInt(date.year());
    // minizip counts months from 0, QDate from 1: December goes in as 11.
    time.tm_mon = uInt(date.month() - 1);
    time.tm_mday = uInt(date.day());
    time.tm_hour = uInt(clock.hour());
    time.tm_min = uInt(clock.minute());
    time.tm_sec = uInt(clock.second());
    return time;
}

} // namespace

struct CZipReaderState
{
    // Stays null for an archive of no entries, which minizip does not open.
    unzFile file = nullptr;
    // Runs parallel to m_entries and m_entryIsLink: one index means the same entry in all three.
    std::vector<unz64_file_pos> positions;
};

CZip::CZip(win::HWND progressWindow)
    : m_progress(progressWindow)
{
}

CZip::~CZip()
{
    Close();
}

bool CZip::Fail(int result, const QString& text)
{
    // A failure reported with code 0 would read as success in m_lastResult, so it becomes
    // kErrorFile. The constant false lets callers fail and return in one statement.
    m_lastResult = result == 0 ? kErrorFile : result;
    m_errorText = text;
    return false;
}

bool CZip::Succeed()
{
    m_lastResult = 0;
    m_errorText.clear();
    return true;
}

bool CZip::Create(const QString& path)
{
    Close();
    QFile::remove(path);
    zipFile file = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!file)
        return Fail(ZIP_ERRNO, path + QStringLiteral("\nThe archive could not be created"));
    m_writer = file;
    return Succeed();
}

bool CZip::Open(const QString& path)
{
    Close();
    // Reset here and not per extraction, so maxTotalBytes bounds all that is unpacked from one
    // opened archive, over several calls too.
    m_totalWritten = 0;
    unzFile file = unzOpen64(QFile::encodeName(path).constData());
    if (!file) {
        // minizip finds no directory in an archive of no entries, which a backup of an empty folder is.
        if (IsEmptyArchive(path)) {
            // A reader without a file: the archive counts as open, and extracting all of it
            // succeeds with nothing to do.
            m_reader = new CZipReaderState;
            return Succeed();
        }
        return Fail(ZIP_BADZIPFILE, path + u'\n' + ZipResultText(ZIP_BADZIPFILE));
    }
    auto* state = new CZipReaderState;
    state->file = file;
    // Handed to m_reader before the listing, so that Close can free it when the listing is given
    // up.
    m_reader = state;
    for (int result = unzGoToFirstFile(file); result == UNZ_OK; result = unzGoToNextFile(file)) {
        // The listing stops at the first entry too many: an archive of a million empty entries costs no more.
        if (m_entries.size() >= m_limits.maxEntries) {
            Close();
            return Fail(kErrorTooManyEntries,
                        path + QStringLiteral("\nThe archive holds more than %1 entries").arg(m_limits.maxEntries));
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The first call gave only the name's length; the second fills a buffer of just that size.
        QByteArray name(int(info.size_filename), '\0');
        unzGetCurrentFileInfo64(file, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0);
        unz64_file_pos position{};
        unzGetFilePos64(file, &position);
        // The saved position lets GoToEntry jump straight to the entry instead of walking the
        // directory again.
        state->positions.push_back(position);
        m_entries << DecodeEntryName(name, info.flag);
        // Made on a Unix system ("version made by" high byte 3) with the link type in the mode bits.
        const bool unixMade = (info.version >> 8) == 3;
        m_entryIsLink << (unixMade && S_ISLNK(mode_t(info.external_fa >> 16)));
    }
    return Succeed();
}

void CZip::Close()
{
    if (m_writer) {
        // zipClose writes the central directory, without which the file is no readable archive;
        // adding files is therefore finished only by Close, by the destructor, or by opening
        // another archive.
        zipClose(static_cast<zipFile>(m_writer), nullptr);
        m_writer = nullptr;
    }
    if (m_reader) {
        auto* state = static_cast<CZipReaderState*>(m_reader);
        if (state->file)
            unzClose(state->file);
        delete state;
        m_reader = nullptr;
    }
    // The last result and its text are left alone, as are the lists of extracted and refused
    // entries, so they can still be read after closing.
    m_entries.clear();
    m_entryIsLink.clear();
}

bool CZip::AddFile(const QString& sourcePath)
{
    // The entry gets the bare file name: "/data/a.txt" is stored as "a.txt".
    return AddFile(sourcePath, QFileInfo(sourcePath).fileName());
}

bool CZip::AddFile(const QString& sourcePath, const QString& entryName)
{
    if (!m_writer)
        return Fail(kErrorNotOpen, QStringLiteral("No archive is open for writing"));
    Progress(kMsgAdding, 0, CProgressNote{sourcePath, entryName});
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(kErrorFile, sourcePath + u'\n' + source.errorString());
    zip_fileinfo info{};
    info.tmz_date = ZipTime(QFileInfo(source).lastModified());
    // The high 16 bits carry the Unix mode. They count because the entry is written with "version
    // made by" 3 << 8, the same mark that Open looks for.
    info.external_fa = uLong(S_IFREG | 0644) << 16;
    // Sizes from 0xffffffff up need zip64 fields, and that has to be decided before the entry's
    // header is written, ahead of the data.
    const bool large = source.size() >= 0xffffffffLL;
    auto* file = static_cast<zipFile>(m_writer);
    int result = zipOpenNewFileInZip4_64(file, entryName.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, kUtf8NameFlag, large ? 1 : 0);
    if (result != ZIP_OK)
        return Fail(result, entryName + u'\n' + ZipResultText(result));
    QByteArray chunk;
    // An empty read means the end of the file or an error; source.error() tells them apart after
    // the loop.
    while (result == ZIP_OK && !(chunk = source.read(kChunk)).isEmpty())
        result = zipWriteInFileInZip(file, chunk.constData(), unsigned(chunk.size()));
    const bool readFailed = source.error() != QFileDevice::NoError;
    // The entry is closed before any failure is reported, so the writer is not left inside an open
    // entry.
    const int closed = zipCloseFileInZip(file);
    if (readFailed)
        return Fail(kErrorFile, sourcePath + u'\n' + source.errorString());
    if (result != ZIP_OK || closed != ZIP_OK)
        return Fail(result != ZIP_OK ? result : closed, entryName + u'\n' + ZipResultText(result ? result : closed));
    return Succeed();
}

// The caller must have checked that a writer is open, as AddFolder does. The trailing slash is
// what marks a zip entry as a folder.
bool CZip::AddDirectoryEntry(const QString& entryName)
{
    zip_fileinfo info{};
    info.tmz_date = ZipTime(QDateTime::currentDateTime());
    // The Unix mode sits in the high half, and 0x10 in the low half is the DOS directory
    // attribute, for readers that go by that.
    info.external_fa = (uLong(S_IFDIR | 0755) << 16) | 0x10;
    auto* file = static_cast<zipFile>(m_writer);
    const QString name = entryName.endsWith(u'/') ? entryName : entryName + u'/';
    int result =
        zipOpenNewFileInZip4_64(file, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, kUtf8NameFlag, 0);
    if (result == ZIP_OK)
        result = zipCloseFileInZip(file);
    return result == ZIP_OK ? Succeed() : Fail(result, name + u'\n' + ZipResultText(result));
}

bool CZip::AddFolder(const QString& folder)
{
    if (!m_writer)
        return Fail(kErrorNotOpen, QStringLiteral("No archive is open for writing"));
    if (!QFileInfo(folder).isDir())
        return Fail(kErrorFile, folder + QStringLiteral("\nThe folder does not exist"));
    // An empty relative path stands for the folder itself, which gets no entry: names in the
    // archive start below it.
    return AddFolderEntries(folder, QString());
}

bool CZip::AddFolderEntries(const QString& base, const QString& relative)
{
    // Each subfolder gets an entry of its own before its contents, so empty ones are kept too.
    if (!relative.isEmpty() && !AddDirectoryEntry(relative))
        return false;
    const QDir dir(relative.isEmpty() ? base : QDir(base).filePath(relative));
    // Links are not followed: a link to a folder elsewhere would bring that folder into the archive.
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                          QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& item : items) {
        // Entry names are built with '/' from the base down: in "sub", the file "a.txt" becomes
        // "sub/a.txt".
        const QString name = relative.isEmpty() ? item.fileName() : relative + u'/' + item.fileName();
        // The first failure ends the whole walk and its error text stays for the caller.
        if (item.isDir() ? !AddFolderEntries(base, name) : !AddFile(item.filePath(), name))
            return false;
    }
    return Succeed();
}

bool CZip::Contains(const QString& entryName) const
{
    return m_entries.contains(entryName, Qt::CaseSensitive);
}

// Answers whether the name stays below the folder it is unpacked to, and gives its normal form:
// "a\.\b//c/" becomes "a/b/c/". `relative` may be null and is written only when the answer is
// true.
bool CZip::IsSafeEntryName(const QString& name, QString* relative)
{
    // A NUL would cut the name where the system reads it; a line break would split every list the name goes into.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // "C:" and the like name a drive, whatever follows.
    if (path.size() >= 2 && path.at(1) == u':')
        return false;
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        // Refused wherever it stands, even in "a/../b", which would stay inside.
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            parts << part;
    }
    // A name such as "./" has no part left to create.
    if (parts.isEmpty())
        return false;
    if (relative)
        *relative = parts.join(u'/') + (path.endsWith(u'/') ? QStringLiteral("/") : QString());
    return true;
}

QString CZip::TargetOf(const QString& entryName, const QString& folder, QString* reason) const
{
    QString relative;
    // `reason` is written only on refusal, and the empty result tells the caller of it. ShownName
    // changes nothing but control characters, so a difference shows that one of them was the
    // cause.
    if (!IsSafeEntryName(entryName, &relative)) {
        *reason = ShownName(entryName) != entryName ? QStringLiteral("The entry's name holds a control character")
                                                    : QStringLiteral("The entry's name leads out of its folder");
        return {};
    }
    // Without a folder the target is relative to the working directory.
    if (folder.isEmpty())
        return relative;
    return QDir(folder).filePath(relative);
}

bool CZip::GoToEntry(int index)
{
    auto* state = static_cast<CZipReaderState*>(m_reader);
    // An archive of no entries has no positions, so every index fails here and its null file is
    // never used.
    if (!state || index < 0 || index >= int(state->positions.size()))
        return false;
    return unzGoToFilePos64(state->file, &state->positions[size_t(index)]) == UNZ_OK;
}

int CZip::Ask(EQuestion question, const QString& target, const QString& detail) const
{
    // With nobody to ask, files are overwritten, but any other question is answered with no.
    if (!m_ask)
        return question == EQuestion::kOverwrite ? kYes : kNo;
    return m_ask(question, target, detail);
}

void CZip::Progress(win::UINT message, win::WPARAM wParam, const CProgressNote& note) const
{
    // The handler comes before the window; only one of them is told.
    if (m_progressHandler)
        m_progressHandler(message, wParam, note);
    else if (m_progress)
        win::SendMessage(m_progress, message, wParam, 0, note);
}

void CZip::Refuse(const QString& entryName, const QString& reason)
{
    // Both lists grow together, since FinishExtraction pairs a name with its reason by index.
    m_refused << entryName;
    m_refusalReasons << reason;
}

void CZip::FinishExtraction()
{
    if (m_refused.isEmpty())
        return;
    // Every refused entry is named, also when another entry failed on the way.
    // A message box of a hundred thousand lines helps nobody: past kMaxListedRefusals the rest are counted.
    constexpr qsizetype kMaxListedRefusals = 100;
    QStringList lines;
    for (qsizetype i = 0; i < std::min(m_refused.size(), kMaxListedRefusals); ++i)
        lines << ShownName(m_refused.at(i)) + QStringLiteral(": ") + m_refusalReasons.value(i);
    // With 250 refusals, 100 are listed and the last line reads "... and 150 more".
    if (m_refused.size() > kMaxListedRefusals)
        lines << QStringLiteral("... and %1 more").arg(m_refused.size() - kMaxListedRefusals);
    QString text = QStringLiteral("These entries were not extracted:\n") + lines.join(u'\n');
    // A stop is no entry's fault: it is said after them.
    if (m_lastResult == kErrorCancelled)
        text += QStringLiteral("\n\n") + m_errorText;
    // An earlier failure keeps its own code; only an otherwise clean run takes the code for
    // refused entries.
    if (m_lastResult == 0)
        m_lastResult = kErrorUnsafeEntry;
    m_errorText = text;
}

// The reader must already stand on entry `index`. `target` serves the messages only; the bytes go
// to `out`, which the caller commits or cancels.
bool CZip::CopyCurrent(int index, const QString& target, QFileDevice& out)
{
    auto* state = static_cast<CZipReaderState*>(m_reader);
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(state->file, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    const QString& name = m_entries.at(index);
    qint64 entryBound = m_limits.maxEntryBytes;
    // With maxRatio at 100, an entry of 50,000 packed bytes may unpack to 5,000,000, or to
    // kRatioFloor if that is more, and in no case beyond maxEntryBytes. The floor spares small
    // entries that pack very well; a maxRatio of 0 turns the ratio off.
    if (m_limits.maxRatio > 0)
        entryBound = std::min(entryBound,
                              std::max<qint64>(CLimits::kRatioFloor, qint64(info.compressed_size) * m_limits.maxRatio));
    // A header that admits to more is refused before anything is unpacked; one that lies is caught below.
    if (qint64(info.uncompressed_size) > entryBound) {
        Refuse(name, QStringLiteral("It unpacks to more than %1 bytes").arg(entryBound));
        return Fail(kErrorTooLarge, target + QStringLiteral("\nThe entry is too large"));
    }
    int result = unzOpenCurrentFile(state->file);
    if (result != UNZ_OK)
        return Fail(result, target + u'\n' + ZipResultText(result));
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 written = 0;
    int read = 0;
    bool ok = true;
    while (ok && (read = unzReadCurrentFile(state->file, chunk.data(), unsigned(chunk.size()))) > 0) {
        // Counted before writing, so the chunk that crosses a bound is not written.
        written += read;
        m_totalWritten += read;
        if (IsCancelled()) {
            ok = Fail(kErrorCancelled, target + QStringLiteral("\nCancelled"));
        } else if (written > entryBound) {
            Refuse(name, QStringLiteral("It unpacks to more than %1 bytes").arg(entryBound));
            ok = Fail(kErrorTooLarge, target + QStringLiteral("\nThe entry is too large"));
        } else if (m_totalWritten > m_limits.maxTotalBytes) {
            Refuse(name, QStringLiteral("The archive unpacks to more than %1 bytes").arg(m_limits.maxTotalBytes));
            ok = Fail(kErrorTooLarge, target + QStringLiteral("\nThe archive is too large"));
        } else if (out.write(chunk.constData(), read) != read) {
            ok = Fail(kErrorFile, target + u'\n' + out.errorString());
        }
    }
    // Closed on every path, or the next entry could not be opened cleanly. After a full read this
    // is also where a wrong CRC shows up.
    const int closed = unzCloseCurrentFile(state->file);
    // The reason set in the loop goes first; a result from closing must not replace it.
    if (!ok)
        return false;
    if (read < 0 || closed != UNZ_OK) {
        const int failure = read < 0 ? read : closed;
        return Fail(failure, target + u'\n' + ZipResultText(failure));
    }
    return true;
}

bool CZip::ExtractCurrent(int index, const QString& target)
{
    Progress(kMsgExtracting, win::WPARAM(index), CProgressNote{QString::number(index), target});
    if (IsCancelled())
        return Fail(kErrorCancelled, target + QStringLiteral("\nCancelled"));
    if (m_entryIsLink.value(index)) {
        Refuse(m_entries.value(index), QStringLiteral("A link is not extracted"));
        return Fail(kErrorUnsafeEntry, target + QStringLiteral("\nA link is not extracted"));
    }
    const QFileInfo targetInfo(target);
    // Archives made with backslashes mark their folders with a trailing one.
    const bool folderEntry = m_entries.value(index).endsWith(u'/') || m_entries.value(index).endsWith(u'\\');
    const QString folder = folderEntry ? target : targetInfo.absolutePath();
    if (!QDir().mkpath(folder))
        return Fail(kErrorFile, folder + QStringLiteral("\nThe folder could not be created"));
    // A link on the way (a folder of the target that is a link) may lead anywhere.
    if (!m_root.isEmpty()) {
        const QString root = QFileInfo(m_root).canonicalFilePath();
        const QString real = QFileInfo(folder).canonicalFilePath();
        // Both paths have their links resolved before they are compared. The added '/' keeps
        // "/out2" from passing as a folder inside "/out".
        if (root.isEmpty() || (real != root && !real.startsWith(root + u'/'))) {
            Refuse(m_entries.value(index), QStringLiteral("Its folder leads out of ") + m_root);
            return Fail(kErrorUnsafeEntry, target + QStringLiteral("\nThe target's folder leads out of ") + m_root);
        }
    }
    if (folderEntry)
        return Succeed();
    if (targetInfo.isSymLink() || targetInfo.isDir()) {
        Refuse(m_entries.value(index), QStringLiteral("The target is a link or a folder"));
        return Fail(kErrorUnsafeEntry, target + QStringLiteral("\nThe target is a link or a folder"));
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a copy that fails or is
    // cancelled leaves an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(kErrorFile, target + u'\n' + out.errorString());
    if (!CopyCurrent(index, target, out)) {
        out.cancelWriting();
        return false;
    }
    if (out.error() != QFileDevice::NoError || !out.commit())
        return Fail(kErrorFile, target + u'\n' + out.errorString());
    // Reached only after the commit; folder entries are not listed here.
    m_extracted << target;
    return Succeed();
}

bool CZip::ExtractItem(const QString& entryName, const QString& folder, QString* outPath, bool ask)
{
    m_refused.clear();
    m_refusalReasons.clear();
    m_extracted.clear();
    if (!m_reader)
        return Fail(kErrorNotOpen, QStringLiteral("No archive is open for reading"));
    // Where two entries share a name, the first one is taken.
    const int index = int(m_entries.indexOf(entryName));
    if (index < 0 || !GoToEntry(index))
        return Fail(kErrorNoEntry, ShownName(entryName) + u'\n' + ZipResultText(UNZ_END_OF_LIST_OF_FILE));
    QString reason;
    const QString target = TargetOf(entryName, folder, &reason);
    if (target.isEmpty()) {
        Refuse(entryName, reason);
        Fail(kErrorUnsafeEntry, ShownName(entryName) + u'\n' + reason);
        FinishExtraction();
        return false;
    }
    if (ask && QFileInfo::exists(target) && Ask(EQuestion::kOverwrite, target, QString()) != kYes)
        return false;
    // ExtractCurrent holds the target's real folder against this root, so it is set before the
    // call.
    m_root = folder;
    const bool extracted = ExtractCurrent(index, target);
    // Runs before the result is looked at, so that a refusal gets its full message.
    FinishExtraction();
    if (!extracted)
        return false;
    if (outPath)
        *outPath = target;
    return true;
}

bool CZip::ExtractAll(const QString& folder, bool ask)
{
    m_refused.clear();
    m_refusalReasons.clear();
    m_extracted.clear();
    if (!m_reader)
        return Fail(kErrorNotOpen, QStringLiteral("No archive is open for reading"));
    // Clears the result of an earlier call, since the loop and the final answer both read
    // m_lastResult.
    Succeed();
    m_root = folder;
    for (int index = 0; index < m_entries.size(); ++index) {
        const QString& name = m_entries.at(index);
        QString reason;
        const QString target = TargetOf(name, folder, &reason);
        if (target.isEmpty()) {
            // Nothing of it is written; the others still are.
            Refuse(name, reason);
            continue;
        }
        if (ask && QFileInfo(target).isFile()) {
            const int answer = Ask(EQuestion::kOverwrite, target, QString());
            if (answer == kCancel)
                break;
            if (answer != kYes)
                continue;
        }
        if (!GoToEntry(index)) {
            Fail(ZIP_BADZIPFILE, ShownName(name) + u'\n' + ZipResultText(ZIP_BADZIPFILE));
        } else if (ExtractCurrent(index, target)) {
            continue;
        }
        // Past the whole bound or cancelled, nothing more is unpacked; an entry refused alone leaves the others.
        if (m_lastResult == kErrorCancelled || m_totalWritten > m_limits.maxTotalBytes)
            break;
        // These two codes come with a Refuse of their own, so the entry is not named twice.
        if (m_lastResult == kErrorTooLarge || m_lastResult == kErrorUnsafeEntry)
            continue;
        // Named with the others at the end, whatever the entries after it do.
        Refuse(name, m_errorText.section(u'\n', 1));
        // Without a handler Ask answers no here, so an unattended run stops at the first failure
        // of this kind.
        if (Ask(EQuestion::kContinueAfterFail, target, m_errorText) != kYes)
            break;
    }
    FinishExtraction();
    // Each later success resets m_lastResult, but FinishExtraction sets it again when anything was
    // refused, so an early failure still makes the answer false.
    return m_lastResult == 0;
}
