/*
 * Runs icecast2 as a child process in a temporary folder and feeds it from one ezstream child at a
 * time. Shared starts the server once per process; a station is then made by synthesising WAV
 * files, encoding them, writing a playlist and an ezstream configuration, and waiting until the
 * mount answers. Server, source and the hand-written HTTP requests are tied together by m_port and
 * the two passwords, so these must be set before a configuration is written. Processes and sockets
 * are waited for with blocking calls, so no event loop has to run.
 */
#include "tests/support/icecast_fixture.h"

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace kvtest {

namespace {

// Goes into both the server's and ezstream's configuration; the server accepts the source only if
// they agree.
constexpr const char* kSourcePassword = "kvsource";

// Blocks for up to a minute. A failure is recorded in the running test here, so callers that
// ignore the answer still make the test fail.
bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Replaces an existing file, as happens when the server is started again with a new configuration.
// The permissions are set last, whatever the umask gave the file at first.
bool WriteFile(const QString& path, const QString& text, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    file.close();
    return file.setPermissions(permissions);
}

// The HTML escapes for &, <, > and the double quote are entities that XML knows as well, so the
// result fits into element text.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// `tried` keeps a failed start from being repeated by each later test: they fail at once with a
// null answer. The static pointer runs the destructor at the end of the process, which stops the
// server.
CIcecastFixture* CIcecastFixture::Shared()
{
    static std::unique_ptr<CIcecastFixture> fixture;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // The constructor is private, which std::make_unique could not reach. A candidate that
        // fails to start is destroyed at the end of this block, along with its process and folder.
        std::unique_ptr<CIcecastFixture> candidate(new CIcecastFixture);
        if (candidate->Start())
            fixture = std::move(candidate);
    }
    if (!fixture)
        ADD_FAILURE() << "the Icecast server did not start";
    return fixture.get();
}

// The source goes first, while its server is still there. Both get three seconds to end by
// themselves before they are killed; the folder is removed only afterwards, when the members are
// destroyed.
CIcecastFixture::~CIcecastFixture()
{
    StopSource();
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(3000))
            m_server->kill();
        m_server->waitForFinished(3000);
    }
}

// Port 0 lets the system choose. The probe gives the port up on return, so the number is only
// likely to be free, not reserved.
int CIcecastFixture::FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::string CIcecastFixture::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

QString CIcecastFixture::Folder() const
{
    return m_dir->path();
}

// The folder and the admin password must exist before StartServer, which writes both into the
// configuration.
bool CIcecastFixture::Start()
{
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kvicecast-XXXXXX"));
    if (!m_dir->isValid())
        return false;
    // The server drops root for nobody, who must be able to write its logs.
    ::chmod(m_dir->path().toLocal8Bit().constData(), 0777);
    const QString logs = m_dir->path() + "/log";
    QDir().mkpath(logs);
    ::chmod(logs.toLocal8Bit().constData(), 0777);
    // Base 36 gives only digits and lower-case letters, so the password needs no escaping in the
    // XML and has no colon to upset Basic authentication.
    m_adminPassword = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    // Test processes run side by side: another one may take the free port before the server binds it, and the
    // server then exits while the other process answers on it. Such a start is tried again on a new port.
    std::string why;
    // `why` is overwritten by each failed attempt, so the test reports the reason of the last one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (StartServer(why))
            return true;
    }
    ADD_FAILURE() << why;
    return false;
}

