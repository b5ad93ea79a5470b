/*
 * Builds and resolves paths, makes control characters visible and turns free text such as a title
 * into a usable file name. MakeSafeFileName first filters the characters, then trims the blanks,
 * then replaces a name that cannot be used, and last cuts the result to its byte budget. The cut
 * comes last because it has to measure the final name.
 */
#include "core/system/file_paths.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextBoundaryFinder>

#include "core/system/program_temp_folder.h"

void AddTrailingBackslash(QString& path)
{
    if (path.isEmpty() || (path.back() != u'/' && path.back() != u'\\'))
        path += u'/';
}

QString GetTempFilePath(const QString& name)
{
    QString folder;
    if (ResolveShellPath(GetProgramTempFolder(), folder) == 0)
        return QString();
    AddTrailingBackslash(folder);
    return folder + name;
}

int ResolveShellPath(const QString& path, QString& resolved)
{
    // canonicalFilePath answers an empty text for a path that does not exist, which makes the
    // returned length 0; GetTempFilePath relies on that to detect a missing folder.
    resolved = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    return int(resolved.size());
}

bool HasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString ShowControlCharacters(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (c.category() == QChar::Other_Control)
            c = QChar(char16_t(0xFFFD));
    }
    return shown;
}

namespace {

// An extension the name ends in: a '.' after the first character followed by 1 to 16 letters or digits.
qsizetype ExtensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // For "Song.mp3" the dot is at 4 and 8 - 4 - 1 = 3 characters follow, so it counts. ".mp3" has
    // its dot at 0 and "Song." has nothing after it; both answer the full length, meaning no
    // extension.
    if (dot <= 0 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 16)
        return name.size();
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (!name[i].isLetterOrNumber())
            return name.size();
    }
    return dot;
}

// Long titles (a Japanese one of a hundred characters is near 300 bytes) would make the file system refuse the
// name and stop the recording; the stem is cut at the last whole character that fits.
void CapFileNameBytes(QString& name, qsizetype reservedBytes)
{
    // With 4 reserved bytes the budget is 255 - 6 - 4 = 245. Characters of three bytes then fit 81
    // times, 243 bytes, when the name has no extension of its own.
    const qsizetype budget = kMaxFileNameBytes - kUniqueNumberBytes - reservedBytes;
    if (name.toUtf8().size() <= budget)
        return;
    const qsizetype extensionAt = ExtensionStart(name);
    const QString extension = name.mid(extensionAt);
    const QString stem = name.left(extensionAt);
    const qsizetype stemBudget = budget - extension.toUtf8().size();
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, stem);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    // Steps over whole graphemes, so a letter and its combining marks stay together.
    // toNextBoundary answers -1 past the end, which ends the loop, also for an empty stem.
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        bytes += QStringView(stem).mid(cut, at - cut).toUtf8().size();
        if (bytes > stemBudget)
            break;
        cut = at;
    }
    QString kept = stem.left(cut);
    // The cut may fall just after a blank, which would leave it before the extension.
    while (kept.endsWith(u' '))
        kept.chop(1);
    name = (kept.isEmpty() ? QStringLiteral("_") : kept) + extension;
}

} // namespace

void MakeSafeFileName(QString& name, qsizetype reservedBytes)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Letters beyond the first plane come as surrogate pairs and are tested as one character.
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(name[i], name[i + 1]) : name[i].unicode();
        // An unpaired surrogate is no letter or digit, so it is dropped like "/" or a control
        // character. "AC/DC: Live" comes out as "ACDC Live".
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'.' || c == U'_')
            safe += pair ? name.mid(i, 2) : QString(name[i]);
        // The second half of the pair was handled with the first.
        if (pair)
            ++i;
    }
    qsizetype start = 0;
    qsizetype end = safe.size();
    while (start < end && safe[start] == u' ')
        ++start;
    while (end > start && safe[end - 1] == u' ')
        --end;
    name = safe.mid(start, end - start);
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_");
    CapFileNameBytes(name, reservedBytes);
}
