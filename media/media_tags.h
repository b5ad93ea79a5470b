// Reads and writes the tags of local music files for a song: artist, album, title, track number, comment, lyrics
// and the cover picture, and when reading the bitrate and duration.
//
// A file's kind is its final extension, case-blind: ".mp3" and ".aac" carry an ID3v2 tag, ".ogg" a Xiph comment
// (no lyrics, no picture), ".wma" the Windows Media attributes (CWindowsMediaLibrary). No ID3v1 or APE tag is
// read or written. Texts are stored as Unicode and come back whole. A write replaces the lyrics and picture
// already in the tag. A web cover (http or https) is fetched into the cover cache first and embedded only when it
// is a picture of bounded size. Failures answer false with the reason in the song's error text; no operation
// shows a box or throws. One object serves any number of songs, one call at a time.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CSong;

class CMediaTags
{
public:
    enum class EKind { kOther, kMp3, kAac, kOgg, kWma };
    static EKind KindOfPath(const QString& path);
    // The MIME type of an image file by its extension; empty for other extensions.
    static QString GetMimeType(const QString& path);

    CMediaTags();
    virtual ~CMediaTags();

    // The whole file; false when it cannot be read (an empty file is true).
    virtual bool LoadFileData(const QString& path, QByteArray& data);

    // Where web covers are fetched to.
    void SetCoverCacheFolder(const QString& folder) { m_coverCacheFolder = folder; }

    bool WriteTags(CSong& song);
    bool ReadTags(CSong& song);
    bool ReadPicture(CSong& song);

private:
    bool WriteMpeg(CSong& song, EKind kind);
    bool WriteOgg(CSong& song);
    bool WriteWma(CSong& song);
    bool ReadMpeg(CSong& song);
    bool ReadOgg(CSong& song);
    bool ReadWma(CSong& song);
    // Replaces a web cover location by the fetched file (empty when the fetch failed, with the reason kept).
    void FetchWebCover(CSong& song);

    QString m_coverCacheFolder;
    // The lyrics prepared for a WMA write, while it runs.
    QString m_wmaLyrics;
};
