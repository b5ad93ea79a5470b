/*
 * Walks .url shortcuts on a detached thread and brings their icons and names up to date from their
 * sites. A start method stores the settings and launches Run, which goes through ProcessTreeItem
 * to ProcessItem; that sets the fields for one favourite, and UpdateIcon and UpdateTitle work from
 * these. What the tree should show leaves through Post as copied values. The stop flag is read
 * between entries and between the two steps, and a forced stop waits on m_ended for the run to
 * finish. CheckUrl uses the icon step alone, on the caller's thread.
 */
#include "uiframework/shell/process_fav_icons.h"

#include <thread>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include "core/system/file_paths.h"
#include "core/system/internet_shortcut.h"
#include "core/system/user_prompts.h"
#include "platform/win/message_target.h"
#include "uiframework/shell/ie_folder_tree_ctrl.h"

namespace {

// Page titles and error texts come from outside and go into an HTML report; escaped, any markup in
// them shows as plain text.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

std::shared_ptr<CProcessFavIcons> CProcessFavIcons::Create()
{
    // std::make_shared cannot reach the private constructor. The shared owner must exist before a
    // start, because StartRun calls shared_from_this.
    return std::shared_ptr<CProcessFavIcons>(new CProcessFavIcons);
}

CProcessFavIcons::CProcessFavIcons()
    : CProcessWebPage(0, true)
{
}

CProcessFavIcons::~CProcessFavIcons() = default;

bool CProcessFavIcons::StartIcons(win::HWND tree, const QString& path, int runNumber)
{
    return StartRun(tree, path, kIcons, runNumber);
}

bool CProcessFavIcons::StartTitles(win::HWND tree, const QString& path, int runNumber)
{
    return StartRun(tree, path, kTitles, runNumber);
}

bool CProcessFavIcons::StartBoth(win::HWND tree, const QString& path, int runNumber)
{
    return StartRun(tree, path, kBoth, runNumber);
}

bool CProcessFavIcons::StartRun(win::HWND tree, const QString& path, int mode, int runNumber)
{
    if (m_running)
        return false;
    // All fields are set before the thread is created, so the run sees them complete. m_running
    // goes up here and not in the thread, so a second start is refused even before the thread gets
    // going.
    m_tree = tree;
    m_withTree = tree != nullptr;
    m_runNumber = runNumber;
    m_mode = mode;
    m_stopRequest = false;
    m_running = true;
    SetNotifyWindow(tree);
    try {
        // The captured pointer keeps the updater alive until Run returns, even if the tree has
        // dropped its own. The path is captured by value, as the caller's string may be gone by
        // then.
        std::thread([self = shared_from_this(), path] { self->Run(path); }).detach();
    } catch (...) {
        m_running = false;
        return false;
    }
    return true;
}

bool CProcessFavIcons::StopUpdating(bool force)
{
    if (!m_running)
        return true;
    if (!force) {
        // Asked on the tree's thread: only what the run does not change may be used here.
        Post(EFavIconUpdate::Status, QString(), QString::fromLatin1(kStopping));
        m_stopRequest = true;
        return false;
    }
    // The flag comes before Stop, so when the aborted transfer returns, the run already sees the
    // request and does not go on to the next step.
    m_stopRequest = true;
    Stop();
    std::unique_lock<std::mutex> lock(m_endLock);
    return m_ended.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return !m_running; });
}

void CProcessFavIcons::Run(const QString& path)
{
    ProcessTreeItem(path);
    Report(m_stopRequest ? kStopped : kFinished, QString(), false);
    Post(EFavIconUpdate::Ended, path);
    {
        // Cleared under the lock that the waiter holds while it tests m_running. Otherwise the
        // notification could fall between its test and its sleep, and it would wait out the full
        // time.
        std::lock_guard<std::mutex> lock(m_endLock);
        m_running = false;
        m_stopRequest = false;
    }
    m_ended.notify_all();
}

void CProcessFavIcons::ProcessTreeItem(const QString& path)
{
    if (!QFileInfo(path).isDir()) {
        ProcessItem(path);
        return;
    }
    const QDir folder(path);
    // The names are listed before the loop begins, so a shortcut that UpdateTitle renames is not
    // met a second time under its new name.
    for (const QString& name : CIEFolderTreeCtrl::ListFolderEntries(path, true)) {
        // After a stop inside a subfolder the recursion returns here, and each outer level ends at
        // this same test.
        if (m_stopRequest)
            return;
        const QString child = folder.filePath(name);
        if (QFileInfo(child).isDir()) {
            if (m_recurse)
                ProcessTreeItem(child);
        } else {
            ProcessItem(child);
        }
    }
}

QString CProcessFavIcons::GetIconPath() const
{
    const QString folder = m_iconsFolder.isEmpty() ? QDir::tempPath() : m_iconsFolder;
    // With the name "News" and the folder "/f/_icons" this gives "/f/_icons/News.ico"; without a
    // folder the file goes to the temporary one.
    return QDir(folder).filePath(m_name + QStringLiteral(".ico"));
}

