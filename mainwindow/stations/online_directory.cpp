/*
 * Each download builds a query, fetches it through FetchDirectoryPage, cuts the reply down to its
 * list text and saves that in a temporary file. The file is then read into the caller's stations
 * or its path is posted to the main window. A true result means that the fetch went through, not
 * that stations came: a reply without a list also gives true. CheckOnlineForUpdate builds on
 * DownloadStationUpdates and edits a copy, so the caller's station changes only at the very end.
 */
#include "mainwindow/stations/online_directory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QUrl>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/program_temp_folder.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/stations/date_from_dlg.h"
#include "platform/win/message_target.h"
#include "stations/online_database_thread.h"
#include "stations/station_address_check.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "uiframework/controls/inet_thread.h"

namespace onlinedir {

namespace {

QString Text(const char* key)
{
    return stations::StationText(QString::fromLatin1(key));
}

void ShowError(const CDirectoryPage& page)
{
    // A cancelled page carries an error text too, so the flag has to be tested and not the text.
    if (!page.ok && !page.cancelled)
        ShowUserMessageBox(QString(), page.error, EMessageBoxIcon::Error);
}

// Writes `bytes` to `name` in the temporary folder; the path, or empty after the file error box.
QString SaveTempFile(const QString& name, const QByteArray& bytes)
{
    const QString folder = stations::GetStationServices().tempFolder();
    // This preset text is shown when there is no folder, as WriteFileInPlace is not called then.
    QString error = QDir::tempPath() + QStringLiteral("\nNo private temporary folder");
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (path.isEmpty() || !WriteFileInPlace(path, bytes, &error)) {
        ShowUserMessageBox(QString(), error, EMessageBoxIcon::Error);
        return QString();
    }
    return path;
}

bool LoadList(const QString& path, CBaseStations<CStation>& target)
{
    CStationListFile reader;
    if (reader.Load(path, target, false, true)) {
        // The directory's list shows only what can be played, and never a file of this computer.
        CStationAddressCheck::RemoveUnplayable(target, false);
        return true;
    }
    ShowUserMessageBox(QString(), reader.GetErrorText(), EMessageBoxIcon::Error);
    return false;
}

void SendToMainWindow(const QString& path)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    // The path is posted, so the file must still be there when the frame handles the message.
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        win::PostMessage(frame->GetSafeHwnd(), UM_IMPORT_STATION_FILE, 0, 0, path);
}

} // namespace

CDirectoryPage FetchDirectoryPage(const QString& pathAndQuery, const QByteArray& form, QWidget* parent, bool raw)
{
    CDirectoryPage page;
    const QString url = onlinedb::DirectoryBase() + pathAndQuery;
    CINetThread progress;
    // The options must be set before GetPage, which runs the request. The size limit works out at
    // 64 × 1,048,576 = 67,108,864 bytes.
    progress.GetClient().Options().rawReply = raw;
    progress.GetClient().Options().maxPageBytes = kMaxDirectoryReplyBytes;
    page.ok = progress.GetPage(url, parent, QString::fromLatin1(form), 2);
    page.cancelled = progress.WasCancelled();
    if (page.ok) {
        // Without raw the body is the client's decoded text written again as UTF-8; with raw the
        // caller has to deal with the encoding itself.
        page.body = raw ? progress.GetClient().GetRawReply() : progress.GetClient().GetPageText().toUtf8();
    } else {
        page.error = page.cancelled ? Text("L_MESS_CANCELLED") : progress.GetClient().GetLastErrorText();
        // Covers a missing translation or a client without a message, so a failed page never has
        // an empty error.
        if (page.error.isEmpty())
            page.error = QStringLiteral("Cancelled");
    }
    return page;
}

void InstallDirectoryFormPoster()
{
    stations::GetStationServices().postDirectoryForm = [](const QString& page, const QByteArray& form,
                                                          QByteArray& reply, QString& error) {
        // The library passes no widget, so the progress window gets no parent. On success the
        // error comes back empty, on failure the reply does.
        const CDirectoryPage fetched = FetchDirectoryPage(page, form, nullptr);
        reply = fetched.body;
        error = fetched.error;
        return fetched.ok;
    };
}