// Also serves to replace a server that failed or died, so whatever process is left is ended first.
// True means that the server has answered with this fixture's password, not merely that its
// process runs.
bool CIcecastFixture::StartServer(std::string& why, int port)
{
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(3000);
    }
    // Set before the configuration is built; Url, the admin requests and the next ezstream
    // configuration all take the port from here.
    m_port = port != 0 ? port : FreePort();
    // Each arg call fills the lowest-numbered marker left, so the calls follow the numbers and not
    // the places in the text: %6 stands before %2 there. Bursts are off in the general limits, and
    // only kBurstMount turns them on for itself.
    const QString config =
        QStringLiteral(
            "<icecast>\n"
            "  <location>loopback</location><admin>test@localhost</admin><hostname>127.0.0.1</hostname>\n"
            "  <limits><clients>100</clients><sources>20</sources><queue-size>1048576</queue-size>\n"
            "    <client-timeout>30</client-timeout><header-timeout>15</header-timeout>\n"
            "    <source-timeout>10</source-timeout><burst-on-connect>0</burst-on-connect><burst-size>0</burst-size>\n"
            "  </limits>\n"
            "  <authentication><source-password>%1</source-password><relay-password>kvrelay</relay-password>\n"
            "    <admin-user>admin</admin-user><admin-password>%6</admin-password></authentication>\n"
            "  <listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
            "  <mount type=\"normal\"><mount-name>%5</mount-name><charset>ISO-8859-1</charset></mount>\n"
            "  <mount type=\"normal\"><mount-name>%7</mount-name><charset>UTF-8</charset>"
            "<mp3-metadata-interval>2048</mp3-metadata-interval><burst-size>%8</burst-size></mount>\n"
            // Titles reach a listener at the next metadata block: 2048 bytes place them within a few hundredths of a
            // second of where a song changes, as the recording tests need.
            "  <mount type=\"default\"><charset>UTF-8</charset><mp3-metadata-interval>2048</mp3-metadata-interval>"
            "</mount>\n"
            "  <fileserve>1</fileserve>\n"
            "  <paths><basedir>/usr/share/icecast2</basedir><logdir>%3</logdir>\n"
            "    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>\n"
            "  </paths>\n"
            "  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel>\n"
            "  </logging>\n"
            "  <security><chroot>0</chroot>%4</security>\n"
            "</icecast>\n")
            .arg(kSourcePassword)
            .arg(m_port)
            .arg(m_dir->path() + "/log")
            .arg(::geteuid() == 0 ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" : "")
            .arg(kLatin1Mount)
            .arg(QString::fromLatin1(m_adminPassword))
            .arg(kBurstMount)
            .arg(kBurstBytes);
    const QString configPath = m_dir->path() + "/icecast.xml";
    if (!WriteFile(configPath, config, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther)) {
        why = "cannot write " + configPath.toStdString();
        return false;
    }
    m_server = std::make_unique<QProcess>();
    // With both channels merged, the readAll for `why` below also holds what the server wrote to
    // its standard error.
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->start("icecast2", {"-c", configPath});
    if (!m_server->waitForStarted(5000)) {
        why = "icecast2 did not start: " + m_server->errorString().toStdString();
        return false;
    }
    // The pauses alone add up to 100 x 50 ms = 5 s; the time spent in the socket waits of
    // AnswersAsOurs comes on top.
    for (int i = 0; i < 100 && m_server->state() != QProcess::NotRunning; ++i) {
        if (AnswersAsOurs())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "icecast2 on port " + std::to_string(m_port) + ": " + m_server->readAll().toStdString();
    return false;
}

// Another process's server on the same port has a different admin password and refuses the
// request, so its status line lacks the 200.
bool CIcecastFixture::AnswersAsOurs() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
    if (!socket.waitForConnected(200))
        return false;
    socket.write("GET /admin/stats HTTP/1.0\r\nAuthorization: Basic " + ("admin:" + m_adminPassword).toBase64() +
                 "\r\n\r\n");
    socket.waitForBytesWritten(1000);
    return socket.waitForReadyRead(2000) && socket.readLine().contains(" 200 ");
}

// Tells three cases apart: -1 when the server cannot be reached or refuses, 0 when it answers but
// does not list the mount, else the number in the mount's own entry.
int CIcecastFixture::Listeners(const std::string& mount) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
    if (!socket.waitForConnected(2000))
        return -1;
    socket.write("GET /admin/stats HTTP/1.0\r\nAuthorization: Basic " + ("admin:" + m_adminPassword).toBase64() +
                 "\r\n\r\n");
    QByteArray reply;
    // The reply is complete when the server closes the connection, which ends the wait; two
    // seconds of silence end it too.
    while (socket.waitForReadyRead(2000))
        reply += socket.readAll();
    if (!reply.contains(" 200 "))
        return -1;
    const qsizetype source = reply.indexOf("<source mount=\"" + QByteArray(mount.c_str()) + "\">");
    if (source < 0)
        return 0;
    // The search begins at this mount's opening tag, so the counts of mounts listed before it are
    // passed over.
    const qsizetype start = reply.indexOf("<listeners>", source);
    const qsizetype end = reply.indexOf("</listeners>", start);
    if (start < 0 || end < 0)
        return 0;
    // 11 is the length of "<listeners>": from "<listeners>3</listeners>" this cuts out "3".
    return reply.mid(start + 11, end - start - 11).toInt();
}

