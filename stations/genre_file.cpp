/*
 * Loads a genre list as flat lines and builds the two-level tree from them anew on each call.
 */
#include "stations/genre_file.h"

#include <QtCore/QRegularExpression>

#include "core/system/error_message.h"
#include "stations/memory_mapped_file.h"

namespace {
constexpr qsizetype kSubGenreStart = 2;
} // namespace

bool CGenreFile::Load(const QString& path)
{
    m_genres.clear();
    CMemoryMappedFile file;
    if (!file.OpenForRead(path)) {
        ShowErrorMessageBox(file.GetErrorCode(), path);
        return false;
    }
    // Taking the carriage return with the line break keeps it from staying at the end of each
    // genre name.
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    for (const QString& line : file.GetText().split(lineEnd)) {
        if (!line.isEmpty())
            m_genres.push_back(line);
    }
    return true;
}

std::vector<CGenreFile::CGenre> CGenreFile::GetGenreTree() const
{
    std::vector<CGenre> tree;
    for (const QString& line : m_genres) {
        if (!line.startsWith(u'-')) {
            tree.push_back({line, {}});
        } else if (line.size() > kSubGenreStart && !tree.empty()) {
            // "Rock" followed by "- Indie" gives Rock the sub-genre "Indie". A sub-genre line
            // before the first genre has no parent and is dropped.
            tree.back().m_subGenres << line.mid(kSubGenreStart);
        }
    }
    return tree;
}
