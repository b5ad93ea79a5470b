// What the streams ask of the rest of the program: the settings, the application and connect logs, the wish and
// exclude lists, the station extras and database, the keyboard state and the data folder. Each is one replaceable
// function (or pointer), so the streams build and are tested on their own; the application points each at the
// real service when it starts. The defaults answer as a program without those services would: nothing is listed,
// nothing excluded, no extras.
#pragma once

#include <functional>

#include <QtCore/QString>

class CAppSettings;
class CSong;
class CStation;
class CStream;

namespace streams {

struct CStreamServices
{
    // The program's settings; by default one settings object with the defaults, for the whole process.
    CAppSettings* settings = nullptr;
    // A line of the application log.
    std::function<void(const QString& line)> logInfo;
    // A line of the connect log (the program adds the time).
    std::function<void(const QString& line)> addConnectLog;
    // The exclude list: the song is not to become a song of the stream.
    std::function<bool(const CSong& song)> isSongExcluded;
    // The wish list: the song is to be recorded / the stream to be made current.
    std::function<bool(const CSong& song)> isRecordWish;
    std::function<bool(const CSong& song)> isActivateWish;
    // The custom tag format the station extras hold for the station; false when they hold none.
    std::function<bool(const CStation& station, QString& tagFormat)> stationTagFormat;
    // The name of the station with that ID in the station database; empty when there is none.
    std::function<QString(const QString& stationId)> stationNameById;
    // The folder of downloaded playlist files (with a trailing "/").
    std::function<QString()> appDataFolder;
    // The Ctrl key is held down now.
    std::function<bool()> isCtrlHeld;
    // The recording-device choice: a device to open (`inputs` false) or an input of the open device to switch
    // on, failures shown through `reporter`; true once the person's choice was opened. Unset (no windows): no
    // one is asked, and the default device is opened instead.
    std::function<bool(CStream* reporter, bool inputs)> chooseRecordDevice;
};

// The process-wide services, with working defaults until the application sets them.
CStreamServices& GetStreamServices();
// Puts every service back to its default (tests).
void ResetStreamServices();

// Shorthands.
CAppSettings& StreamSettings();
QString StreamText(const QString& key);
void StreamLog(const QString& line);

} // namespace streams