// The path is returned even when sox failed; Run has then marked the test as failed. The same name
// used again overwrites the file.
QString CIcecastFixture::MakeWav(const QString& name, double seconds, int hz) const
{
    const QString path = m_dir->path() + "/" + name + ".wav";
    Run("sox",
        {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds), "sine",
         QString::number(hz), "vol", "0.5"});
    return path;
}

// The intermediate WAV stays in the folder under the same base name: "a" leaves both a.wav and
// a.mp3.
QString CIcecastFixture::MakeMp3(const QString& name, double seconds, int hz, int kbps, const QString& artist,
                                 const QString& title) const
{
    return EncodeMp3(MakeWav(name, seconds, hz), name, kbps, artist, title);
}

QString CIcecastFixture::MakeOgg(const QString& name, double seconds, int hz, const QString& artist,
                                 const QString& title) const
{
    return EncodeOgg(MakeWav(name, seconds, hz), name, artist, title);
}

// UTF-16 tags can hold characters that Latin-1 cannot. As with MakeWav, the path comes back
// whether or not the encoder succeeded.
QString CIcecastFixture::EncodeMp3(const QString& wav, const QString& name, int kbps, const QString& artist,
                                   const QString& title) const
{
    const QString path = m_dir->path() + "/" + name + ".mp3";
    Run("lame",
        {"--silent", "--cbr", "-b", QString::number(kbps), "--id3v2-only", "--id3v2-utf16", "--ta", artist, "--tt",
         title, wav, path});
    return path;
}

// --utf8 tells oggenc that the tags are UTF-8 already, so it does not convert them from the
// locale's character set.
QString CIcecastFixture::EncodeOgg(const QString& wav, const QString& name, const QString& artist,
                                   const QString& title) const
{
    const QString path = m_dir->path() + "/" + name + ".ogg";
    Run("oggenc", {"--quiet", "--utf8", "-q", "0", "-a", artist, "-t", title, "-o", path, wav});
    return path;
}