QByteArray ListPartOfReply(const QByteArray& reply)
{
    QByteArray list = reply;
    // The web page is cut off first, so that a "|" or "#" inside it cannot pass for list text. For
    // example, "ok#A|B<!DOCTYPE..." becomes "ok#A|B" here and "#A|B" at the end, and a reply that
    // is only a page becomes empty.
    if (const qsizetype page = list.indexOf(kDocTypeMarker); page >= 0)
        list.truncate(page);
    if (!list.contains('|'))
        return {};
    // At 0 there is nothing to remove, and without any "#" (-1) the list stays whole.
    if (const qsizetype head = list.indexOf('#'); head > 0)
        list.remove(0, head);
    return list;
}

QDateTime ProposedSinceDate(const QString& storedUpdateDate, const QDateTime& now)
{
    const QDateTime stored = CStation::ParseUSDate(storedUpdateDate.trimmed());
    // A stored time of 10:00 proposes 06:00, and 02:00 proposes 22:00 of the day before. Text that
    // gives no valid date, or a year up to 1900, falls through to the seven days.
    if (stored.isValid() && stored.date().year() > 1900)
        return stored.addSecs(-4 * 3600);
    return now.addDays(-7);
}

QString RecentUpdatesQuery(int number, const QDateTime& now)
{
    // The number goes in first: the encoded date can hold sequences such as %2F, which a later arg
    // call would take for a place marker.
    return QStringLiteral("/stations.aspx?updated=%1&DateAdded=%2")
        .arg(number)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(CStation::FormatUSDate(now.addDays(-7), false))));
}

bool DownloadPopularStations(CBaseStations<CStation>& target, QWidget* parent)
{
    const CDirectoryPage page = FetchDirectoryPage(QString::fromLatin1(kPopularQuery), {}, parent);
    if (!page.ok) {
        ShowError(page);
        return false;
    }
    const QByteArray list = ListPartOfReply(page.body);
    // No list is not an error here: the target stays as it was and no message is shown.
    if (list.isEmpty())
        return true;
    const QString path = SaveTempFile(QStringLiteral("stations.txt"), list);
    if (path.isEmpty())
        return true;
    if (!LoadList(path, target))
        return false;
    // User ID "1" marks a station as coming from the directory. The loop covers the whole target,
    // not just the stations read by this call.
    for (CStation* station : target)
        station->m_userID = QStringLiteral("1");
    return true;
}

bool DownloadOnlineFavorites(bool sendToMainWindow, QString& outPath, QWidget* parent)
{
    // Cleared before any check, so that an empty path tells the caller there is no file, even when
    // the result is true because the list was empty or could not be saved.
    outPath.clear();
    const QString email = onlinedb::UserEmail();
    const QString url = onlinedb::DirectoryBase() + QString::fromLatin1(kStationsPage);
    if (email.isEmpty() || !onlinedb::MayCarryEmail(url)) {
        ShowUserMessageBox(QString(), Text("L_MESS_NO_USER_EMAIL"), EMessageBoxIcon::Information);
        return false;
    }
    // The e-mail address travels in the form's body and not in the page's address.
    const QByteArray form = "Favorites=" + stations::EncodeFormText(email).toLatin1();
    const CDirectoryPage page = FetchDirectoryPage(QString::fromLatin1(kStationsPage), form, parent);
    if (!page.ok) {
        ShowError(page);
        return false;
    }
    const QByteArray list = ListPartOfReply(page.body);
    if (!list.isEmpty())
        outPath = SaveTempFile(QStringLiteral("favorites.txt"), list);
    if (!outPath.isEmpty() && sendToMainWindow)
        SendToMainWindow(outPath);
    return true;
}

