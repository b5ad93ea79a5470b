/*
 * Steers a stream's byte blocks down one of two paths: with a descriptor open they pass through a
 * small batch into the file, otherwise they may collect in the memory ring. Opening a file drains
 * the ring into it, and closing one at a cut moves the file's tail back into the ring. Methods
 * ending in Locked expect m_lock to be held already; the mutex is not recursive, so a public
 * method that locks must not be called while holding it.
 */
#include "recording/record_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QFile>

#include "core/system/error_message.h"
#include "recording/recording_constants.h"

using namespace recording;

CRecordBuffer::CRecordBuffer(bool enabled)
    : m_enabled(enabled)
{
}

CRecordBuffer::~CRecordBuffer()
{
    CloseFile(true);
}

QString CRecordBuffer::NumberedPath(const QString& path, int n)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts as an extension only past the first character of the file name, so "/x.y/song"
    // becomes "/x.y/song(1)" and "/x/.hidden" becomes "/x/.hidden(1)".
    const qsizetype insertAt = dot > slash + 1 ? dot : path.size();
    return path.left(insertAt) + QStringLiteral("(%1)").arg(n) + path.mid(insertAt);
}

bool CRecordBuffer::Write(const void* bytes, std::size_t length, std::optional<std::uint64_t> downloadPos)
{
    std::lock_guard lock(m_lock);
    if (m_fd >= 0) {
        // The first known position is traced back over the bytes already in the file: position
        // 5000 with 1000 bytes present gives a start of 4000. The min keeps the unsigned
        // subtraction from going below 0.
        if (downloadPos && !m_fileStartPos)
            m_fileStartPos = *downloadPos - std::min<std::uint64_t>(*downloadPos, m_fileBytes);
        return WriteFileLocked(bytes, length);
    }
    if (!m_enabled && !m_holdsCut)
        return true; // nothing keeps the bytes
    AppendToRingLocked(static_cast<const char*>(bytes), length, downloadPos);
    return true;
}

bool CRecordBuffer::WriteFileLocked(const void* bytes, std::size_t length)
{
    const char* from = static_cast<const char*>(bytes);
    // With 60,000 bytes gathered, a block of 8,000 would pass 65,536, so the 60,000 are written
    // and the 8,000 begin the next batch. A block as large as a batch skips the copy, but only
    // after the flush, which keeps the byte order.
    if (m_gathered.size() + length < kFileWriteBatchBytes) {
        m_gathered.insert(m_gathered.end(), from, from + length);
        m_fileBytes += length;
        return true;
    }
    if (!FlushLocked())
        return false;
    if (length >= kFileWriteBatchBytes)
        return WriteThroughLocked(from, length);
    m_gathered.assign(from, from + length);
    m_fileBytes += length;
    return true;
}

bool CRecordBuffer::FlushLocked()
{
    if (m_gathered.empty())
        return true;
    // Gathered bytes were counted on arrival and WriteThroughLocked counts them again as they
    // land. Taking them off first leaves m_fileBytes at the true length on disk even when a write
    // stops halfway.
    m_fileBytes -= m_gathered.size();
    const bool written = WriteThroughLocked(m_gathered.data(), m_gathered.size());
    m_gathered.clear();
    return written;
}

