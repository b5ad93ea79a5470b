// The services the streams and the station library ask the running program for: the wish and exclude lists, the
// connect log, station names from the database, the open streams' stations, the language, the secret store and
// the station directory. Each is pointed at the application's own member here, at start-up; the headless defaults
// are for tests and tools that run without the program.
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/net/http_transfer.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/panel/main_dlg_seams.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "media/song.h"
#include "platform/secrets/secret_store.h"
#include "stations/station_constants.h"
#include "stations/station_services.h"

namespace {

// How long a form sent to the station directory may take to connect and to go quiet.
constexpr int kDirectoryConnectMs = 15000;
constexpr int kDirectoryIdleMs = 30000;

struct CDirectoryReply
{
    bool ok = false;
    QByteArray body;
    QString error;
};

CDirectoryReply PostForm(const QString& url, const QByteArray& formBody)
{
    CDirectoryReply reply;
    CHttpTransfer transfer;
    transfer.SetUrl(url);
    transfer.SetPost(formBody);
    transfer.AddHeader("Content-Type: application/x-www-form-urlencoded");
    transfer.SetConnectTimeout(kDirectoryConnectMs);
    transfer.SetIdleTimeout(kDirectoryIdleMs);
    transfer.SetDataHandler([&reply](const char* data, qsizetype size) {
        reply.body.append(data, size);
        return true;
    });
    const CHttpTransfer::EResult result = transfer.Perform();
    if (result != CHttpTransfer::EResult::Ok) {
        reply.error = transfer.ErrorText();
    } else if (transfer.StatusCode() >= 400) {
        reply.error = QStringLiteral("HTTP %1").arg(transfer.StatusCode());
    } else {
        reply.ok = true;
    }
    return reply;
}

} // namespace

void CKvStreamerApp::ConnectSeams()
{
    // ---- The streams ----
    streams::CStreamServices& streams = streams::GetStreamServices();
    // A new song is matched inexactly: the lists' compare letters decide.
    streams.isSongExcluded = [this](const CSong& song) {
        return IsSongExcluded(song.GetArtist(), song.GetTitle(), false);
    };
    streams.isRecordWish = [this](const CSong& song) { return IsRecordWish(song.GetArtist(), song.GetTitle(), false); };
    streams.isActivateWish = [this](const CSong& song) {
        return IsActivateWish(song.GetArtist(), song.GetTitle(), false);
    };
    // The log lives on the user-interface thread; a line from a worker is handed over there.
    streams.addConnectLog = [this](const QString& line) {
        if (QThread::currentThread() == thread()) {
            AddConnectLog(line);
            return;
        }
        QPointer<CKvStreamerApp> alive(this);
        QMetaObject::invokeMethod(this, [alive, line] {
            if (alive)
                alive->AddConnectLog(line);
        });
    };
    streams.stationNameById = [this](const QString& stationId) {
        if (stationId.isEmpty())
            return QString();
        CBaseStations<CStation> found;
        if (!m_dbStations.LoadStationByID(found, stationId, false) || found.GetSize() == 0)
            return QString();
        return found.GetAt(0)->m_name;
    };
    streams.appDataFolder = [this] { return m_settings.GetDataFolder(); };
    streams.isCtrlHeld = [] { return (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };

    // ---- The station library ----
    stations::CStationServices& stations = stations::GetStationServices();
    stations.languageText = [](const QString& key) { return GetLangManager().GetString(key); };
    stations.countryName = [](const QString& key) { return GetLangManager().GetCountryName(key); };
    // A search by status finds the stations of the main panel's open streams.
    stations.openStreamStations = [this](CBaseStations<CStation>& list) {
        if (CMainDlg* panel = GetMainDlg())
            panel->AppendOpenStreamStations(list);
    };
    // The stations database's password is a setting (its default the one the databases were made with).
    stations.databasePassword = [this] { return m_settings.GetDatabasePassword(); };
    stations.readSecret = [](const QString& key) { return CSecretStore().Read(key).value_or(QString()); };
    stations.writeSecret = [](const QString& key, const QString& secret) {
        return secret.isEmpty() ? CSecretStore().Remove(key) : CSecretStore().Write(key, secret);
    };
    // The form goes out on a worker while the person sees the wait cursor and the window keeps drawing.
    stations.postDirectoryForm = [](const QString& page, const QByteArray& formBody, QByteArray& reply,
                                    QString& error) {
        const QString url = QString::fromLatin1(stationlist::kDirectoryBase) + page;
        CDirectoryReply result;
        std::unique_ptr<QThread> worker(
            QThread::create([&result, url, formBody] { result = PostForm(url, formBody); }));
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        worker->start();
        // Only this wait runs in the loop: no input reaches the windows until the reply is in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
        worker->wait();
        reply = result.body;
        error = result.error;
        return result.ok;
    };
}