void CProcessFavIcons::ProcessItem(const QString& path)
{
    if (!path.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
        return;
    const QFileInfo info(path);
    m_favorite = info.absoluteFilePath();
    // Only the last extension is cut: "a.b.url" gives "a.b".
    m_name = info.completeBaseName();
    m_iconsFolder = info.dir().filePath(QString::fromLatin1(kIconsFolder));
    if (QDir().mkpath(m_iconsFolder))
        CIEFolderTreeCtrl::HideName(info.absolutePath(), QString::fromLatin1(kIconsFolder));
    const QString address = CInternetShortcut::ReadUrl(m_favorite);
    // Leaves before the item is shown bold, so no message is owed to turn it normal again.
    if (address.isEmpty())
        return;
    SetAddress(address);
    Post(EFavIconUpdate::Bold, m_favorite, QStringLiteral("1"));
    // The modes are bits, so kBoth (3) passes this test and the next. The icon comes first, while
    // m_favorite and m_name still hold the old name; the title step may change both.
    if (m_mode & kIcons && !m_stopRequest)
        UpdateIcon();
    if (m_mode & kTitles && !m_stopRequest)
        UpdateTitle();
    // After a rename m_favorite is the new path. The Renamed message was posted earlier, so the
    // tree can know the item by that path when this one arrives.
    Post(EFavIconUpdate::Bold, m_favorite, QStringLiteral("0"));
    if (!m_report.isEmpty()) {
        m_report += QStringLiteral("<br><b><a href=\"%1\">%1</a></b>").arg(Escaped(address));
        Post(EFavIconUpdate::Report, m_favorite, m_report);
    }
    // The next favourite starts with an empty report; otherwise these lines would turn up in its
    // tooltip.
    m_report.clear();
    m_iconAddress.clear();
}

bool CProcessFavIcons::UpdateIcon()
{
    const QString site = GetAddress();
    m_iconAddress = IconAddress(site);
    ShowStatus(QStringLiteral("Downloading Icon..."));
    if (m_iconAddress.isEmpty()) {
        Report(kUnidentifiedProblem, site, true);
        return false;
    }
    QByteArray data;
    qint64 size = 0;
    const bool fetched = DownloadToMemory(m_iconAddress, data, size);
    // Puts the page's address back after the icon's download, on success and failure alike, since
    // the title step comes later on the same object.
    SetAddress(site);
    if (!fetched) {
        // A 404 counts as a missing icon and status 0 as an unidentified problem; any other status
        // is reported with the error text.
        if (GetStatusCode() == 404)
            Report(kNotFound, QStringLiteral("FavIcon"), true);
        else if (GetStatusCode() == 0)
            Report(kUnidentifiedProblem, site, true);
        else
            Report(kInternetError, GetErrorText(), true);
        return false;
    }
    Report(kChecking, QStringLiteral("FavIcon"), false);
    // A reply that is no icon (a site's "not found" page) is refused before anything is written: the icon the
    // favourite has from an earlier update stays as it is.
    if (!IsIconData(data) || QImage::fromData(data).isNull()) {
        Report(kNotFound, QStringLiteral("FavIcon"), true);
        return false;
    }
    const QString iconPath = GetIconPath();
    QDir().mkpath(QFileInfo(iconPath).absolutePath());
    QSaveFile file(iconPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size() || !file.commit()) {
        // The save file leaves the old icon in place when it cannot be written whole.
        Report(kFileError, file.errorString(), true);
        return false;
    }
    // Without a tree (CheckUrl) there is no shortcut to change, and the icon file alone is the
    // result.
    if (m_withTree) {
        Report(kIconFound, QString(), true);
        QString error;
        if (!CInternetShortcut::SetShortcutIcon(m_favorite, iconPath, &error)) {
            Report(kFileError, error, true);
            return false;
        }
        Post(EFavIconUpdate::Icon, m_favorite, iconPath);
    }
    m_lastIcon = iconPath;
    return true;
}

bool CProcessFavIcons::UpdateTitle()
{
    SetTitleMode(true, true);
    const bool fetched = Process();
    // Switched off before any return below, so a failed page does not leave title mode on for the
    // next favourite's icon.
    SetTitleMode(false, false);
    if (!fetched) {
        Report(kInternetError, GetErrorText(), true);
        return false;
    }
    const QString title = CleanTitle(GetTitle());
    // A title of just "-" is cleaned to "_", which is no use as a name.
    if (title.isEmpty() || title == u"_")
        return false;
    Report(kTitleFound, title, true);
    const QFileInfo info(m_favorite);
    // Only the favourite's own name changes, never a folder's of the same name.
    const QString newPath = info.dir().filePath(title + QStringLiteral(".url"));
    if (newPath == m_favorite)
        return true;
    const QString message = QStringLiteral("Change\n%1\nTo\n\n%2").arg(info.completeBaseName(), newPath);
    if (m_askBeforeRename) {
        const int answer = AskUser(QStringLiteral("Rename"), message, EQuestionButtons::YesNoCancel);
        // Cancel ends the whole run through the stop flag, while No only leaves this favourite's
        // name alone.
        if (answer == kAnswerCancel)
            m_stopRequest = true;
        if (answer != kAnswerYes)
            return false;
    }
    QString error;
    // Tested apart from the rename so that a name already taken gets its own message.
    if (QFileInfo::exists(newPath))
        error = QStringLiteral("A favourite named %1 already exists").arg(title);
    else if (!QFile::rename(m_favorite, newPath))
        error = QStringLiteral("The favourite cannot be renamed");
    if (!error.isEmpty()) {
        Report(kFileError, error, true);
        ShowUserMessageBox(QStringLiteral("Error"), message + QStringLiteral("\nError: ") + error,
                           EMessageBoxIcon::Error);
        return false;
    }
    // Posted with the old path, under which the tree still knows the item; only then do the fields
    // take the new name.
    Post(EFavIconUpdate::Renamed, m_favorite, newPath);
    m_favorite = newPath;
    m_name = title;
    return true;
}

void CProcessFavIcons::Report(const char* text, const QString& argument, bool toReport)
{
    QString line = QString::fromLatin1(text);
    // Some texts, such as kFinished, have no place for an argument, and QString::arg would warn
    // about those.
    if (line.contains(QLatin1String("%1")))
        line = line.arg(argument);
    Post(EFavIconUpdate::Status, m_favorite, line);
    if (!m_withTree || !toReport)
        return;
    if (m_report.isEmpty())
        m_report = Escaped(line) + QStringLiteral("</b>");
    else
        m_report += QStringLiteral("<br><b>") + Escaped(line) + QStringLiteral("</b>");
    // The whole report so far is sent each time, so the receiver can replace the tooltip and need
    // not add to it.
    Post(EFavIconUpdate::Report, m_favorite, m_report);
}

void CProcessFavIcons::Post(EFavIconUpdate kind, const QString& path, const QString& text)
{
    // The run number goes with each message, so the receiver can tell a late one from an earlier
    // run.
    if (m_tree)
        win::PostMessage(m_tree, shell::UM_FAVICON_UPDATE, win::WPARAM(kind), win::LPARAM(m_runNumber),
                         CFavIconUpdate{path, text});
}

bool CProcessFavIcons::CheckUrl(const QString& address, const QString& name, const QString& iconFolder,
                                QString& iconPath)
{
    // Works on the same fields as a run, without a lock, so it must not be called on an updater
    // whose run is under way. m_withTree is off for the call, which keeps UpdateIcon from writing
    // to the shortcut in m_favorite, and gets its old value back afterwards.
    const bool withTree = m_withTree;
    m_withTree = false;
    SetAddress(address);
    m_name = name;
    m_iconsFolder = iconFolder;
    const bool found = UpdateIcon();
    m_withTree = withTree;
    iconPath = found ? m_lastIcon : QString();
    return found;
}

bool CProcessFavIcons::IsIconData(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The size is tested first, so the reads below stay inside the data. An ICO file starts with
    // the 16-bit values 0 and 1.
    if (data.size() >= 40 && qFromLittleEndian<quint16>(bytes) == 0 && qFromLittleEndian<quint16>(bytes + 2) == 1) {
        // The first directory entry follows the 6-byte header and holds its image's offset 12
        // bytes in, hence 18. In a file of 1150 bytes an offset of 22 passes and one of 1150 does
        // not.
        const quint32 offset = qFromLittleEndian<quint32>(bytes + 18);
        return offset < quint32(data.size());
    }
    if (data.size() > 53 && data.startsWith("BM"))
        return qFromLittleEndian<quint32>(bytes + 2) == quint32(data.size());
    return false;
}

QString CProcessFavIcons::CleanTitle(const QString& title)
{
    // "News - Home, World" becomes "News _ Home  World" with two blanks, one of them from the
    // comma, before it goes to the file-name filter.
    QString clean;
    for (const QChar c : title) {
        if (c == u',')
            clean += u' ';
        else if (c == u'-')
            clean += u'_';
        else if (!QStringLiteral("\n\r\t.'\":|\\[]&").contains(c))
            clean += c;
    }
    MakeSafeFileName(clean, 4);
    return clean;
}

QString CProcessFavIcons::IconAddress(const QString& address)
{
    const QUrl url(address);
    if (url.host().isEmpty())
        return QString();
    // QUrl gives an IPv6 host without its brackets. They have to be put back, or its colons could
    // not be told from the one before the port.
    QString host = url.host();
    if (host.contains(u':'))
        host = u'[' + host + u']';
    // port() is -1 when the address names none. A host "a.b" with port 8080 gives "a.b:8080".
    if (url.port() > 0)
        host += u':' + QString::number(url.port());
    return QStringLiteral("http://") + host + QStringLiteral("/favicon.ico");
}
