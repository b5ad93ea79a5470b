#include "audio/playlist_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>

#include "audio/playlist_text.h"
#include "audio/stream_services.h"
#include "audio/tag_text.h"
#include "core/system/user_prompts.h"
#include "core/text/text_encoding.h"
#include "core/text/text_scanner.h"
#include "core/text/xml_entities.h"
#include "media/song.h"
#include "media/songs.h"

namespace {

const QString L_MESS_PLAYLIST_TOO_LARGE = QStringLiteral("L_MESS_PLAYLIST_TOO_LARGE");

bool ReportFailure(const QString& path, const QString& reason)
{
    ShowUserMessageBox(QString(), path + u'\n' + reason, EMessageBoxIcon::Error);
    return false;
}

bool IsAbsolutePath(const QString& path)
{
    // "C:\..." of a list written on Windows counts as absolute too: no folder of ours can make it right.
    return path.startsWith(u'/') || path.startsWith(u'\\') ||
        (path.size() >= 2 && path[1] == u':' && path[0].isLetter());
}

// A path that joins another as it stands: no backslash, no empty part, no "..", no slash at its end.
bool IsPlainPath(QStringView path)
{
    if (path.isEmpty() || path.endsWith(u'/') || path.contains(u'\\') || path.contains(u"//"))
        return false;
    return !(path == u".." || path.startsWith(u"../") || path.endsWith(u"/..") || path.contains(u"/../"));
}

void AddSong(CSongs& songs, const QString& path)
{
    auto* song = new CSong;
    song->SetFilePath(path);
    songs.Add(song);
}

template <typename EntryOfLine>
bool ReadSongLines(const QString& path, CSongs& songs, EntryOfLine entryOfLine)
{
    QString text;
    QString error;
    if (!ReadPlaylistText(path, text, &error))
        return ReportFailure(path, error);
    const QString folder = QFileInfo(path).absolutePath();
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QString entry = entryOfLine(line.trimmed());
        if (!entry.isEmpty())
            AddSong(songs, PlaylistEntryPath(entry, folder));
    }
    return true;
}

bool Commit(QSaveFile& file, const QString& path)
{
    if (file.error() != QFileDevice::NoError || !file.commit())
        return ReportFailure(path, file.errorString());
    return true;
}

} // namespace

bool ReadPlaylistText(const QString& path, QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > kMaxPlaylistFileBytes) {
        if (error)
            *error = streams::StreamText(L_MESS_PLAYLIST_TOO_LARGE);
        return false;
    }
    const QByteArray bytes = file.read(kMaxPlaylistFileBytes + 1);
    if (bytes.size() > kMaxPlaylistFileBytes || file.error() != QFileDevice::NoError) {
        if (error)
            *error = bytes.size() > kMaxPlaylistFileBytes ? streams::StreamText(L_MESS_PLAYLIST_TOO_LARGE)
                                                          : file.errorString();
        return false;
    }
    text = DecodeUnicodeOrAnsi(bytes);
    return true;
}

QString ResolveRelativePath(const QString& relative, const QString& baseFolder)
{
    if (IsAbsolutePath(relative))
        return QString(relative).replace(u'\\', u'/');
    const QString base = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
    // A list's entries nearly always name files below a clean absolute folder: join them without taking both
    // apart, which was most of the time a long list took to read.
    if (base.startsWith(u'/') && IsPlainPath(base) && !relative.startsWith(u'/') && IsPlainPath(relative)) {
        QString joined;
        joined.reserve(base.size() + 1 + relative.size());
        joined += base;
        joined += u'/';
        joined += relative;
        return joined;
    }
    // Split by hand: a long list resolves every entry against the same folder, and a pattern split per entry
    // made reading a large list slow.
    QList<QStringView> parts;
    parts.reserve(16);
    const auto append = [&parts](QStringView path) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= path.size(); ++i) {
            if (i < path.size() && path[i] != u'/' && path[i] != u'\\')
                continue;
            const QStringView part = path.mid(start, i - start);
            start = i + 1;
            if (part.isEmpty())
                continue;
            if (part != u"..")
                parts.append(part);
            else if (!parts.isEmpty())
                parts.removeLast();
        }
    };
    append(base);
    append(relative);
    QString joined;
    joined.reserve(base.size() + relative.size() + 1);
    if (IsAbsolutePath(base) && !(base.size() >= 2 && base[1] == u':'))
        joined += u'/';
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += u'/';
        joined += parts[i];
    }
    return joined;
}

