/*
 * Loads a language file and answers look-ups of texts by key, menu command, country or region.
 * Load has CLangFile parse the file into a new table, fills its gaps from the shipped English and
 * then replaces m_table. Readers take their own reference through Table, so a table in use
 * outlives a later Load. Commands are mapped to keys, not texts, so their texts follow the
 * language without a new mapping. m_lock guards the members and is not recursive: a method holding
 * it must not call another that locks.
 */
#include "core/lang/lang_manager.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>

#include "core/lang/lang_keys.h"
#include "core/settings/app_paths.h"
#include "core/system/error_message.h"
#include "core/system/message_box.h"
#include "core/system/wait_cursor.h"

namespace {

const QString kEllipsis = QStringLiteral("...");

// Reads the whole file; on failure answers false with the system's error code.
bool ReadWholeFile(const QString& path, QByteArray* bytes, int* errorCode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorCode = errno;
        return false;
    }
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // A signal may interrupt the read before any data came; that is no failure, so it is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *errorCode = errno;
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes->append(buffer, got);
    }
    ::close(fd);
    // An empty file counts as a failure, so Load keeps its texts instead of replacing them with
    // nothing.
    if (bytes->isEmpty()) {
        *errorCode = ENODATA;
        return false;
    }
    return true;
}

// Settings store language names capitalised ("English.lng") while the files may be lower case: a file that does
// not exist as named is looked for in its folder ignoring case.
QString ResolveIgnoringCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir folder = info.dir();
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    // With no match the path goes back as given, so the error that follows names the file that was
    // asked for.
    return path;
}

// Holding Ctrl during a load turns on checking mode. The keyboard may be queried on the
// application's thread only, so a load on another thread never checks.
bool IsCtrlHeld()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

struct CNativeLanguageName
{
    const char* name;
    const char16_t* native;
    const char* english;
};

// GetLanguageDisplayName compares the first column ignoring case; a language not listed here is
// shown under its plain name.
constexpr CNativeLanguageName kNativeNames[] = {
    {"chinese", u"漢語", "Chinese"},  {"japanese", u"日本語", "Japanese"}, {"russian", u"Русско", "Russian"},
    {"srpski", u"Srpski", "Serbian"}, {"svenska", u"Svenska", "Swedish"},  {"norsk", u"Norsk", "Norwegian"},
};

} // namespace

// The table starts empty but never null, so readers can use what Table returns without a check.
CLangManager::CLangManager()
    : m_table(std::make_shared<CLangTexts>())
{
}

CLangManager::~CLangManager() = default;

std::shared_ptr<const CLangTexts> CLangManager::Table() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_table;
}

int CLangManager::Load(const QString& fileName)
{
    return Load(fileName, IsCtrlHeld());
}

namespace {

// A zero byte ends the text early: the rest of such a file was never seen. UTF-16 files hold zero bytes by nature.
bool HoldsZero(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Stepping by two from behind the mark tests whole characters. The bytes 41 00 00 05 are
        // two nonzero characters, though two zero bytes meet in the middle.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return true;
        return false;
    }
    // "AB", zero, "C" answers true because the "C" would be lost; "AB", zero, zero answers false.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero < 0)
        return false;
    // Zero padding at the very end cuts nothing off.
    for (qsizetype i = zero; i < bytes.size(); ++i)
        if (bytes[i] != 0)
            return true;
    return false;
}

// The shipped English texts every other file falls back to, key by key; null when that file cannot be read.
std::shared_ptr<const CLangTexts> ReadShippedEnglish()
{
    QByteArray bytes;
    int errorCode = 0;
    // The error code is dropped and no box is shown: the caller gets null and goes on without a
    // fallback.
    if (!ReadWholeFile(GetProgramLanguagesDir() + u'/' + QString::fromLatin1(kEnglishLanguageFile), &bytes, &errorCode))
        return nullptr;
    auto texts = std::make_shared<CLangTexts>();
    CLangFile file;
    file.Parse(CLangFile::DecodeText(bytes), false, *texts);
    return texts;
}

// Works on the QHash tables, whose iterators have key() and value(); the std::map tables for
// countries and regions do not fit. An entry present with an empty text counts as there and stays
// empty.
template <class Table>
void FillMissing(Table& texts, const Table& fallback)
{
    for (auto it = fallback.cbegin(); it != fallback.cend(); ++it)
        if (!texts.contains(it.key()))
            texts.insert(it.key(), it.value());
}

} // namespace

