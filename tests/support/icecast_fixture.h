// A real Icecast server on a free loopback port, with ezstream sources feeding it test audio made by sox and the
// encoders. One server per test process; sources come and go per test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QProcess;
class QTemporaryDir;

namespace kvtest {

class CIcecastFixture
{
public:
    // Starts the server on first use; the test fails (and this answers null) when it cannot start.
    static CIcecastFixture* Shared();
    ~CIcecastFixture();

    // An MP3 mount whose titles the server keeps in ISO-8859-1, as Icecast does for MP3 mounts unless told
    // otherwise: it sends each character that set cannot hold as a numeric character reference ("&#1055;").
    static constexpr const char* kLatin1Mount = "/latin1.mp3";
    // A mount that sends a listener its last kBurstBytes at once when it connects (Icecast's burst-size), as most
    // public servers do: the download then runs seconds ahead of the sound from the start.
    static constexpr const char* kBurstMount = "/burst.mp3";
    static constexpr int kBurstBytes = 64000; // 4 s at 128 kbit/s

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const; // "http://127.0.0.1:port" + path
    QString Folder() const;                         // a scratch folder that lives as long as the server

    // Test audio: `seconds` of a sine at `hz` (amplitude 0.5), stereo 44.1 kHz.
    QString MakeWav(const QString& name, double seconds, int hz) const;
    // MP3 (lame, `kbps` CBR) or Ogg Vorbis (oggenc) with the given artist and title tags (UTF-8).
    QString MakeMp3(const QString& name, double seconds, int hz, int kbps, const QString& artist,
                    const QString& title) const;
    QString MakeOgg(const QString& name, double seconds, int hz, const QString& artist, const QString& title) const;
    // The same from a WAV file made before.
    QString EncodeMp3(const QString& wav, const QString& name, int kbps, const QString& artist,
                      const QString& title) const;
    QString EncodeOgg(const QString& wav, const QString& name, const QString& artist, const QString& title) const;

    // A station whose songs are tones (one per song, `seconds` long, MP3 at 128 kbit/s or Ogg Vorbis), each titled
    // with its artist and title; plays them once from a new source on `mount`. False when a file or the source
    // could not be made.
    struct CToneSong
    {
        int hz;
        QString artist;
        QString title;
    };
    // With `titleLead`, each title comes that many seconds before its song's sound (the previous song's tone goes
    // on that long after it), as stations that announce early do; every song still sounds `seconds` long.
    bool StartToneStation(const std::string& mount, const char* format, const std::vector<CToneSong>& songs,
                          double seconds, double titleLead = 0);

    // An ezstream source on `mount` playing `files` once, in order ("MP3" or "Ogg"). Stopped with StopSource or
    // at the end of the test process.
    bool StartSource(const std::string& mount, const char* format, const QStringList& files);
    // An ezstream source that sends what the test writes to it (WriteSource).
    bool StartStdinSource(const std::string& mount, const char* format);
    bool WriteSource(const QByteArray& data);
    void StopSource();
    // The title listeners of an MP3 mount get from now on (the server's own admin request, as a source that sends
    // titles makes it); false when the server refused it.
    bool SetTitle(const std::string& mount, const QString& title) const;
    // Waits until the mount is listed by the server (a source is connected), at most `ms`. The bound is generous
    // because a loaded machine may take seconds to start the source; the wait ends as soon as the mount is there.
    static constexpr int kMountWaitMs = 30000;
    bool WaitForMount(const std::string& mount, int ms = kMountWaitMs) const;

    // Waits until the source has sent the server at least `bytes` of `mount` (a listener of it reads that many),
    // so that a listener of a bursting mount gets a full burst when it connects.
    bool WaitForSourceBytes(const std::string& mount, int bytes, int ms = kMountWaitMs) const;

    // How many listeners the server counts on `mount` now (its admin statistics); -1 when it does not answer.
    int Listeners(const std::string& mount) const;

    // A loopback port where nothing listens.
    static int FreePort();

private:
    CIcecastFixture() = default;
    bool Start();
    // Starts the server on a free port; false, with `why`, when it exits (the port was taken meanwhile) or does not
    // answer as this fixture's own.
    // On `port`, or on a free one when it is 0.
    bool StartServer(std::string& why, int port = 0);
    // True when the server on `m_port` is this fixture's own: it takes this fixture's admin password.
    bool AnswersAsOurs() const;
    bool StartEzstream(const std::string& mount, const char* format, const QString& intake);
    // True when the fixture's own source process has ended.
    bool SourceEnded() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_source;
    int m_port = 0;
    int m_sources = 0;
    QByteArray m_adminPassword; // made per fixture, so another test process's server never passes for ours
};

} // namespace kvtest
