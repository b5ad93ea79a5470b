/*
 * Translates a language file line by line through a web service. The dialog collects language
 * pair, file and folder; accept closes it and calls TranslateLanguageFile, which copies comments
 * and blank lines and sends the others through TranslateLine. That splits a line into key, text
 * and optional prompt and has TranslateText fetch each translation out of the answer page. The
 * result goes into a file in the same folder named after the pair.
 */
#include "uiframework/controls/translate_dlg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/system/message_box.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "platform/win/message_target.h"
#include "uiframework/controls/dlg_source.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

const QStringList kPairs = {"en|fr", "en|es", "en|de", "en|it", "en|pt", "en|ja", "en|nl"};

// Letters and digits as they are, blanks as '+', everything else as %XX of its UTF-8 bytes.
QByteArray EncodeQueryText(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // A char may be signed, so bytes from 0x80 up could turn negative and give a wrong number.
        // With the cast, 'é' (bytes C3 A9) becomes %C3%A9, and a line feed becomes %0A thanks to
        // the padding.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            out += c;
        else if (u == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// Language files write a line break as a backslash and an n. Where the translation has a blank
// between the two, the pair is joined again; real line feeds are removed, as an entry must stay on
// one line.
QString CleanTranslation(QString text)
{
    text.replace(QStringLiteral("\\ n"), QStringLiteral("\\n"));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// Adds the separator and the extension only where they are missing: "/a/b" with "en_fr" gives
// "/a/b/en_fr.lng", while "en.txt" keeps its own extension.
QString LanguageFilePath(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    // A dot in a folder (~/.local/...) says nothing about the file's own name.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".lng");
    return path;
}

QString TranslateText(const QString& serviceUrl, const QString& text, const QString& pair)
{
    QString url = serviceUrl;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    // Only the text is encoded. The pair goes in as it is, and TranslateLine has already turned
    // its bar into an underscore.
    url += QStringLiteral("translate_txt?ei=UTF-8&doit=done&fr=bf-res&intl=1&tt=urltext&trtext=")
           + QString::fromLatin1(EncodeQueryText(text)) + QStringLiteral("&lp=") + pair
           + QStringLiteral("&btnTrTxt=Translate");
    CINet inet;
    inet.Options().errorBox = false;
    inet.Options().waitCursor = false;
    if (!inet.GetPage(url, {}, 1))
        return {};
    const QString page = inet.GetPageText();
    CDlgSource source;
    source.m_text = page;
    source.exec();
    static const QString marker = QStringLiteral("name=\"p\" value=\"");
    const qsizetype at = page.indexOf(marker, 0, Qt::CaseInsensitive);
    // An empty result stands both for a failed request and for a page without the marker.
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    const qsizetype end = page.indexOf(QLatin1Char('"'), start);
    // The translation ends at the next quote; if there is none, a length of -1 takes the rest of
    // the page.
    return page.mid(start, end < 0 ? -1 : end - start);
}

bool TranslateLine(const QString& serviceUrl, const QString& line, const QString& pair, QString& output)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    // A line without a bar has no key. The output stays untouched and the caller writes nothing
    // for it.
    if (bar < 0)
        return false;
    const QString key = line.left(bar);
    QString rest = line.mid(bar + 1);
    while (rest.endsWith(QLatin1Char('\n')) || rest.endsWith(QLatin1Char('\r')))
        rest.chop(1);
    // Example: "ID|File|Open a file" gives the key ID, the text "File" and the prompt "Open a
    // file", which makes two requests. A further bar would stay inside the prompt.
    const qsizetype promptBar = rest.indexOf(QLatin1Char('|'));
    const QString text = promptBar < 0 ? rest : rest.left(promptBar);
    QString requestPair = pair;
    requestPair.replace(QLatin1Char('|'), QLatin1Char('_'));
    const QString translated = CleanTranslation(TranslateText(serviceUrl, text, requestPair));
    if (promptBar >= 0) {
        const QString prompt = CleanTranslation(TranslateText(serviceUrl, rest.mid(promptBar + 1), requestPair));
        // One arg call with all three values fills the places in a single pass, so a "%1" inside a
        // translation is left alone.
        output = QStringLiteral("%1|%2|%3\n").arg(key, translated, prompt);
    } else {
        output = QStringLiteral("%1|%2\n").arg(key, translated);
    }
    return true;
}

int TranslateLanguageFile(CLangManager&, const QString& serviceUrl, const QString& path, const QString& file,
                          const QString& pair)
{
    // Checked before any file is opened, so an existing translation is not emptied when no service
    // is set.
    if (serviceUrl.trimmed().isEmpty()) {
        ShowTopMostMessageBox(QStringLiteral("No translation service is set (%1, %2): nothing was translated.")
                                  .arg(QString::fromLatin1(kTranslateServiceSection),
                                       QString::fromLatin1(kTranslateServiceEntry)),
                              EMessageBoxIcon::Information);
        return 0;
    }
    CWaitCursor cursor;
    QString targetName = pair;
    targetName.replace(QLatin1Char('|'), QLatin1Char('_'));
    const QString sourcePath = LanguageFilePath(path, file);
    const QString targetPath = LanguageFilePath(path, targetName);
    ShowUserMessageBox({}, sourcePath + QLatin1Char('\n') + targetPath, EMessageBoxIcon::Information);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowTopMostMessageBox(sourcePath + QLatin1Char('\n') + source.errorString(), EMessageBoxIcon::Error);
        return 0;
    }
    QFile target(targetPath);
    // Opening truncates the target, which is why the source is opened first: a missing source
    // leaves an earlier translation intact.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowTopMostMessageBox(targetPath + QLatin1Char('\n') + target.errorString(), EMessageBoxIcon::Error);
        return 0;
    }
    target.write("\xEF\xBB\xBF");
    // The target has its own byte order mark already. The source's mark is skipped, as it would
    // otherwise stick to the first line and hide a leading ';'.
    if (source.peek(3) == "\xEF\xBB\xBF")
        source.read(3);
    int lines = 0;
    while (lines < CTranslateDlg::kLineLimit && !source.atEnd()) {
        const QString line = QString::fromUtf8(source.readLine(4096));
        ++lines;
        // Text mode has turned CR LF into a line feed, so a blank line begins with one. These
        // lines are copied unchanged, but count towards kLineLimit.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('\n'))) {
            target.write(line.toUtf8());
        } else {
            QString output;
            if (TranslateLine(serviceUrl, line, pair, output))
                target.write(output.toUtf8());
        }
        SetMainStatusText(QStringLiteral("Processing line %1").arg(lines), 1);
        // Keeps the windows responding and the status text up to date during the long run; other
        // handlers can therefore run between two lines.
        win::PumpPendingMessages();
    }
    // The number of lines read, including comments, blank lines and lines without a key.
    return lines;
}