int CLangManager::Load(const QString& fileName, bool checking)
{
    CWaitCursor wait;
    QString path = fileName;
    // "German" becomes "German.lng", while a name that already holds the extension stays as it is.
    if (!path.contains(QLatin1String(".lng")))
        path += QLatin1String(".lng");
    path = ResolveIgnoringCase(path);

    QByteArray bytes;
    int errorCode = 0;
    if (!ReadWholeFile(path, &bytes, &errorCode)) {
        // Nothing was shown yet (the first load of a run): the shipped English texts stand in, so that no window
        // comes up blank.
        if (Table()->strings.isEmpty())
            if (auto english = ReadShippedEnglish()) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_table = std::move(english);
            }
        ShowErrorMessageBox(errorCode, path);
        // The current language keeps its name, and a table that already held strings stays in use.
        return 0;
    }

    // The new table is built aside and swapped in whole: readers on other threads see the old or the new one.
    auto texts = std::make_shared<CLangTexts>();
    {
        // Country and region names carry over, so a file without those sections keeps the earlier
        // ones. Strings, prompts and captions start empty, so a gap shows English and not the
        // previous language.
        const auto old = Table();
        texts->countries = old->countries;
        texts->regions = old->regions;
    }
    CLangFile file;
    file.Parse(CLangFile::DecodeText(bytes), checking, *texts);
    for (const QString& error : file.GetLineErrors())
        ShowTopMostMessageBox(error, EMessageBoxIcon::Warning);
    // Counted before the English texts are filled in, so the result tells how many strings the
    // file itself gave.
    const int count = int(texts->strings.size());

    // Every key the file lacks (a translation older than the program, or a damaged file) shows its English text.
    QString damage;
    if (const auto english = ReadShippedEnglish()) {
        const qsizetype shipped = english->strings.size();
        // This too must be counted before filling, after which nothing would be missing. Of 1000
        // shipped texts, 501 missing can mark the file as cut, 500 cannot.
        qsizetype missing = 0;
        for (auto it = english->strings.cbegin(); it != english->strings.cend(); ++it)
            missing += texts->strings.contains(it.key()) ? 0 : 1;
        FillMissing(texts->strings, english->strings);
        FillMissing(texts->prompts, english->prompts);
        FillMissing(texts->popupCaptions, english->popupCaptions);
        // Cut off in the middle of a line and lacking most texts: the file was not written to its end.
        const bool cut = !bytes.endsWith('\n') && !bytes.endsWith('\r') && missing * 2 > shipped;
        // The first cause that fits is the one reported. The messages are looked up after filling,
        // so a file that lacks them still reports in English.
        if (HoldsZero(bytes))
            damage = texts->strings.value(QStringLiteral("L_LANG_DAMAGE_ZERO"));
        else if (file.GetBadLineCount() > 0)
            damage = texts->strings.value(QStringLiteral("L_LANG_DAMAGE_LINES")).arg(file.GetBadLineCount());
        else if (cut)
            damage = texts->strings.value(QStringLiteral("L_LANG_DAMAGE_SHORT")).arg(missing).arg(shipped);
    }
    // The message is put together under the lock but shown after its release; otherwise a look-up
    // made while the box is open would block on m_lock.
    QString told;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A damaged file is reported on the first load of its path only, so switching back to it
        // does not repeat the warning.
        if (!damage.isEmpty() && !m_toldDamaged.contains(path)) {
            m_toldDamaged << path;
            told = texts->strings.value(QStringLiteral("L_MESS_LANGUAGE_FILE_DAMAGED")).arg(path, damage);
        }
        // The move leaves texts null, so the messages and the count had to be taken from it
        // before.
        m_table = std::move(texts);
        m_currentLanguage = fileName;
    }
    // Only checking mode fills this report.
    if (!file.GetDuplicateReport().isEmpty())
        ShowTopMostMessageBox(file.GetDuplicateReport(), EMessageBoxIcon::Warning);
    if (!told.isEmpty())
        ShowTopMostMessageBox(told, EMessageBoxIcon::Warning);
    return count;
}

QString CLangManager::GetCurrentLanguage() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_currentLanguage;
}

QString CLangManager::GetString(const QString& key, bool colon) const
{
    // The local reference keeps the table alive while the iterator below points into it, even if a
    // Load replaces m_table meanwhile.
    const auto table = Table();
    const auto found = table->strings.constFind(key);
    QString text;
    if (found != table->strings.cend()) {
        text = *found;
    } else {
        std::lock_guard<std::mutex> lock(m_lock);
        // An unknown key gives an empty text and is noted for GetMissedKeys.
        m_missedKeys.insert(key);
    }
    if (colon)
        text += u':';
    return text;
}

// Does not record a miss, so callers can probe for optional keys.
bool CLangManager::HasString(const QString& key) const
{
    return Table()->strings.contains(key);
}

QStringList CLangManager::GetMissedKeys() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return QStringList(m_missedKeys.begin(), m_missedKeys.end());
}

void CLangManager::ForgetMissedKeys()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_missedKeys.clear();
}

QString CLangManager::GetStringEllipsis(const QString& key) const
{
    return GetString(key) + kEllipsis;
}

QString CLangManager::GetStringNoEllipsis(const QString& key) const
{
    // Removes each run of three full stops, wherever it stands: "Save as..." becomes "Save as".
    return GetString(key).remove(kEllipsis);
}