// Ends the source before it, so the fixture has one at a time. `intake` is put in as raw XML, so
// callers escape any text within it. True says only that the process started; whether it got its
// mount is for WaitForMount to find out.
bool CIcecastFixture::StartEzstream(const std::string& mount, const char* format, const QString& intake)
{
    StopSource();
    const QString config =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ezstream>\n"
                       "  <servers><server><protocol>HTTP</protocol><hostname>127.0.0.1</hostname><port>%1</port>\n"
                       "    <password>%2</password></server></servers>\n"
                       "  <streams><stream><mountpoint>%3</mountpoint><format>%4</format></stream></streams>\n"
                       "  <intakes><intake>%5</intake></intakes>\n"
                       "</ezstream>\n")
            .arg(m_port)
            .arg(kSourcePassword)
            .arg(Escaped(QString::fromStdString(mount)))
            .arg(format)
            .arg(intake);
    // A number of its own for each start keeps the configurations of earlier sources in the
    // folder.
    const QString path = m_dir->path() + QStringLiteral("/ezstream%1.xml").arg(++m_sources);
    // ezstream refuses a configuration others may write.
    if (!WriteFile(path, config, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    m_source = std::make_unique<QProcess>();
    m_source->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_source->start("ezstream", {"-c", path});
    return m_source->waitForStarted(5000);
}

// Makes all files first, then starts the source and waits for its mount, so on true a listener can
// connect at once. The files are named after the pitch, so the songs of one call need different
// `hz` values.
bool CIcecastFixture::StartToneStation(const std::string& mount, const char* format,
                                       const std::vector<CToneSong>& songs, double seconds, double titleLead)
{
    // Only the exact text "MP3" chooses lame; any other format is encoded as Ogg Vorbis.
    const bool mp3 = QByteArray(format) == "MP3";
    QStringList files;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const CToneSong& song = songs[i];
        const QString name = QStringLiteral("tone%1_%2").arg(song.hz).arg(mp3 ? "mp3" : "ogg");
        // With `seconds` 10 and `titleLead` 2, the first file holds 8 s of tone A. The second
        // holds 2 s of A followed by 8 s of B, so A sounds for 10 s while B's title comes 2 s
        // before its tone.
        QString wav = MakeWav(name, seconds - (titleLead > 0 ? titleLead : 0), song.hz);
        if (titleLead > 0 && i > 0) {
            // The title goes with the file: the previous song's last seconds come after it.
            const QString lead = MakeWav(name + "_lead", titleLead, songs[i - 1].hz);
            const QString joined = m_dir->path() + "/" + name + "_joined.wav";
            // Given several inputs, sox joins them in order, so the lead has to come first.
            Run("sox", {lead, wav, joined});
            wav = joined;
        }
        files << (mp3 ? EncodeMp3(wav, name, 128, song.artist, song.title)
                      : EncodeOgg(wav, name, song.artist, song.title));
        // The encoders return a path even after a failure, so the file itself is looked for.
        if (!QFileInfo::exists(files.back()))
            return false;
    }
    // A source that ends before its mount is up (its connection failed on a loaded machine, or the server still held
    // the mount for the source before it) is started again; one that runs on without a mount is not.
    constexpr int kSourceStarts = 3;
    for (int start = 0; start < kSourceStarts; ++start) {
        if (!StartSource(mount, format, files))
            return false;
        if (WaitForMount(mount))
            return true;
        if (!SourceEnded())
            return false;
        std::fprintf(stderr, "ezstream ended (exit code %d) before %s was up; it is started again\n",
                     m_source->exitCode(), mount.c_str());
        // A source that cannot reach the server finds it gone (icecast2 has been seen to crash on loaded
        // machines): it is said why and started again on its port, where the addresses the test gave out still
        // lead, else on a new one.
        if (m_server && (m_server->state() == QProcess::NotRunning || m_server->waitForFinished(0))) {
            // The ended server's exit state, output and log are printed before StartServer puts a
            // new process into m_server.
            QFile errors(m_dir->path() + QStringLiteral("/log/error.log"));
            const QByteArray logged = errors.open(QIODevice::ReadOnly) ? errors.readAll().right(2000) : QByteArray();
            std::fprintf(stderr, "icecast2 on port %d ended (exit status %d, code %d): %s\nits log ends: %s\n", m_port,
                         int(m_server->exitStatus()), m_server->exitCode(), m_server->readAll().constData(),
                         logged.constData());
            std::string why;
            // The second call runs only if the old port failed, and picks a free one. The next
            // round writes a fresh ezstream configuration, so the source follows a changed m_port.
            if (!StartServer(why, m_port) && !StartServer(why)) {
                std::fprintf(stderr, "icecast2 did not start again: %s\n", why.c_str());
                return false;
            }
        }
    }
    return false;
}

// False when no source was started. QProcess notices an end only while it handles events or waits,
// so state() may lag behind; waitForFinished(0) looks without pausing. It answers false for a
// process already known to have ended, hence the state() test before it.
bool CIcecastFixture::SourceEnded() const
{
    return m_source && (m_source->state() == QProcess::NotRunning || m_source->waitForFinished(0));
}

