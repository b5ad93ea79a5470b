// The logo upload window with the user's FTP account: a password an older version kept in the profile moves to the
// secret store, and the window uploads and closes by itself without the password in any line it shows.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "platform/registry/reg_api.h"
#include "platform/secrets/secret_store.h"
#include "tests/support/local_ftp_server.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/controls/ftp_progress_dlg.h"
#include "uiframework/ui_profile.h"

using kvtest::CLocalFtpServer;

namespace {

// Writes the password in clear into the profile, next to the server and the user name, which is
// the state ReadFtpAccount has to clean up. Both tests begin with it, so each reads the account it
// has just written.
void WriteAccount(const QString& server, const QString& password)
{
    const QString section = QString::fromLatin1(ctl::kFtpSection);
    CUIProfile::WriteProfileString(section, QString::fromLatin1(ctl::kFtpServer), server);
    CUIProfile::WriteProfileString(section, QString::fromLatin1(ctl::kFtpUserName), CLocalFtpServer::User());
    CUIProfile::WriteProfileString(section, QString::fromLatin1(ctl::kFtpPassword), password);
}

// A file that cannot be opened gives an empty array, so the comparison with the uploaded bytes
// fails if the file is missing.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(FtpAccount, PasswordInTheProfileMovesToTheSecretStore)
{
    WriteAccount(QStringLiteral("ftp.example.org"), QStringLiteral("0ld-Cl3ar"));
    // The first read both returns the password and moves it, so the checks on the profile have to
    // come after it.
    const CFtpAccount first = ReadFtpAccount();
    EXPECT_EQ(first.password, QStringLiteral("0ld-Cl3ar"));
    EXPECT_EQ(first.server, QStringLiteral("ftp.example.org"));
    EXPECT_TRUE(CUIProfile::GetProfileString(QString::fromLatin1(ctl::kFtpSection),
                                             QString::fromLatin1(ctl::kFtpPassword))
                    .isEmpty());
    // The raw file is searched as well, because the password must be gone from the disk and not
    // only from what the profile functions return.
    EXPECT_FALSE(FileBytes(win::RegistryFilePath()).contains("0ld-Cl3ar"));
    EXPECT_EQ(ReadFtpAccount().password, QStringLiteral("0ld-Cl3ar")); // now from the secret store
}

TEST(FtpProgressDlg, UploadsAndClosesWithoutShowingThePassword)
{
    CLocalFtpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    // The port is part of the server text, so the upload reaches the local server on whatever port
    // it was given.
    WriteAccount(QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port()), CLocalFtpServer::Password());
    QTemporaryDir local;
    QFile logo(local.filePath("logo.png"));
    logo.open(QIODevice::WriteOnly);
    logo.write(QByteArray(5000, 'L'));
    // Closing flushes the 5000 bytes to disk before the upload reads the file.
    logo.close();

    CFtpProgressDlg dlg;
    dlg.m_localPath = logo.fileName();
    dlg.m_remoteName = QStringLiteral("radio_eins.png");
    // Nothing here presses a button, so exec() returns only because the window closes itself after
    // the upload.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    // The file must arrive under the remote name, which differs from the local logo.png on
    // purpose.
    EXPECT_EQ(FileBytes(QDir(server.Root()).filePath("radio_eins.png")), QByteArray(5000, 'L'));
    EXPECT_FALSE(dlg.GetUploadThread().HasFailed());
    for (int line : {1, 2})
        EXPECT_FALSE(dlg.GetStatusLine(line)->text().contains(CLocalFtpServer::Password()));
}
