// The language-file translation tool against the local test server standing in for the translation service.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "tests/support/local_http_server.h"
#include "uiframework/controls/dlg_source.h"
#include "uiframework/controls/translate_dlg.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;

namespace {

// Closes every page-source window as it comes up; counts them.
class CSourceCloser
{
public:
    CSourceCloser()
    {
        // A modal window runs its own event loop, so this timer fires while TranslateLanguageFile
        // is still waiting inside it. The timer is a member and ends with the object, so the
        // captured pointer is not used afterwards.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* source = qobject_cast<CDlgSource*>(QApplication::activeModalWidget())) {
                ++shown;
                source->accept();
            }
        });
        m_poll.start(10);
    }
    int shown = 0;

private:
    QTimer m_poll;
};

} // namespace

TEST(TranslateTool, LanguageFileNamesGetTheirExtensionFromTheFileNameOnly)
{
    // The dot in ".local" must not be taken for the start of an extension; "english" still gets
    // ".lng". The next two cases add a missing slash and keep an extension already there.
    EXPECT_EQ(LanguageFilePath("/home/u/.local/share/Languages/Partial/", "english"),
              "/home/u/.local/share/Languages/Partial/english.lng");
    EXPECT_EQ(LanguageFilePath("/data/Partial", "en_de"), "/data/Partial/en_de.lng");
    EXPECT_EQ(LanguageFilePath("/data/Partial/", "english.txt"), "/data/Partial/english.txt");
}

TEST(TranslateTool, WritesTheFirstTwoLinesIntoEnDe)
{
    CLocalHttpServer server;
    QList<QByteArray> asked;
    server.Route("/translate_txt", [&](const kvtest::CHttpRequestRecord& request) {
        asked.append(request.target);
        // The answer is chosen by the text asked for. The two replies differ in letter case, and
        // the first has a blank inside its "\n", which the tool must close up again.
        const bool prompt = request.target.contains("trtext=Plays");
        return CHttpReply::Text(prompt ? "<input name=\"p\" value=\"Spielt\">" : "<INPUT NAME=\"p\" VALUE=\"Hallo\\ nWelt\">");
    });
    QTemporaryDir dir;
    QFile source(dir.filePath("english.lng"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // A byte order mark, a comment line, an entry with two texts, and a third line that must not
    // be reached.
    source.write("\xEF\xBB\xBF; English texts\nL_HELLO|Hello world|Plays\nL_NEVER|Never read\n");
    source.close();

    CSourceCloser closer;
    const int lines = TranslateLanguageFile(GetLangManager(), server.Url(QStringLiteral("/")), dir.path(),
                                            QStringLiteral("english"), QStringLiteral("en|de"));
    // The comment line counts as one of the two, so just one entry is translated; its two texts
    // make two requests.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(closer.shown, 2); // one page per translated text
    ASSERT_EQ(asked.size(), 2);
    // Blanks are sent as plus signs, and "en|de" becomes "en_de" here as in the name of the target
    // file.
    EXPECT_TRUE(asked.front().contains("trtext=Hello+world&lp=en_de"));
    QFile target(dir.filePath("en_de.lng"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    // Mark, comment and key are carried over as they were.
    EXPECT_EQ(target.readAll(), QByteArray("\xEF\xBB\xBF; English texts\nL_HELLO|Hallo\\nWelt|Spielt\n"));
}

TEST(TranslateTool, WithoutAServiceNothingIsWritten)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("english.lng"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("L_HELLO|Hello\n");
    source.close();
    // With an empty address the result is 0 lines, and the target file is not even created.
    EXPECT_EQ(TranslateLanguageFile(GetLangManager(), {}, dir.path(), "english", "en|de"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("en_de.lng")));
}
