// The byte work of the track splitter: finding MPEG audio frame headers in a recorded MP3 and copying a range of
// its bytes into a song file of its own, without decoding. The MP3 is only ever read; a cut or a CUE sheet whose
// path is the MP3's own (compared as canonical paths) is refused, so the recording can never be overwritten.
// A cut is written once, tag first, to a temporary file beside its target and renamed over the target only when
// whole, so a failed write (a full disk) leaves no torn song file and an earlier cut of the same name stays until
// the new one is complete. Cuts are not synced to disk one by one. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

class CSplitFile;

// What a frame header tells; `valid` is false for four bytes that are no header.
struct CMpegFrameHeader
{
    bool valid = false;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    int frameBytes = 0;
};

class CMp3Cutter
{
public:
    // Four bytes read as a frame header: the sync bits, then version, layer, bitrate and rate bits that mean
    // something (free-format frames, whose length cannot be known, count as no header).
    static CMpegFrameHeader ParseFrameHeader(const unsigned char bytes[4]);

    // Opens the MP3 for reading; false with the system's text in `errorText`.
    bool Open(const QString& path, QString* errorText = nullptr);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString GetPath() const { return m_path; }
    std::int64_t GetFileSize() const { return m_size; }

    // The offset of the first frame header at or after `offset` (and after an ID3v2 tag), looking at every byte up
    // to the end of the file;
    // -1 when there is none (or no file is open). A header counts only when the frame after it also starts
    // with a header or the frame ends the file, so stray sync bytes inside audio data are passed over.
    std::int64_t FindFrameAt(std::int64_t offset);
    // Where the audio starts: after an ID3v2 tag when the file begins with one, else 0.
    std::int64_t GetAudioStart();

    // Writes `head`, then the bytes from `start` up to `end` (0: the end of the file), into `target`, replacing a
    // file there. False with the reason in `errorText` (the system's text for a failed write) when the range is
    // empty, the target is the MP3 itself, or reading or writing fails.
    bool Cut(std::int64_t start, std::int64_t end, const QString& target, QString* errorText = nullptr,
             const QByteArray& head = {});

    // Cuts a marked entry into "<folder of the MP3>/<safe name>.mp3" and tags it with the artist before the
    // name's first " - " and the title after it (an ID3v2.4 tag of UTF-8 frames, written in front of the frames).
    // Done: not ready, status "L_MESS_SPLIT_FILE_CREATED" (translated). Failed (including a target that is the MP3
    // itself): the reason appended to the status, still ready. False on failure.
    bool SplitEntry(CSplitFile& entry);
    // Writes the CUE sheet of the entries beside the MP3 (CuePathFor); false with the reason when it cannot be
    // written or would name the MP3 itself.
    bool SaveCue(const std::vector<const CSplitFile*>& entries, QString* errorText = nullptr);

    // True when both paths name the same file (canonical paths; a missing target compared by its absolute path).
    static bool IsSameFile(const QString& a, const QString& b);
    // The CUE sheet's path: the MP3's extension (any letter case) replaced by ".cue"; ".cue" appended to a path
    // without an extension of that kind.
    static QString CuePathFor(const QString& mp3Path);
    // The song file for an entry named `name` in `folder`: its safe file name and ".mp3".
    static QString SplitPathFor(const QString& folder, const QString& name);

private:
    bool ReadAt(std::int64_t offset, unsigned char* bytes, std::int64_t count);

    QFile m_file;
    QString m_path;
    std::int64_t m_size = 0;
};
