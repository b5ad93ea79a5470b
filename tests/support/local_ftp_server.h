// An FTP server on 127.0.0.1 (python3-pyftpdlib) for the upload tests: a user with a folder of its own, optionally
// TLS with a self-signed certificate for 127.0.0.1 that the client is told to trust, some connections turned away
// first, or uploads read slowly. The server runs as a child process until the object goes.
#pragma once

#include <memory>

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace kvtest {

class CLocalFtpServer
{
public:
    struct COptions
    {
        int refuseConnections = 0;
        bool slowUploads = false;
        bool tls = false;
    };

    explicit CLocalFtpServer(const COptions& options);
    CLocalFtpServer();
    ~CLocalFtpServer();

    // False when the server did not come up (the reason in Error()).
    bool IsRunning() const { return m_port != 0; }
    QString Error() const { return m_error; }
    quint16 Port() const { return m_port; }
    // The user's folder on this machine: what arrived can be read there.
    QString Root() const { return m_dir.filePath(QStringLiteral("root")); }
    // The certificate to trust (TLS servers only).
    QString CaFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    // What the client's server setting names: "ftp://127.0.0.1" asks for plain FTP.
    QString Server() const { return m_tls ? QStringLiteral("127.0.0.1") : QStringLiteral("ftp://127.0.0.1"); }
    static QString User() { return QStringLiteral("logos"); }
    static QString Password() { return QStringLiteral("s3cr3t-P4ss"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_error;
};

} // namespace kvtest