QString PlaylistEntryPath(const QString& entry, const QString& playlistFolder)
{
    if (entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(entry).toLocalFile();
    if (entry.contains(QLatin1String("://")))
        return entry; // an address: its escapes are its own
    return ResolveRelativePath(DecodePercentEscapes(entry), playlistFolder);
}

bool ReadM3uFile(const QString& path, CSongs& songs)
{
    return ReadSongLines(path, songs, [](QStringView line) {
        if (line.contains(u'#') && (line.contains(u"#EXTM3U") || line.contains(u"#EXTINF:")))
            return QString();
        return line.toString();
    });
}

bool ReadWplFile(const QString& path, CSongs& songs)
{
    return ReadSongLines(path, songs, [](QStringView line) {
        CTextScanner scanner(line.toString());
        if (!scanner.SkipPastText(u"media src=", true, false))
            return QString();
        scanner.SkipAnyOf(u" \t", true);
        if (scanner.GetChar() == u'"')
            scanner.Next();
        scanner.SkipAnyOf(u" \t", true);
        return UnescapeXmlEntities(scanner.NextToken(u'"'));
    });
}

namespace {

// A song's line in an M3U file: its path as it stands where reading the line gives that path back, else the
// path's "file:" address (a name holding "%", a line break, blanks at its ends or a backslash would otherwise come
// back changed, or not at all).
QString M3uEntry(const QString& path)
{
    if (!path.startsWith(u'/'))
        return path;
    const bool skipped = path.contains(u"#EXTM3U") || path.contains(u"#EXTINF:");
    if (!skipped && !path.contains(u'\n') && !path.contains(u'\r') && path.trimmed() == path &&
        PlaylistEntryPath(path, QString()) == path)
        return path;
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

} // namespace

bool WriteM3uFile(const QString& path, const CSongs& songs)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportFailure(path, file.errorString());
    QString text = QStringLiteral("#EXTM3U\n");
    for (const CSong* song : songs) {
        // A title is one line: a line break in it would start an entry of its own.
        QString title = song->GetFileTitle();
        title.replace(u'\n', u' ').replace(u'\r', u' ');
        text += QStringLiteral("#EXTINF:0,") + title + u'\n' + M3uEntry(song->GetFilePath()) + QStringLiteral("\n\n");
    }
    file.write(text.toUtf8());
    return Commit(file, path);
}

bool WriteWplFile(const QString& path, const CSongs& songs)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportFailure(path, file.errorString());
    QString text = QStringLiteral("<?wpl version=\"1.0\"?>\n<smil>\n    <head>\n        <title>") +
        EscapeXmlText(QFileInfo(path).completeBaseName()) +
        QStringLiteral("</title>\n    </head>\n    <body>\n        <seq>\n");
    for (const CSong* song : songs)
        text +=
            QStringLiteral("            <media src=\"") + EscapeXmlText(song->GetFilePath()) + QStringLiteral("\"/>\n");
    text += QStringLiteral("        </seq>\n    </body>\n</smil>\n");
    file.write(text.toUtf8());
    return Commit(file, path);
}

bool ReadSongPlaylist(const QString& path, CSongs& songs)
{
    return path.endsWith(QLatin1String(".wpl"), Qt::CaseInsensitive) ? ReadWplFile(path, songs)
                                                                     : ReadM3uFile(path, songs);
}

bool WriteSongPlaylist(const QString& path, const CSongs& songs)
{
    return path.endsWith(QLatin1String(".wpl"), Qt::CaseInsensitive) ? WriteWplFile(path, songs)
                                                                     : WriteM3uFile(path, songs);
}