CTranslateDlg::CTranslateDlg(const QString& languagesFolder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Translate"));
    m_path = languagesFolder;
    if (!m_path.isEmpty() && !m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
    // Only a starting value: accept takes whatever the path field holds by then.
    m_path += QStringLiteral("Partial/");
    auto* form = new QFormLayout(this);
    m_pairs = new QComboBox(this);
    m_pairs->addItems(kPairs);
    m_pairs->setCurrentIndex(0);
    SetControlId(m_pairs, kPairId);
    m_fileEdit = new QLineEdit(this);
    SetControlId(m_fileEdit, kFileId);
    m_pathEdit = new QLineEdit(m_path, this);
    SetControlId(m_pathEdit, kPathId);
    form->addRow(QString(), m_pairs);
    form->addRow(QStringLiteral("File:"), m_fileEdit);
    form->addRow(QStringLiteral("Path:"), m_pathEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTranslateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTranslateDlg::reject);
    form->addRow(buttons);
}

void CTranslateDlg::accept()
{
    m_file = m_fileEdit->text();
    m_path = m_pathEdit->text();
    const QString pair = m_pairs->currentText();
    // Closes the dialog before the long translation starts; the fields have been read by then.
    QDialog::accept();
    if (pair.isEmpty())
        return;
    const QString service = CUIProfile::GetProfileString(QString::fromLatin1(kTranslateServiceSection),
                                                         QString::fromLatin1(kTranslateServiceEntry));
    TranslateLanguageFile(GetLangManager(), service, m_path, m_file, pair);
}
