/*
 * Checks which targets may be handed to the desktop and what happens to the others. The first test
 * only classifies, against small files it writes into the test's HOME. The second really opens,
 * with a catcher standing in as Qt's URL handler, so nothing is launched and the URLs can be
 * compared afterwards.
 */
#include <cerrno>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QDesktopServices>

#include <gtest/gtest.h>

#include "core/system/shell_open.h"
#include "tests/support/temp_home.h"

namespace {

// The file is closed when the QFile goes out of scope, so the bytes are on disk by the time the
// caller uses the returned path.
QString MakeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = kvtest::CurrentHome() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Receives what would go to xdg-open.
class COpenCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so Open has to stay a slot with exactly this spelling.
    COpenCatcher()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // The handlers are registered for the whole process. Without this, Qt would keep a pointer to
    // a destroyed object for later tests.
    ~COpenCatcher() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url; }
};

} // namespace

TEST(ShellOpen, OnlyWebAddressesAndDocumentsAreOpened)
{
    const QString home = kvtest::CurrentHome();
    const QString jpeg = MakeFile("cover.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00");
    MakeFile("notes.txt", "plain words\n");
    MakeFile("page.html", "<html><body>x</body></html>");
    MakeFile("run.sh", "#!/bin/sh\necho hi\n");
    // Same bytes as run.sh without the suffix. MakeFile sets no execute bit either, so the refusal
    // expected below cannot rest on a script suffix or on the file mode.
    MakeFile("script", "#!/bin/sh\necho hi\n");
    MakeFile("app.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
    QFile::copy("/bin/true", home + "/prog");

    const struct
    {
        QString file;
        EShellOpenKind kind;
    } cases[] = {
        {"https://example.com/station?id=1", EShellOpenKind::WebAddress},
        {"HTTP://Example.com/", EShellOpenKind::WebAddress},
        {"http://", EShellOpenKind::Refused},
        {"javascript:alert(1)", EShellOpenKind::Refused},
        {"mailto:someone@example.com", EShellOpenKind::Refused},
        {"smb://server/share/x.mp3", EShellOpenKind::Refused},
        {"file://" + jpeg, EShellOpenKind::LocalFile},
        {jpeg, EShellOpenKind::LocalFile},
        {home + "/notes.txt", EShellOpenKind::LocalFile},
        {home + "/page.html", EShellOpenKind::LocalFile},
        {home, EShellOpenKind::LocalFile},
        {home + "/missing.jpg", EShellOpenKind::Refused},
        {home + "/run.sh", EShellOpenKind::Refused},
        {home + "/script", EShellOpenKind::Refused},
        {home + "/app.desktop", EShellOpenKind::Refused},
        {home + "/prog", EShellOpenKind::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyShellOpen(c.file).kind, c.kind) << qPrintable(c.file);
    EXPECT_EQ(ClassifyShellOpen("cover.jpg", home).url, QUrl::fromLocalFile(jpeg)) << "relative to the directory";
}

TEST(ShellOpen, OpensThroughTheDesktopOrRefusesWithAReason)
{
    COpenCatcher catcher;
    const QString picture = MakeFile("logo.png", "\x89PNG\r\n\x1A\n");
    EXPECT_TRUE(ShellOpenEx("https://example.com/a b"));
    // The extra arguments must not change the outcome: the picture arrives at the handler as a
    // plain file URL.
    EXPECT_TRUE(ShellOpenEx(picture, "--ignored", QString(), 1));
    // Cleared so that the ENOENT below can only come from the call in between.
    errno = 0;
    EXPECT_FALSE(ShellOpenEx(kvtest::CurrentHome() + "/gone.png"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(ShellOpenEx("javascript:alert(1)"));
    // A missing file and a forbidden target are told apart by errno, ENOENT against EACCES.
    EXPECT_EQ(errno, EACCES);
    // Two URLs after four calls show that neither refusal reached the handler. The assertion also
    // guards the indexing below.
    ASSERT_EQ(catcher.m_opened.size(), 2);
    EXPECT_EQ(catcher.m_opened[0], QUrl("https://example.com/a%20b"));
    EXPECT_EQ(catcher.m_opened[1], QUrl::fromLocalFile(picture));
}

#include "shell_open_test.moc"
