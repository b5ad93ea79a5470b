// The recording file of a stream and its pre-recording ring buffer.
//
// While no file is open, the bytes a stream downloads collect in a ring of kRingBufferBytes from the last title
// change on, so that a recording begun in the middle of a song can still hold its start; once full the ring starts
// again from its beginning and counts as holding nothing usable (HasBufferedData). When a file opens, what the
// ring holds is written first.
//
// Positions: downloaded bytes are counted per channel (the count the engine gives a title change's place in), so
// a recording can be cut exactly where a song changes although the change is heard (and handled) seconds after
// its bytes arrived. CloseFile at a position ends the file there and keeps the bytes after it for the next file;
// Empty at a position keeps the ring's bytes from there on.
//
// Writes: a file's bytes are gathered and written kFileWriteBatchBytes at a time, and when the file is cut or
// closed; a failed write (a full disk) is told by the Write whose bytes completed the batch, and the file keeps
// what was written before. A new file's first bytes (the ring's: the song's start, cut off the file before) are
// written as it opens, so that a hard end of the process loses no more than the bytes gathered since.
//
// Threads: Write runs on the engine's download or encoder thread, everything else on the stream's thread; one
// lock orders them. A file is created only where no file of that name exists (unless overwriting is asked for).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QtCore/QString>

class CRecordBuffer
{
public:
    // `enabled`: the ring buffer is used (the "UseRecordingBuffer" setting when the stream was made).
    explicit CRecordBuffer(bool enabled);
    ~CRecordBuffer();

    CRecordBuffer(const CRecordBuffer&) = delete;
    CRecordBuffer& operator=(const CRecordBuffer&) = delete;

    // Bytes for the file, or the ring while no file is open. `downloadPos`: the channel's count of downloaded
    // bytes before them (none for encoded output, which goes to the file only). False when the file write failed
    // (a full disk); the bytes are then lost and the file keeps what was written before.
    bool Write(const void* bytes, std::size_t length, std::optional<std::uint64_t> downloadPos = std::nullopt);

    // What a new file does with the bytes the ring holds.
    enum class EBuffered {
        Write,          // they begin the file
        DropKeepingCut, // dropped, except the bytes cut off the file before (the start of the song now playing)
        Drop,           // dropped: the file gets other data (an encoder's output)
    };
    // Opens `path` for a new recording (CreateUniqueFile). `path` becomes the name used. False, with the
    // system's reason in `error`, when no file could be created. The ring's bytes are written to the new file
    // first; when that write fails the file is open all the same and GetWriteErrorNumber says why.
    bool OpenFile(QString& path, EBuffered buffered, bool overwrite, QString& error);
    // Creates `path` for writing; with `overwrite` an existing file is replaced, otherwise the name gets "(1)",
    // "(2)" ... before its extension until it names no file, and the file is created only where none exists at
    // that moment (never over a file that appeared meanwhile). Answers the descriptor, or -1 with `error`.
    static int CreateUniqueFile(QString& path, bool overwrite, QString& error);
    // Closes the file. `cutAt` (a download position inside the file): the file ends there and the bytes after
    // it go to the ring, for the next file. With `empty` the ring is emptied first.
    void CloseFile(bool empty, std::optional<std::uint64_t> cutAt = std::nullopt);
    // Empties the ring; with `keepFrom`, the bytes from that download position on stay (the start of the song
    // that begins there).
    void Empty(std::optional<std::uint64_t> keepFrom = std::nullopt);
    // A new channel counts its downloaded bytes from 0.
    void ResetPositions();

    bool IsFileOpen() const;
    QString GetFileName() const;
    // The ring holds the start of the current song: it has bytes and has not wrapped since it was last emptied.
    bool HasBufferedData() const;
    bool HasWrapped() const;
    // A copy of what the ring holds when it holds the current song from its start (HasBufferedData), with the
    // download position of its first byte; nothing otherwise.
    std::optional<std::uint64_t> CopyBuffered(std::vector<char>& bytes) const;
    std::size_t GetBufferedBytes() const;
    // Bytes written to the open file.
    std::uint64_t GetFileBytes() const;
    // The download position of the open file's first byte, once known (native recordings).
    std::optional<std::uint64_t> GetFileStartPos() const;
    // The reason of the last failed write; empty when none failed.
    QString GetWriteError() const;
    // The system's error number of the last failed write (ENOSPC: the disk is full); 0 when none failed.
    int GetWriteErrorNumber() const;

    // The path with "(n)" before the extension of its file name (never in a folder name): "a.mp3" -> "a(1).mp3",
    // "a(1).mp3" -> "a(2).mp3".
    static QString NumberedPath(const QString& path, int n);

private:
    // Takes bytes for the file: gathered, and written once kFileWriteBatchBytes are together.
    bool WriteFileLocked(const void* bytes, std::size_t length);
    // Writes what is gathered; false (with m_writeError) when the write failed, the gathered bytes then lost.
    bool FlushLocked();
    bool WriteThroughLocked(const char* bytes, std::size_t length);
    void AppendToRingLocked(const char* bytes, std::size_t length, std::optional<std::uint64_t> downloadPos);
    void EmptyLocked();
    bool RingHasBytesLocked() const { return m_writePos > 0; }

    mutable std::mutex m_lock;
    QString m_fileName;
    std::unique_ptr<char[]> m_ring;
    std::size_t m_writePos = 0;
    int m_fd = -1;
    bool m_wrapped = false;
    const bool m_enabled;
    // Bytes cut off the last file wait in the ring for the next one, whatever `discard` and `enabled` say.
    bool m_holdsCut = false;
    std::uint64_t m_ringStartPos = 0;            // download position of the ring's first byte
    std::optional<std::uint64_t> m_fileStartPos; // download position of the file's first byte, once known
    std::uint64_t m_fileBytes = 0;               // the file's length with the gathered bytes
    std::vector<char> m_gathered;                // bytes for the file not yet written
    QString m_writeError;
    int m_writeErrorNumber = 0;
};
