// The frame's commands on the station catalogue beyond playing: the online directory's lists (popular, updated,
// new stations, the check for new stations), the user's online favourites in both directions, saved sessions of
// open stations, and the export and import of station files (0x8043).
//
// The pick dialog that lets the user choose what an import takes is the station import dialog; until it is part of
// the program an import that must ask says "Not available" and imports nothing.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtCore/QTextStream>
#include <QtWidgets/QFileDialog>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/open_session_dlg.h"
#include "mainwindow/stations/date_from_dlg.h"
#include "mainwindow/stations/favorites_upload_dlg.h"
#include "mainwindow/stations/online_directory.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/db_stations.h"
#include "stations/fav_folders.h"
#include "stations/fav_folders_record_set.h"
#include "stations/older_station_database.h"
#include "stations/station_address_check.h"
#include "stations/station_list_file.h"
#include "stations/station_session.h"
#include "stations/stations_record_set.h"
#include "stations/tv_stations_record_set.h"
#include "stations/xml_stations.h"

namespace {

constexpr int ID_CHECK_NEW_STATIONS = 32874;
constexpr int ID_BACKUP_FAVORITES = 32880;
constexpr int ID_IMPORT_FAVORITES = 32881;
constexpr int ID_SAVE_FAVORITES_ONLINE = 33052;
constexpr int ID_STATIONS_UPDATED_ONLINE = 33055;
constexpr int ID_POPULAR_STATIONS_ONLINE = 33056;
constexpr int ID_NEW_STATIONS = 33057;
// The same number as ID_FAVORITES in main_frame_station_dialogs.cpp: both files send this command
// to the frame to bring up the favourites after changing them, so the two constants must stay
// equal.
constexpr int ID_VIEW_FAVORITES = 32782;
constexpr int ID_EXPORT_CURRENT_LIST = 32887;
constexpr int ID_SAVE_SESSION = 33069;
constexpr int ID_OPEN_SESSION = 33070;
constexpr int ID_EXPORT_FAVORITES = 33015;

// Looks the key up on each call instead of keeping the result, so a message follows the language
// in force when it is shown.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

void Tell(const QString& text)
{
    ShowUserMessageBox(QString(), text, EMessageBoxIcon::Information);
}

// The first line of the favourites backup: the station-list reader takes its column names from it.
constexpr char kFavoritesBackupHeader[] = "*Action|Type|ID|Country|Region|Name|Genre|Network|Logo|Bitrate|Website|URL";
// Enough for both tests on the start of a file: the backup header is 74 characters, 148 bytes in
// UTF-16. A character cut in half at the end of the block does no harm, as only the beginning is
// looked at.
constexpr int kSniffBytes = 4096;

// What a station file holds, told by its content (a favourites backup may have been saved under any name).
enum class EStationFile
{
    // Also the answer for whatever matches none of the other kinds, so an unknown file ends up
    // with the list reader and its error text.
    List,
    Xml,
    OlderDatabase,
    FavoritesBackup,
};

// The tests run from the cheapest to the most particular: the extension, then the first character,
// then the whole first line. Only the older database is told by its name; it is never opened here,
// and "favs.old.MDB" counts too because the last suffix is compared without regard to case.
EStationFile StationFileKind(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
        return EStationFile::OlderDatabase;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EStationFile::List; // the list reader tells why it cannot be read
    const QByteArray head = file.read(kSniffBytes);
    // The reader's encodings: a byte-order mark says UTF-16 (either order) or UTF-8; without one, '<' and the header
    // are the same bytes in UTF-8 and Windows-1252.
    QString text;
    // The mark is cut off before decoding, so that it cannot stand in front of the first
    // character. The bytes FF FE 3C 00 lose two, decode to "<" and make the file XML.
    if (head.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(head.mid(2));
    else if (head.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(head.mid(2));
    else
        text = QString::fromUtf8(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
    // Blank lines and spaces before the first tag are allowed here, while the backup header below
    // must be on the very first line.
    if (text.trimmed().startsWith(u'<'))
        return EStationFile::Xml;
    // The trim takes away the carriage return that a file with Windows line ends leaves before the
    // line feed; without it the comparison would fail for such a backup.
    if (text.section(u'\n', 0, 0).trimmed() == QLatin1String(kFavoritesBackupHeader))
        return EStationFile::FavoritesBackup;
    return EStationFile::List;
}

// A field of a favourites line: no "|" or line break may shift the columns.
QString LineField(const QString& text)
{
    QString field = text;
    // Each character is replaced by one space, so the length stays the same: "Rock|Pop" becomes
    // "Rock Pop" and still fills one column when the line is split at the bars.
    field.replace(u'|', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return field;
}

} // namespace

void CMainFrame::InstallStationExtrasCommands()
{
    // This lambda is local to the method, so the two handlers below each capture a copy of it.
    // Captured by reference it would be gone by the time a command runs.
    const auto listOnline = [this](bool popular) {
        CMainDlg* panel = GetPanel();
        CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr;
        if (!list)
            return;
        if (popular)
            list->ShowPopularOnline();
        else
            list->ShowUpdatedOnline(0, 0);
        panel->ShowStationsList();
    };
    SetCommandHandler(ID_POPULAR_STATIONS_ONLINE, [listOnline] { listOnline(true); });
    SetCommandHandler(ID_STATIONS_UPDATED_ONLINE, [listOnline] { listOnline(false); });
    SetCommandHandler(ID_NEW_STATIONS, [this] {
        CDateFromDlg dialog(this);
        // The dialog starts at this time yesterday. Cancelling leaves the list as it is.
        dialog.SetDate(QDateTime::currentDateTime().addDays(-1));
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (CMainDlg* panel = GetPanel()) {
            // The search takes the date as text, year first with two-digit month and day. In Qt's
            // format "MM" is the month; "mm" would put minutes there.
            panel->SearchStations(PanelMsg::kSearchDateAdded, dialog.GetDate().toString(QStringLiteral("yyyy/MM/dd")),
                                  0, 0);
            panel->ShowStationsList();
        }
    });
    SetCommandHandler(ID_CHECK_NEW_STATIONS, [this] { onlinedir::DownloadStationsSince(true, this); });
    SetCommandHandler(ID_IMPORT_FAVORITES, [this] { OnImportOnlineFavorites(); });
    SetCommandHandler(ID_SAVE_FAVORITES_ONLINE, [this] { OnSaveFavoritesOnline(); });
    SetCommandHandler(ID_BACKUP_FAVORITES, [this] { OnBackupFavorites(); });
    SetCommandHandler(frame::ID_FILE_IMPORT_STATION_FILE, [this] { OnImportStationFile(); });
    SetCommandHandler(ID_EXPORT_CURRENT_LIST, [this] {
        CMainDlg* panel = GetPanel();
        CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr;
        // Stays empty when there is no panel or list, so that case ends in the same "no stations"
        // message as an empty list.
        CBaseStations<CStation> shown(false);
        if (list) {
            CWaitCursor wait;
            list->GetAllStations(shown);
        }
        // Nothing shown, nothing to write: no file is asked for.
        if (shown.GetSize() == 0) {
            Tell(Text("L_MESS_NO_STATIONS_FOUND"));
            return;
        }
        ExportFavoritesFolder(shown, false);
    });
    SetCommandHandler(ID_SAVE_SESSION, [this] { OnSaveSession(); });
    SetCommandHandler(ID_OPEN_SESSION, [this] { OnOpenSession(); });
    SetCommandHandler(ID_EXPORT_FAVORITES, [this] {
        // Unlike the export of the current list, this one does not stop at an empty result and
        // asks for the folders to be written along. The inner block ends the wait cursor before
        // the file dialog opens.
        CBaseStations<CStation> favorites(true);
        {
            CWaitCursor wait;
            CDBStations().GetAllFavoriteStations(favorites);
        }
        ExportFavoritesFolder(favorites, true);
    });
    InstallBackupCommands();
    InstallMapDataCommands();
}

namespace {

// The settings key and the folder below are a pair: saving, opening and both session dialogs get
// the same two, so what one command stores the other finds. Change them only together.
QString SessionsKey()
{
    return CKvStreamerApp::GetRegistryKeyPath(QString::fromLatin1(PanelMsg::kOpenStreamsSection));
}

QString SessionsFolder()
{
    return QDir(streams::StreamSettings().GetDataFolder()).filePath(QStringLiteral("Sessions"));
}

} // namespace

// Saves the stations open now as one session. The known sessions are loaded first because the
// dialog needs them beside the new one, and nothing is written unless the dialog is accepted.
void CMainFrame::OnSaveSession()
{
    CMainDlg* panel = GetPanel();
    if (!panel || !panel->GetCurrentStream()) {
        Tell(Text("L_MESS_SAVE_SESSION"));
        return;
    }
    CStationSessions sessions;
    sessions.Load(SessionsKey(), SessionsFolder());
    CStationSession session;
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    for (CStream* stream : streams) {
        // Only streams that belong to a station can be opened again from a session. With four
        // streams open, one without a station and one playing a local file, two stations are kept.
        // They are clones, so the session does not depend on the streams while the dialog is open.
        if (!stream->HasNoStation() && !IsLocalFile(stream))
            session.m_stations.Add(stream->GetStation().Clone());
    }
    CSaveSessionDlg dialog(sessions, session, SessionsKey(), SessionsFolder(), this);
    if (dialog.exec() == QDialog::Accepted)
        session.Save(SessionsKey(), SessionsFolder());
}

void CMainFrame::OnOpenSession()
{
    CStationSessions sessions;
    sessions.Load(SessionsKey(), SessionsFolder());
    COpenSessionDlg dialog(sessions, SessionsKey(), SessionsFolder(), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetResult())
        return;
    // Only the addresses are handed on, in the session's order; an item without one is passed
    // over. The panel gets them in a single call, even if the list is empty.
    QStringList addresses;
    for (const CStationSessionItem& item : dialog.GetResult()->m_items) {
        if (!item.url.isEmpty())
            addresses << item.url;
    }
    if (CMainDlg* panel = GetPanel())
        panel->OpenSession(addresses);
}

// Asks for a file and writes the stations to it, with the favourite folders if includeFolders is
// set. Cancelling the file dialog writes nothing and says nothing.
void CMainFrame::ExportFavoritesFolder(const CBaseStations<CStation>& stations, bool includeFolders)
{
    const QString textFilter = QStringLiteral("Text Files(*.txt)");
    const QString xmlFilter = QStringLiteral("XML Files(*.xml)");
    QString chosen;
    QString path = QFileDialog::getSaveFileName(
        this, QString(), QString(), textFilter + QStringLiteral(";;") + xmlFilter + QStringLiteral(";;All Files(*.*)"),
        &chosen);
    if (path.isEmpty())
        return;
    // The extension follows the chosen filter: "favs" becomes "favs.xml" under the XML filter,
    // while "favs.TXT" stays as it is under the text filter. Under "All Files" the name is used as
    // typed.
    if (chosen == textFilter && !path.contains(QLatin1String(".txt"), Qt::CaseInsensitive))
        path += QStringLiteral(".txt");
    else if (chosen == xmlFilter && !path.contains(QLatin1String(".xml"), Qt::CaseInsensitive))
        path += QStringLiteral(".xml");
    // CFavFolders holds pointers, so each folder read is copied to the heap; pointers into the
    // local list would not outlive the block. ExportStations gets null, not an empty list, when no
    // folders are wanted.
    CFavFolders folders(true);
    if (includeFolders) {
        QList<CFavFolder> read;
        CDBStations().GetFavFolders(read, true);
        for (const CFavFolder& folder : read)
            folders.Add(new CFavFolder(folder));
    }
    ExportStations(path, stations, includeFolders ? &folders : nullptr);
}

bool CMainFrame::OnStationExtrasMessage(const win::Message& msg, win::LRESULT& result)
{
    // False leaves any other message to the caller. This one counts as handled even when it
    // carries no path: any_cast on a pointer gives null for another type instead of throwing, and
    // the import is just left out. lParam is the import mode.
    if (msg.message != onlinedir::UM_IMPORT_STATION_FILE)
        return false;
    // A list the directory sent: its local paths are none of the person's.
    if (const auto* path = std::any_cast<QString>(&msg.data))
        ImportStationFile(*path, true, int(msg.lParam), false);
    result = 0;
    return true;
}

void CMainFrame::SetImportStationsPicker(CImportStationsPicker picker)
{
    // An empty function is allowed: PickImportStations then goes back to its "not available"
    // message.
    m_importStationsPicker = std::move(picker);
}

// False means that the import must stop, whether the user cancelled or no picker is set. The
// picker installed by InstallStationDialogCommands turns flag into its duplicate check, passes
// mode to the dialog and ignores folderOption.
bool CMainFrame::PickImportStations(CBaseStations<CStation>& stations, const QString& title, int flag, int mode,
                                    bool folderOption)
{
    if (m_importStationsPicker)
        return m_importStationsPicker(stations, title, flag, mode, folderOption);
    Tell(FormatPrintfText(Text("L_MESS_NOT_AVAILABLE"), {Text("L_MESS_NA_IMPORT_DIALOG")}));
    return false;
}

// Fills stations from an XML or list file. Only the XML reader is given folders, so they stay
// empty for a list, and ImportChosenStationFile relies on that. An older database must be sorted
// out by the caller first, since any kind but XML goes to the list reader.
bool CMainFrame::ReadStationFile(const QString& path, CBaseStations<CStation>& stations, CFavFolders& folders)
{
    if (StationFileKind(path) == EStationFile::Xml) {
        CXmlStations reader;
        if (!reader.Open(path, true))
            return false;
        if (!reader.ReadAll(stations, folders, 0)) {
            Tell(path + u'\n' + reader.GetErrorText());
            return false;
        }
        return true;
    }
    CStationListFile reader;
    if (!reader.Load(path, stations, true, false)) {
        Tell(reader.GetErrorText());
        return false;
    }
    return true;
}

bool CMainFrame::ImportStationFile(const QString& path, bool ask, int mode, bool localList)
{
    if (StationFileKind(path) == EStationFile::OlderDatabase) {
        if (!ImportOlderDatabase(path, ask, localList))
            return false;
        // Asked only after the favourites came in; a cancelled or failed import ends before this.
        // The answer does not change the result, which is already a success.
        if (AskUser(QString(), Text("L_MESS_IMPORT_WISHLIST"), EQuestionButtons::YesNo) == kAnswerYes) {
            if (CKvStreamerApp* app = GetKvStreamerApp())
                app->ImportWishList(path);
        }
        return true;
    }
    CBaseStations<CStation> stations(true);
    CFavFolders folders(true);
    if (!ReadStationFile(path, stations, folders))
        return false;
    // Must run before the import, so that neither the dialog nor the catalogue sees these
    // stations. The number removed travels along to be told at the end.
    const int refused = CStationAddressCheck::RemoveUnplayable(stations, localList);
    // Only -1, a cancelled pick, counts as failure; an import of 0 stations is still true. In mode
    // 1 the file's folders go along, which also turns the folder option off.
    return ImportStations(stations, path, 1, ask, mode == 1 ? &folders : nullptr, mode, true, refused) >= 0;
}

void CMainFrame::OnImportStationFile()
{
    QFileDialog dialog(this, QString(), QDir::homePath(), QString::fromLatin1(frame::kStationFileFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The selection is tested as well, because first() must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportChosenStationFile(dialog.selectedFiles().first());
}

bool CMainFrame::ImportChosenStationFile(const QString& path)
{
    // The catalogue files the program ships with go through the document's import, as when they are opened.
    if (CKvStreamerDoc::IsStationFile(path)) {
        CKvStreamerApp* app = GetKvStreamerApp();
        return app && app->GetDocument() && app->GetDocument()->OnOpenDocument(path);
    }
    const EStationFile kind = StationFileKind(path);
    if (kind == EStationFile::OlderDatabase)
        return ImportStationFile(path, true, 1);
    CBaseStations<CStation> stations(true);
    CFavFolders folders(true);
    if (!ReadStationFile(path, stations, folders))
        return false;
    // A favourites backup, or an exported list that carries its folders, comes back as favourites: a station the
    // catalogue holds becomes a favourite again (so none is marked as a duplicate), any other is added as one. Any
    // other list is applied row by row. The person's own file is no directory update: its date stays.
    const bool favorites = kind == EStationFile::FavoritesBackup || !folders.IsEmpty();
    const int refused = CStationAddressCheck::RemoveUnplayable(stations, true);
    // For a backup the folders are passed even though they are empty: ImportStations chooses the
    // favourites import by the pointer alone. A plain list gives flag 1 and null, a backup flag 0
    // and an empty folder list.
    return ImportStations(stations, path, favorites ? 0 : 1, true, favorites ? &folders : nullptr, 0, false,
                          refused) >= 0;
}

bool CMainFrame::ImportOlderDatabase(const QString& path, bool ask, bool localList)
{
    CBaseStations<CStation> stations(true);
    CFavFolders folders(true);
    {
        CWaitCursor wait;
        COlderStationDatabase older;
        // The steps stop at the first that fails, and the reader's error text is then told.
        // Nothing has been changed in the catalogue at that point.
        if (!older.Open(path) || !older.ReadFavoriteStations(stations) || !older.ReadFavFolders(folders)) {
            Tell(older.GetErrorText());
            return false;
        }
    }
    // Every favourite of the file is offered, the ones the catalogue holds already marked, and the ticked ones
    // go into the folders of their names (made where missing), or the root when they had none.
    const int refused = CStationAddressCheck::RemoveUnplayable(stations, localList);
    // Mode 0 makes the dialog a mere pick, with the import left to the call below.
    if (ask && !PickImportStations(stations, path, 1, 0, false))
        return false;
    // The pick is already done, hence ask is false; otherwise the user would be asked twice. Mode
    // 1 then has a second effect: the date of the last directory update is not touched, although
    // directoryList is true.
    return ImportStations(stations, path, 1, false, &folders, 1, true, refused) >= 0;
}

// Takes a list through the pick, the import and the closing message. Returns -1 if the pick was
// refused, else the number imported. With ask set and any mode but 0 the dialog has done the work,
// and the result is 0 whatever it took in.
int CMainFrame::ImportStations(CBaseStations<CStation>& stations, const QString& title, int flag, bool ask,
                               CFavFolders* folders, int mode, bool directoryList, int refused)
{
    const QString refusedText =
        refused > 0 ? FormatPrintfText(Text("L_MESS_STATIONS_REFUSED_ADDRESS"), {QString::number(refused)}) : QString();
    if (ask) {
        if (!PickImportStations(stations, title, flag, mode, folders == nullptr))
            return -1;
        if (mode != 0) {
            // The dialog did the import; what never reached it is still told.
            if (!refusedText.isEmpty())
                Tell(refusedText);
            return 0;
        }
    }
    // Comes after the pick, so cancelling leaves the old date in place. An empty list still moves
    // it: the directory was asked and had nothing to add.
    if (mode == 0 && directoryList)
        streams::StreamSettings().SetStationsUpdateDate(QDate::currentDate());
    int imported = 0;
    if (!stations.IsEmpty()) {
        CWaitCursor wait;
        CMainDlg* panel = GetPanel();
        CGenreTreeCtrl* tree = panel ? panel->GetGenreTree() : nullptr;
        // The folders must exist before the stations go into them. The lookup by name keeps those
        // already there, and a name that occurs twice in the file finds the folder made for its
        // first entry.
        if (folders && !folders->IsEmpty()) {
            SetMainStatusText(QStringLiteral("Creating Favorite Folders..."), 1);
            CFavFoldersRecordSet folderSet;
            for (const CFavFolder* folder : *folders) {
                if (folderSet.GetFolderID(folder->m_name, true) == 0)
                    folderSet.AddFolder(folder->m_name);
            }
        }
        SetMainStatusText(QStringLiteral("Importing..."), 1);
        // The first station decides for the whole list, so TV and radio stations must not be mixed
        // in one. GetAt(0) is valid because the list was found not to be empty. This test precedes
        // the folder test, so a TV list goes to its own table even if folders were given.
        if (stations.GetAt(0)->m_formatText == QLatin1String("TV")) {
            imported = CTVStationsRecordSet().ImportTVStations(stations);
            if (tree)
                tree->RefreshNode(nullptr, navtree::kKindTV);
        } else if (folders) {
            imported = CStationsRecordSet().ImportIntoFavFolders(stations, *folders);
            if (tree)
                tree->RefreshNode(nullptr, navtree::kKindFavorites);
        } else {
            imported = CStationsRecordSet().ImportStations(stations);
        }
    }
    // Told even when the count is 0, so that an accepted import always gets an answer. Refused
    // stations are added on a line of their own.
    QString told = FormatPrintfText(Text("L_MESS_STATIONS_IMPORTED"), {QString::number(imported)});
    if (!refusedText.isEmpty())
        told += u'\n' + refusedText;
    Tell(told);
    return imported;
}

void CMainFrame::OnImportOnlineFavorites()
{
    QString path;
    if (!onlinedir::DownloadOnlineFavorites(false, path, this) || path.isEmpty())
        return;
    CBaseStations<CStation> stations(true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowUserMessageBox(QString(), path + u'\n' + file.errorString(), EMessageBoxIcon::Error);
        return;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // The columns are where the reply's "#" header puts them; without a header the ID is the second field.
    int idColumn = 1;
    int nameColumn = -1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#')) {
            // After "#Type|Name|ID" the name column is 1 and the ID column 2, so "1|Jazz|77"
            // yields ID 77 and name Jazz. A later header line sets the columns anew for the lines
            // below it.
            const QStringList header = line.mid(1).split(u'|');
            for (int column = 0; column < header.size(); ++column) {
                const QString name = header.at(column).trimmed();
                if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    idColumn = column;
                else if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                    nameColumn = column;
            }
            continue;
        }
        if (!line.contains(u'|'))
            continue;
        const QStringList fields = line.split(u'|');
        // value() gives an empty string for a column the line does not have, so a line that is too
        // short is skipped like one with an empty ID.
        const QString id = fields.value(idColumn).trimmed();
        if (id.isEmpty())
            continue;
        auto* station = new CStation;
        station->m_id = id;
        if (nameColumn >= 0)
            station->m_name = fields.value(nameColumn);
        stations.Add(station);
    }
    if (!PickImportStations(stations, Text("ID_FILE_IMPORTFAVORITES"), 1, 0, false))
        return;
    int added = 0;
    {
        CWaitCursor wait;
        CStationsRecordSet set;
        for (CStation* station : stations) {
            // No station goes to AddToFavorites with a zero here; a value already set is kept.
            if (station->m_favorite == 0)
                station->m_favorite = -1;
            // Only the stations that were really added are counted, so the number told may be
            // smaller than the number picked.
            added += set.AddToFavorites(*station, false) ? 1 : 0;
        }
    }
    Tell(FormatPrintfText(Text("L_MESS_STATION_ADDED_FAVORITES"), {QString::number(added) + u' '}));
    OnCmdMsg(ID_VIEW_FAVORITES);
}

void CMainFrame::OnSaveFavoritesOnline()
{
    CBaseStations<CStation> stations(true);
    CDBStations().GetAllFavoriteStations(stations);
    // The favourites come from the catalogue itself: every one would count as its own duplicate.
    if (!PickImportStations(stations, Text("ID_EXPORTSTATIONS_SAVEFAVORITESONLINE"), 0, 0, false))
        return;
    // The stations go out from a thread of their own while the window shows the progress and offers Cancel.
    std::vector<CStation> picked;
    // The upload works on copies of what the list holds once the pick is accepted, not on the
    // list's own stations.
    picked.reserve(size_t(stations.GetSize()));
    for (const CStation* station : stations)
        picked.push_back(*station);
    CFavoritesUploadDlg upload(picked, this);
    upload.exec();
    // Shown after a cancelled upload too, with the numbers stored and failed up to then.
    Tell(FormatPrintfText(Text("L_MESS_FAVS_UPLOADED"),
                          {QString::number(upload.GetStored()), QString::number(upload.GetFailed())}));
}

void CMainFrame::OnBackupFavorites()
{
    CBaseStations<CStation> stations(true);
    {
        CWaitCursor wait;
        CDBStations().GetAllFavoriteStations(stations);
        // Radio stations of every folder.
        for (int i = stations.GetSize() - 1; i >= 0; --i) {
            // The loop runs from the end because a removal moves the later stations down by one;
            // going forward, the station after each removed one would be skipped.
            if (stations.GetAt(i)->IsTVStation())
                stations.RemoveStation(stations.GetAt(i));
        }
    }
    if (stations.IsEmpty()) {
        Tell(Text("L_MESS_NO_FAVORITES"));
        return;
    }
    QString path = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                QStringLiteral("Text Files(*.txt);;XML Files(*.xml);;All Files(*.*)"));
    if (path.isEmpty())
        return;
    // Only the file name is tested, so a dot in a folder's name does not count. "favs" becomes
    // "favs.txt", and "my.favs" is left alone.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".txt");
    if (!WriteFavoritesFile(path, stations))
        return;
    Tell(FormatPrintfText(Text("L_MESS_FAVORITES_SAVED"), {QString::number(stations.GetSize()), path}));
}

// Writes the backup that StationFileKind knows by its header. An existing file is emptied on
// opening. False means that the user has already been told of the error.
bool CMainFrame::WriteFavoritesFile(const QString& path, const CBaseStations<CStation>& stations)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowUserMessageBox(QString(), path + u'\n' + file.errorString(), EMessageBoxIcon::Error);
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << kFavoritesBackupHeader << '\n';
    for (const CStation* s : stations) {
        // The order must match kFavoritesBackupHeader column by column, from "insert" under
        // "*Action" to the website. These are 11 fields, with the URL as the twelfth; a station
        // with two addresses gives a line of 13. A new column has to go into both places.
        const QStringList fields = {QStringLiteral("insert"),
                                    QString::number(s->GetStreamType()),
                                    s->GetID(),
                                    s->m_country,
                                    s->m_region,
                                    s->m_name,
                                    s->m_genre,
                                    s->m_network,
                                    s->m_logo,
                                    QString::number(s->m_bitrate),
                                    s->m_webSite};
        QStringList line;
        for (const QString& field : fields)
            line << LineField(field);
        // The addresses close the line: its reader takes the rest of it, bar-separated, as the URL list.
        for (const QString& url : s->m_url.split(u'|', Qt::SkipEmptyParts))
            line << LineField(url);
        out << line.join(u'|') << '\n';
    }
    // The stream buffers its output, so a full disk may show only when the rest is written.
    // Without the flush the error test would come too early and a cut-off backup would be reported
    // as saved.
    out.flush();
    if (file.error() != QFileDevice::NoError) {
        ShowUserMessageBox(QString(), path + u'\n' + file.errorString(), EMessageBoxIcon::Error);
        return false;
    }
    return true;
}