QString CLangManager::GetPrompt(const QString& key) const
{
    // An unknown key gives an empty prompt and is not noted as missed.
    return Table()->prompts.value(key);
}

QString CLangManager::GetPopupCaption(const QString& key) const
{
    return Table()->popupCaptions.value(key);
}

void CLangManager::SetCommandKey(win::UINT commandId, const QString& key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_commandKeys[commandId] = key;
}

void CLangManager::SetPopupCommandKey(win::UINT commandId, const QString& key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_popupKeys[commandId] = key;
}

// Callers pass m_commandKeys or m_popupKeys by reference without holding the lock; the map is read
// only under the lock taken here, and the key is returned as a copy.
QString CLangManager::CommandKey(const std::map<win::UINT, QString>& keys, win::UINT commandId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = keys.find(commandId);
    return it == keys.end() ? QString() : it->second;
}

QString CLangManager::GetCommandText(win::UINT commandId, bool stripEllipsis) const
{
    const QString key = CommandKey(m_commandKeys, commandId);
    // Leaving here keeps the empty key of an unmapped command out of the missed keys.
    if (key.isEmpty())
        return QString();
    return stripEllipsis ? GetStringNoEllipsis(key) : GetString(key);
}

QString CLangManager::GetCommandPrompt(win::UINT commandId) const
{
    return GetPrompt(CommandKey(m_commandKeys, commandId));
}

// Popup keys have a map of their own, so one command id can lead both to its item's text and to
// the caption of a popup.
QString CLangManager::GetPopupText(win::UINT firstItemCommandId) const
{
    return GetPopupCaption(CommandKey(m_popupKeys, firstItemCommandId));
}

QString CLangManager::GetCountryName(const QString& key) const
{
    const auto table = Table();
    auto it = table->countries.find(key);
    // A missing or empty name falls back to the key, so there is something to show.
    return it == table->countries.end() || it->second.isEmpty() ? key : it->second;
}

QString CLangManager::GetRegionName(const QString& key) const
{
    const auto table = Table();
    auto it = table->regions.find(key);
    return it == table->regions.end() || it->second.isEmpty() ? key : it->second;
}

// Searches in key order, so of two keys with the same name the smaller wins. A name that matches
// nothing comes back unchanged, which also returns the key when GetCountryName or GetRegionName
// had shown the key itself.
QString CLangManager::FindKeyByName(const std::map<QString, QString>& names, const QString& name)
{
    for (const auto& [key, shown] : names)
        if (shown.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return name;
}

QString CLangManager::FindCountryKey(const QString& name) const
{
    // The temporary from Table lives until the end of the full expression, so the map stays valid
    // throughout the search.
    return FindKeyByName(Table()->countries, name);
}

QString CLangManager::FindRegionKey(const QString& name) const
{
    return FindKeyByName(Table()->regions, name);
}

void CLangManager::ListLanguageFiles(const QString& folder)
{
    QStringList names;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        // The name ends at the first dot and gets a capital: "english.lng" is listed as "English".
        QString name = file.left(file.indexOf(u'.'));
        if (name.isEmpty())
            continue;
        name[0] = name[0].toUpper();
        names << name;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_languageFiles = names;
}

QStringList CLangManager::GetLanguageFiles(const QString& folder)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Once filled, the list is returned whatever folder is passed; ListLanguageFiles reads a
        // folder anew. An empty list is looked for again at the next call.
        if (!m_languageFiles.isEmpty())
            return m_languageFiles;
    }
    // Called outside the lock, because ListLanguageFiles takes it itself.
    ListLanguageFiles(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    return m_languageFiles;
}

QString CLangManager::GetLanguageFileName(int index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An index out of range, such as the -1 of FindLanguageIndex, gives an empty name.
    return m_languageFiles.value(index);
}

int CLangManager::FindLanguageIndex(const QString& filePath) const
{
    // Only the file's own name counts: a folder in the path must not pass for a language ("De" in "/home/dennis").
    QString base = QFileInfo(QString(filePath).replace(u'\\', u'/')).fileName();
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    // The list must have been filled before, or the answer is -1. A path ending in "german.lng"
    // has been cut to "german" here and matches "German".
    std::lock_guard<std::mutex> lock(m_lock);
    for (qsizetype i = 0; i < m_languageFiles.size(); ++i)
        if (m_languageFiles[i].compare(base, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString CLangManager::GetLanguageDisplayName(const QString& name) const
{
    // The whole name must match, so it is passed without its extension. "svenska" gives "Svenska",
    // then "Swedish" between the brackets of the current language.
    for (const CNativeLanguageName& entry : kNativeNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(entry.native) + GetString(lk::L_START_BRACKET) + QLatin1String(entry.english) +
                GetString(lk::L_END_BRACKET);
    }
    return name;
}

CLangManager& GetLangManager()
{
    // Built on the first call, which C++ makes safe when several threads arrive at once.
    static CLangManager manager;
    return manager;
}
