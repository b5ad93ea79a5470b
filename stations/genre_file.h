// A list of genres read from "genres.txt" or "populargenres.txt": every non-empty line, in file order, exactly as
// read. "genres.txt" is read as two levels by GetGenreTree: a line beginning with "-" names a sub-genre of the
// genre above it.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

class CGenreFile
{
public:
    struct CGenre
    {
        QString m_name;
        QStringList m_subGenres;
    };

    virtual ~CGenreFile() = default;

    // Empties the list, then reads the file (UTF-8 or Windows-1252, a byte-order mark decides first). A file that
    // cannot be read is shown with the system's reason and the file name, and answered false.
    bool Load(const QString& path);
    const std::vector<QString>& GetGenres() const { return m_genres; }
    // The two levels: a line without a leading "-" is a genre; "-" followed by at least two characters names a
    // sub-genre (from the third character on) of the nearest genre above it; a shorter "-" line is skipped.
    std::vector<CGenre> GetGenreTree() const;

private:
    std::vector<QString> m_genres;
};
