/*
 * Runs a Python FTP script as a child process and learns its port from the first line the script
 * prints. The constructor does the work in a fixed order: make the upload folder, make a
 * certificate if TLS is asked for, start the script, wait for the port. A step that fails there
 * leaves the port at 0 and ends the construction, so callers have to look at IsRunning before they
 * use the server.
 */
#include "tests/support/local_ftp_server.h"

#include <QtCore/QDir>

#include "kv_source_paths.h"

namespace kvtest {

CLocalFtpServer::CLocalFtpServer()
    : CLocalFtpServer(COptions{})
{
}

CLocalFtpServer::CLocalFtpServer(const COptions& options)
    : m_tls(options.tls)
{
    QDir().mkpath(Root());
    QStringList arguments = {QStringLiteral(KV_SOURCE_DATA_DIR "/../tests/support/ftp_server.py"), Root(), User(),
                             Password(), QString::number(options.refuseConnections),
                             options.slowUploads ? QStringLiteral("1") : QStringLiteral("0")};
    if (m_tls) {
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", CaFile(), "-days", "2",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        arguments << CaFile() << key;
    }
    // Keeps stderr apart, so that a warning is not taken for the port line and can be quoted in
    // the error.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The system's python, where python3-pyftpdlib is installed.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return;
    }
    // Waits for a whole line, since a single read could bring only part of the number.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
    }
    // A line that is not a number parses as 0, which counts as not running.
    m_port = quint16(m_process.readLine().trimmed().toUInt());
    if (m_port == 0)
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
}

CLocalFtpServer::~CLocalFtpServer()
{
    // The child must be gone before the members, and with them the temporary folder it serves, are
    // destroyed.
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace kvtest
