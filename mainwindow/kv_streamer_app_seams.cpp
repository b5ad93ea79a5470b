// The services the streams and the station library ask the running program for: the wish and exclude lists, the
// connect log, station names from the database, the open streams' stations, the language, the secret store and
// the station directory. Each is pointed at the application's own member here, at start-up; the headless defaults
// are for tests and tools that run without the program.
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/panel/main_dlg_seams.h"
#include "mainwindow/stations/online_directory.h"
#include "media/song.h"
#include "platform/secrets/secret_store.h"
#include "stations/station_constants.h"
#include "stations/station_services.h"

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
    // The form goes out under the progress window, which offers Cancel.
    onlinedir::InstallDirectoryFormPoster();
}