bool CRecordBuffer::WriteThroughLocked(const char* bytes, std::size_t length)
{
    std::size_t left = length;
    while (left > 0) {
        const ssize_t n = ::write(m_fd, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is reported as a full disk; retrying it could loop forever.
        // Short writes simply continue with the rest.
        if (n <= 0) {
            m_writeErrorNumber = n < 0 ? errno : ENOSPC;
            m_writeError = GetSystemErrorText(m_writeErrorNumber);
            return false;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
        m_fileBytes += static_cast<std::uint64_t>(n);
    }
    return true;
}

void CRecordBuffer::AppendToRingLocked(const char* bytes, std::size_t length, std::optional<std::uint64_t> downloadPos)
{
    if (!m_ring) {
        m_ring = std::make_unique<char[]>(kRingBufferBytes);
        m_writePos = 0;
    }
    // Only a block that lands at the ring's beginning sets its start position; later blocks are
    // taken to follow on without a gap.
    if (m_writePos == 0 && downloadPos)
        m_ringStartPos = *downloadPos;
    if (length > kRingBufferBytes - m_writePos) {
        // A block that no longer fits is dropped, and the ring starts again from its beginning.
        m_writePos = 0;
        m_wrapped = true;
        m_holdsCut = false;
        return;
    }
    std::memcpy(m_ring.get() + m_writePos, bytes, length);
    m_writePos += length;
    // An exactly full ring also counts as wrapped, with its write position back at 0, so
    // RingHasBytesLocked then answers false.
    if (m_writePos == kRingBufferBytes) {
        m_writePos = 0;
        m_wrapped = true;
        m_holdsCut = false;
    }
}

int CRecordBuffer::CreateUniqueFile(QString& path, bool overwrite, QString& error)
{
    QString candidate = path;
    int fd = -1;
    int openError = 0;
    for (int n = 0; n <= kMaxUniqueNameTries; ++n) {
        // Each try numbers the original path, so "a.mp3" is followed by "a(1).mp3" and "a(2).mp3",
        // not "a(1)(2).mp3". Any error but EEXIST ends the search, as another name would not help.
        if (n > 0)
            candidate = NumberedPath(path, n);
        // O_EXCL: a file that appeared since the name was chosen is never overwritten.
        const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
        fd = ::open(QFile::encodeName(candidate).constData(), flags, 0644);
        openError = errno;
        if (fd >= 0 || openError != EEXIST || overwrite)
            break;
    }
    if (fd < 0) {
        error = GetSystemErrorText(openError);
        return -1;
    }
    path = candidate;
    return fd;
}

bool CRecordBuffer::OpenFile(QString& path, EBuffered buffered, bool overwrite, QString& error)
{
    error.clear();
    if (path.isEmpty())
        return false;
    {
        // This scope releases the lock before CloseFile takes it again. Dropping comes before
        // closing, and CloseFile(false) then leaves the remaining ring bytes alone.
        std::lock_guard lock(m_lock);
        if (buffered == EBuffered::Drop || (buffered == EBuffered::DropKeepingCut && !m_holdsCut))
            EmptyLocked();
    }
    CloseFile(false);
    QString candidate = path;
    const int fd = CreateUniqueFile(candidate, overwrite, error);
    if (fd < 0)
        return false;

    std::lock_guard lock(m_lock);
    m_fd = fd;
    m_fileBytes = 0;
    m_gathered.clear();
    m_gathered.reserve(kFileWriteBatchBytes);
    m_fileStartPos.reset();
    m_writeError.clear();
    m_writeErrorNumber = 0;
    if (RingHasBytesLocked()) {
        m_fileStartPos = m_ringStartPos;
        // Written at once, not gathered: from the cut on, the file on disk holds the song's start. The file is
        // open either way; a failed write is kept for GetWriteError, as any later one is.
        if (WriteFileLocked(m_ring.get(), m_writePos))
            FlushLocked();
    }
    m_writePos = 0;
    m_wrapped = false;
    m_holdsCut = false;
    m_fileName = candidate;
    path = candidate;
    return true;
}

void CRecordBuffer::CloseFile(bool empty, std::optional<std::uint64_t> cutAt)
{
    std::lock_guard lock(m_lock);
    if (empty)
        EmptyLocked();
    if (m_fd < 0) {
        m_fileName.clear();
        return;
    }
    // The cut reads and shortens the file itself: everything gathered is in it first. A failed write keeps its
    // reason for GetWriteError.
    FlushLocked();
    // Both bounds are strict: a cut at the file's first byte or at its end moves nothing. For a
    // file starting at 1000 with 500 bytes, a cut at 1200 keeps 200 and moves 300.
    if (cutAt && m_fileStartPos && *cutAt > *m_fileStartPos && *cutAt < *m_fileStartPos + m_fileBytes) {
        // The bytes after the song's end belong to the next song: moved to the ring, the file ends at the cut.
        const std::uint64_t keep = *cutAt - *m_fileStartPos;
        // When more follows the cut than the ring can hold, only the last kRingBufferBytes are
        // read, and the start position passed on below skips the difference.
        const std::size_t tail =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_fileBytes - keep, kRingBufferBytes));
        std::vector<char> bytes(tail);
        const ssize_t got = ::pread(m_fd, bytes.data(), tail, static_cast<off_t>(m_fileBytes - tail));
        // The file is shortened only once its whole tail is in memory; a short read leaves it
        // uncut.
        if (got == static_cast<ssize_t>(tail) && ::ftruncate(m_fd, static_cast<off_t>(keep)) == 0) {
            // Emptying must come before m_holdsCut is set, since it clears that flag, and before
            // the append, which records a start position only at write position 0.
            EmptyLocked();
            m_holdsCut = true;
            AppendToRingLocked(bytes.data(), tail, *cutAt + (m_fileBytes - keep - tail));
            m_fileBytes = keep;
        }
    }
    ::close(m_fd);
    m_fd = -1;
    m_fileName.clear();
    m_fileStartPos.reset();
}