bool DownloadStationsSince(bool sendToMainWindow, QWidget* parent)
{
    CDateFromDlg dialog(parent);
    dialog.SetDate(ProposedSinceDate(streams::StreamSettings().GetStationsUpdateDate(), QDateTime::currentDateTime()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString date = dialog.GetDate().toString(QStringLiteral("yyyy/MM/dd"));
    // The slash is exempt from encoding, so the date keeps its yyyy/MM/dd form in the query.
    const CDirectoryPage page = FetchDirectoryPage(QStringLiteral("/stations.aspx?DateAdded=") +
                                                       QString::fromLatin1(QUrl::toPercentEncoding(date, "/")),
                                                   {}, parent);
    if (!page.ok) {
        ShowError(page);
        return false;
    }
    const QByteArray list = ListPartOfReply(page.body);
    // The user asked for a certain date, so an empty answer is reported, unlike in
    // DownloadPopularStations.
    if (list.isEmpty()) {
        ShowUserMessageBox(QString(), Text("L_MESS_NO_STATIONS_FOUND"), EMessageBoxIcon::Information);
        return true;
    }
    const QString path = SaveTempFile(QStringLiteral("stations.txt"), list);
    if (!path.isEmpty() && sendToMainWindow)
        SendToMainWindow(path);
    return true;
}

bool DownloadStationUpdates(const QString& id, CBaseStations<CStation>& target, int number, QWidget* parent)
{
    SetMainStatusText(Text("L_TITLE_CHECK_UPDATES"), 1);
    const QString query = id.isEmpty()
        ? RecentUpdatesQuery(number, QDateTime::currentDateTime())
        : QString::fromLatin1(kStationQuery) + QString::fromLatin1(QUrl::toPercentEncoding(id));
    // Raw, because the bytes go into the file unchanged behind the mark added below.
    const CDirectoryPage page = FetchDirectoryPage(query, {}, parent, true);
    if (!page.ok) {
        ShowError(page);
        return false;
    }
    QByteArray bytes = page.body;
    if (const qsizetype cut = bytes.indexOf(kDocTypeMarker); cut >= 0)
        bytes.truncate(cut);
    // A reply without a field separator ("No stations found") lists nothing; read as a list it would be a station.
    if (!bytes.contains('|'))
        return true;
    // EF BB BF is the UTF-8 byte order mark, which labels the raw bytes as UTF-8 for the reader.
    // Text before the first "#" is kept here, unlike in ListPartOfReply.
    const QString path = SaveTempFile(QStringLiteral("stations.txt"), "\xEF\xBB\xBF" + bytes);
    if (path.isEmpty())
        return true;
    if (!LoadList(path, target))
        return false;
    // Only recent updates are marked as the directory's, and only where the list gave no user ID;
    // a station asked for by its ID keeps what was read.
    if (id.isEmpty()) {
        for (CStation* station : target) {
            if (station->m_userID.isEmpty())
                station->m_userID = QStringLiteral("1");
        }
    }
    return true;
}

bool CheckOnlineForUpdate(CStation& station, const CUpdateReview& review, QWidget* parent)
{
    CBaseStations<CStation> online(true);
    // The station must have an ID: with an empty one this call would ask for the recent updates
    // instead.
    if (!DownloadStationUpdates(station.GetID(), online, 0, parent))
        return false;
    if (online.IsEmpty()) {
        ShowUserMessageBox(QString(), Text("L_MENU_NOTHING_FOUND"), EMessageBoxIcon::Information);
        return false;
    }
    // -1 means that the comparison found no difference. Only the first station of the reply is
    // looked at.
    if (station.CompareWith(online.GetAt(0)) == -1) {
        ShowUserMessageBox(QString(), Text("L_MESS_NO_CHANGES_FOUND"), EMessageBoxIcon::Information);
        return false;
    }
    CStation edited(station);
    if (!review || !review(edited, *online.GetAt(0)))
        return false;
    // A new station has no stored record to update, so only the object takes the edits. For a
    // stored one the write comes first, and if it fails the caller's station stays unchanged.
    if (!edited.IsNew() && !CStationsRecordSet().UpdateStation(edited, true))
        return false;
    station = edited;
    return true;
}

} // namespace onlinedir
