// The command words other starts of the program and scheduled jobs hand the running program, one argument at a
// time (WM_COPYDATA with dwData 1 to the frame; only processes of the same user reach the frame's socket).
//
// An argument that names a playlist (".m3u", ".asx", ".wpl", ".pls" anywhere, any case) or holds "://" is opened
// as it is: its own text travels with its open request, so two addresses handed over at once both open. Any other
// argument is searched, without regard to case and anywhere in its text, for the words "StationID=", "Duration=",
// "Mute=", "RecOutput=", "FileName=", "ActionEnd=", "Action=" in this order; the first found decides and its value
// is the rest of the argument without trailing blanks. Value words collect in the pending command; "Action="
// closes it: with a station ID it is queued (the caller is told its index and runs it later), without one it is
// dropped; either way the pending command starts empty again. "Mute=true" (exactly) toggles the mute at once.
//
// A recording device is named "dev:<number>" (devices counted from 0 in the order the audio engine lists them);
// any other station ID is a catalogue ID, whatever its length. Actions are compared exactly; an unknown action, a
// station ID that names no station or a Duration that is not a number of minutes starts nothing. Every command
// that closes with "Action=" and a station ID writes its line to the schedule log ("Started for action <action>",
// or the reason it started nothing). UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>

class CEncoder;
class CStation;

class CAppCommandLine
{
public:
    void Empty();

    QString m_stationID;
    QString m_action;
    QString m_actionEnd;
    QString m_duration;
    QString m_mute;
    QString m_fileName;
    QString m_recOutput;
    // Filled when the command runs; kept for the rest of the run with the command.
    std::vector<std::shared_ptr<CStation>> m_stations;
};

using CAppCommandLines = std::vector<std::unique_ptr<CAppCommandLine>>;

class CAppCommandLineReceiver
{
public:
    struct CHooks
    {
        std::function<void(const QString& text)> openUrl;
        std::function<void()> toggleMute;
        std::function<void(int index)> queueCommand;
        std::function<void(const QString& line)> log;
    };
    // What running a command needs of the program.
    struct CLookups
    {
        std::function<std::vector<std::shared_ptr<CStation>>(const QString& id)> stationsByID;
        // The name of recording device `number`; empty when there is none.
        std::function<QString(int number)> deviceName;
        // The encoder of that name; null when there is none (the station's own encoder is then cleared).
        std::function<std::shared_ptr<const CEncoder>(const QString& name)> encoder;
    };

    explicit CAppCommandLineReceiver(CHooks hooks);

    void OnArgument(const QString& argument);
    // The station to start for the queued command `index`, prepared as its action asks; null when nothing is to
    // start (index, station, action).
    std::shared_ptr<CStation> PrepareCommand(int index, const CLookups& lookups);

    const CAppCommandLine& GetPending() const { return m_pending; }
    const CAppCommandLines& GetCommands() const { return m_commands; }

    static bool IsPlaylistFile(const QString& text);
    // The device number of a "dev:<n>" station ID; -1 for any other ID.
    static int DeviceNumberOf(const QString& stationID);

private:
    void Log(const QString& line) const;
    // A failure text, or none when the station goes to the main panel.
    void LogScheduleRun(const CAppCommandLine& command, const QString& stationName, const QString& failure) const;

    CHooks m_hooks;
    CAppCommandLine m_pending;
    CAppCommandLines m_commands;
};