void CRecordBuffer::Empty(std::optional<std::uint64_t> keepFrom)
{
    std::lock_guard lock(m_lock);
    if (!keepFrom || !RingHasBytesLocked()) {
        EmptyLocked();
        return;
    }
    if (*keepFrom <= m_ringStartPos)
        return; // everything the ring holds came after the song's start
    const std::uint64_t drop = *keepFrom - m_ringStartPos;
    // A ring starting at 1000 with 600 bytes, kept from 1400, drops 400 and moves the other 200 to
    // the front. The ranges may overlap, hence memmove.
    if (drop >= m_writePos) {
        EmptyLocked();
        return;
    }
    std::memmove(m_ring.get(), m_ring.get() + drop, m_writePos - drop);
    m_writePos -= static_cast<std::size_t>(drop);
    m_ringStartPos = *keepFrom;
    m_wrapped = false; // it now holds the song from its first byte
}

void CRecordBuffer::EmptyLocked()
{
    m_writePos = 0;
    m_wrapped = false;
    m_holdsCut = false;
}

void CRecordBuffer::ResetPositions()
{
    std::lock_guard lock(m_lock);
    EmptyLocked();
    m_ringStartPos = 0;
    // Positions of the old count cannot be compared with the new one; an open file gets its start
    // again from the next Write that brings a position.
    m_fileStartPos.reset();
}

bool CRecordBuffer::IsFileOpen() const
{
    std::lock_guard lock(m_lock);
    return m_fd >= 0;
}

QString CRecordBuffer::GetFileName() const
{
    std::lock_guard lock(m_lock);
    return m_fileName;
}

bool CRecordBuffer::HasBufferedData() const
{
    std::lock_guard lock(m_lock);
    return !m_wrapped && RingHasBytesLocked();
}

std::optional<std::uint64_t> CRecordBuffer::CopyBuffered(std::vector<char>& bytes) const
{
    std::lock_guard lock(m_lock);
    bytes.clear();
    if (m_wrapped || !RingHasBytesLocked())
        return std::nullopt;
    bytes.assign(m_ring.get(), m_ring.get() + m_writePos);
    return m_ringStartPos;
}

bool CRecordBuffer::HasWrapped() const
{
    std::lock_guard lock(m_lock);
    return m_wrapped;
}

std::size_t CRecordBuffer::GetBufferedBytes() const
{
    std::lock_guard lock(m_lock);
    return m_writePos;
}

std::uint64_t CRecordBuffer::GetFileBytes() const
{
    std::lock_guard lock(m_lock);
    // CloseFile does not reset this, so the last file's length can still be read until another
    // file opens.
    return m_fileBytes;
}

std::optional<std::uint64_t> CRecordBuffer::GetFileStartPos() const
{
    std::lock_guard lock(m_lock);
    return m_fileStartPos;
}

QString CRecordBuffer::GetWriteError() const
{
    std::lock_guard lock(m_lock);
    return m_writeError;
}

int CRecordBuffer::GetWriteErrorNumber() const
{
    std::lock_guard lock(m_lock);
    return m_writeErrorNumber;
}
