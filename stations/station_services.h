// What the station library asks of the rest of the program: language texts, settings, the main window, the log,
// message boxes and the secret store. Each is one replaceable function, so the library builds and is tested on its
// own, and the application points each at the real service when it starts.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CEncoder;
class CStation;
template <class T>
class CBaseStations;

namespace stations {

// Button results of a question box.
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCANCEL = 2;

struct CStationServices
{
    // The language file's text of a key; empty when the key is missing.
    std::function<QString(const QString& key)> languageText;
    // A country's name from the language file; the key itself when it has none.
    std::function<QString(const QString& key)> countryName;
    // Full path of database file `index` (0 stations, 1 albums, 2 external, 3 TV); empty when none is set.
    std::function<QString(int index)> databaseFile;
    // The older 24-column station database is in use.
    std::function<bool()> olderDatabase;
    // Favourite folder 1 (the root) lists every favourite station.
    std::function<bool()> showAllFavsRootFolder;
    // The top panel's online search is running: the common station fill asks the station directory instead of
    // the local table.
    std::function<bool()> onlineSearch;
    // Copies of the stations of the open streams, with their run-time status flags (playing, recording), appended
    // to the list. The main panel answers here; without it there are none.
    std::function<void(CBaseStations<CStation>& stations)> openStreamStations;
    std::function<QString()> databasePassword;
    // The settings' encoder of that exact name, or none.
    std::function<std::shared_ptr<const CEncoder>(const QString& name)> findEncoder;
    std::function<void(unsigned message)> postToMainWindow;
    std::function<void(const QString& line)> logInfo;
    // The program's modal message dialog: showMessage for what went wrong, showInformation for what was done.
    std::function<void(const QString& text)> showMessage;
    std::function<void(const QString& text)> showInformation;
    // A Yes/No/Cancel question; answers IDYES, IDNO or IDCANCEL.
    std::function<int(const QString& text)> askYesNoCancel;
    // A form POST to a page of the station directory service (such as "/stations.aspx") on the calling thread,
    // shown as a modal download; answers the reply bytes, or false with the client's error text.
    std::function<bool(const QString& page, const QByteArray& formBody, QByteArray& reply, QString& error)>
        postDirectoryForm;
    // The program's temporary folder ($TMPDIR/WexlaRadio/).
    std::function<QString()> tempFolder;
    // The secret store: empty when there is no secret under the key; writing an empty secret removes the key.
    std::function<QString(const QString& key)> readSecret;
    std::function<bool(const QString& key, const QString& secret)> writeSecret;
    // A flag icon of the packed icon file: `fileName` ("de.ico") becomes the path of the extracted file when the
    // packed file holds it, and stays as it is when it does not; false when the packed file cannot be read.
    std::function<bool(QString& fileName)> findFlagIcon;
    // After a statement changed the wish list, the exclude list or the stored schedules: the application reloads
    // the copy it keeps in memory. Without the application nobody keeps one.
    std::function<void()> wishListChanged;
    std::function<void()> excludeListChanged;
    std::function<void()> schedulesChanged;
};

// The process-wide services, with working defaults until the application sets them.
CStationServices& GetStationServices();
// Puts every service back to its default (tests).
void ResetStationServices();

// Shorthands for the library's own code.
QString StationText(const QString& key);

} // namespace stations
