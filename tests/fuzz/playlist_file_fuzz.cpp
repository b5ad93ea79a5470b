// Song playlists (M3U, WPL) are dropped onto the program or opened from anywhere; a list written back must read
// back to the same files.
#include <cstdlib>

#include "audio/playlist_file.h"
#include "media/song.h"
#include "media/songs.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

QStringList Paths(const CSongs& songs)
{
    QStringList paths;
    for (const CSong* song : songs)
        paths << song->GetFilePath();
    return paths;
}

// What an M3U file can carry: an absolute path whatever its characters, an address only as one plain line; either
// only as text that UTF-8 holds (a lone surrogate of a UTF-16 list does not).
bool Representable(const QString& entry)
{
    if (QString::fromUtf8(entry.toUtf8()) != entry)
        return false;
    if (entry.startsWith(u'/'))
        return true;
    return entry.contains(QLatin1String("://")) && !entry.contains(u'\n') && entry.trimmed() == entry &&
        !entry.contains(QLatin1String("#EXTM3U")) && !entry.contains(QLatin1String("#EXTINF:"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::SilencePrompts();
    for (const char* name : {"list.m3u", "list.wpl"}) {
        const QString path = kvfuzz::WriteInput(data, size, QString::fromLatin1(name));
        CSongs songs;
        if (!ReadSongPlaylist(path, songs))
            continue;
        // An M3U file written from the entries read must give back exactly those it can carry.
        CSongs absolute;
        for (const CSong* song : songs) {
            const QString entry = song->GetFilePath();
            if (Representable(entry)) {
                auto* copy = new CSong;
                copy->SetFilePath(entry);
                absolute.Add(copy);
            }
        }
        const QString written = kvfuzz::WorkFolder() + QStringLiteral("written.m3u");
        if (!WriteM3uFile(written, absolute))
            continue;
        CSongs back;
        if (ReadM3uFile(written, back) && Paths(back) != Paths(absolute))
            std::abort();
    }
    return 0;
}