bool CIcecastFixture::StartSource(const std::string& mount, const char* format, const QStringList& files)
{
    // StartEzstream raises m_sources after this, so adding one here gives playlist and
    // configuration the same number: playlist1.m3u goes with ezstream1.xml.
    const QString playlist = m_dir->path() + QStringLiteral("/playlist%1.m3u").arg(m_sources + 1);
    if (!WriteFile(playlist, files.join("\n") + "\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther))
        return false;
    return StartEzstream(mount, format,
                         QStringLiteral("<filename>%1</filename><stream_once>1</stream_once>").arg(Escaped(playlist)));
}

// The process's input stays open after the start, and WriteSource feeds it until StopSource closes
// it.
bool CIcecastFixture::StartStdinSource(const std::string& mount, const char* format)
{
    return StartEzstream(mount, format, "<type>stdin</type>");
}

// Returns once all the data has gone into ezstream's input, which does not mean that the server
// has it yet; WaitForSourceBytes checks that. The five seconds apply to each wait, not to the
// whole, so large data may take longer as long as it moves.
bool CIcecastFixture::WriteSource(const QByteArray& data)
{
    if (!m_source)
        return false;
    m_source->write(data);
    while (m_source->bytesToWrite() > 0) {
        if (!m_source->waitForBytesWritten(5000))
            return false;
    }
    return true;
}

// Does nothing without a source. Closing the input lets a stdin source see its end, terminate asks
// any source to quit, and kill follows after three seconds. The last wait collects the process
// before its object is destroyed.
void CIcecastFixture::StopSource()
{
    if (!m_source)
        return;
    m_source->closeWriteChannel();
    m_source->terminate();
    if (!m_source->waitForFinished(3000))
        m_source->kill();
    m_source->waitForFinished(3000);
    m_source.reset();
}

bool CIcecastFixture::SetTitle(const std::string& mount, const QString& title) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
    if (!socket.waitForConnected(2000))
        return false;
    // Percent-encoding keeps characters of the title from splitting the query: "A & B" is sent as
    // "A%20%26%20B".
    const QByteArray query = "/admin/metadata?mount=" + QUrl::toPercentEncoding(QString::fromStdString(mount)) +
        "&mode=updinfo&charset=UTF-8&song=" + QUrl::toPercentEncoding(title);
    socket.write("GET " + query + " HTTP/1.0\r\nAuthorization: Basic " + ("admin:" + m_adminPassword).toBase64() +
                 "\r\n\r\n");
    socket.waitForBytesWritten(2000);
    return socket.waitForReadyRead(3000) && socket.readLine().contains(" 200 ");
}

// Asks for the mount as a listener would, and takes a 200 as proof that it is up; the socket
// closes at the end of each round, so no listener is left behind. The time limit is looked at
// between rounds, so a round already begun finishes its own waits.
bool CIcecastFixture::WaitForMount(const std::string& mount, int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        // Each wait ends as soon as the server answers; a loaded machine may take its time.
        if (socket.waitForConnected(2000)) {
            socket.write(QByteArray("GET ") + mount.c_str() + " HTTP/1.0\r\n\r\n");
            socket.waitForBytesWritten(2000);
            if (socket.waitForReadyRead(5000) && socket.readLine().contains(" 200 "))
                return true;
        }
        // The fixture's own source is gone without its mount: it will not come up.
        if (SourceEnded())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Listens to the mount and counts what arrives. Each new connection starts again from zero, so the
// bytes must all come over a single one.
bool CIcecastFixture::WaitForSourceBytes(const std::string& mount, int bytes, int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // A source that reconnects (its player starting again on a loaded machine) leaves the mount for a moment: the
    // server then answers a listener "not found" and closes, and the listener asks again.
    while (std::chrono::steady_clock::now() < until) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        if (!socket.waitForConnected(2000))
            return false;
        // The request does not ask for Icy metadata, so no title blocks are mixed into the counted
        // bytes.
        socket.write(QByteArray("GET ") + mount.c_str() + " HTTP/1.0\r\n\r\n");
        QByteArray received;
        // The short waits inside let this loop notice the time limit or a closed connection soon,
        // even when nothing arrives.
        while (std::chrono::steady_clock::now() < until && socket.state() == QAbstractSocket::ConnectedState) {
            if (socket.waitForReadyRead(200))
                received += socket.readAll();
            const qsizetype body = received.indexOf("\r\n\r\n");
            // The 4 is the blank line that ends the headers: with 300 bytes received and the blank
            // line found at 196, 100 bytes are sound.
            if (body >= 0 && received.size() - body - 4 >= bytes)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

} // namespace kvtest
