// CStream: recording what it plays into named files, split per song, per time or not at all, with track lists.
#include <cerrno>
#include <cmath>
#include <ctime>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/error_message.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "platform/audio/played_position.h"
#include "recording/record_folder.h"
#include "recording/recording_constants.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/split_meta_data_file_txt.h"
#include "stations/station.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

namespace {

// Private notice of the stream's own target: a callback's write failed, handled on the stream's thread.
constexpr win::UINT kWriteFailedNotice = win::WM_USER + 0x40;

// The first line of a language text.
QString FirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

QString FormatRecordDate(const QString& format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256];
    const QByteArray pattern = format.toUtf8();
    // strftime returns 0 when the expanded date does not fit into the 256 bytes, and also for an
    // empty format. The date is then an empty string, and nothing is read from the buffer.
    const std::size_t length = std::strftime(buffer, sizeof buffer, pattern.constData(), &local);
    return QString::fromUtf8(buffer, static_cast<qsizetype>(length));
}

} // namespace

// A skipped recording counts as running although no file or encoder is open. SplitRecording and
// RestartRecordingKeepMode leave early unless this is true, so without the flag one skipped song
// would end the recording for the songs after it.
bool CStream::IsRecording() const
{
    return m_recordBuffer.IsFileOpen() || m_encoderHandle != 0 || m_wmaEncoder != 0 || m_skippedRecording;
}

bool CStream::HasBufferedData()
{
    return IsPlayingNow() && m_recordBuffer.HasBufferedData();
}

// Needs both the station's unsplit flag and a configured split time. StopRecording uses it to
// leave the pieces of a time split without song tags.
bool CStream::IsTimeSplitActive() const
{
    return m_station && m_station->m_noSplit && StreamSettings().HasSplitTime();
}

// Records the current song. The question comes up only when nothing is buffered and `ask` is set;
// "No" goes on to record just as "Yes" does, and "Cancel" returns before the record mode has been
// touched.
bool CStream::QuickRecord(bool ask)
{
    if (!HasBufferedData() && ask) {
        const int answer = AskUser(QString(), StreamText(L_MESS_REC_BUFFER_EMPTY), EQuestionButtons::YesNoCancel);
        if (answer == kAnswerYes)
            GetStation().m_scrobble = 1; // record this station natively from now on
        else if (answer == kAnswerCancel)
            return false;
    }
    SetRecordMode(kRecordModeCurrentSong);
    return StartRecording(true);
}

// Returns true when a file or encoder was started, when the song was skipped because its file
// exists, and when a running recording in current-song mode was stopped by this second call. So
// true does not prove that anything is being written.
bool CStream::StartRecording(bool notify)
{
    CStation& station = GetStation();
    const bool showErrors = station.m_scheduled == 0;
    m_recordedBytes = 0;
    if (IsRecording()) {
        // In current-song mode the call works as a switch: a second one ends the recording. In any
        // other mode a running recording is left going and the call is refused.
        if (m_recordMode == kRecordModeCurrentSong) {
            StopRecording(false, true);
            return true;
        }
        StreamLog(QStringLiteral("Start recording returning false at start"));
        return false;
    }
    bool result = false;
    try {
        // The station's own encoder has to be in m_encoder before MakeRecordFileName runs, because
        // the file extension is derived from that encoder's name.
        const std::shared_ptr<const CEncoder> ownEncoder = station.GetEncoder();
        if (ownEncoder)
            m_encoder = *ownEncoder;
        QString fileName = MakeRecordFileName();
        StreamLog(QStringLiteral("GetFilePlaying returned %1").arg(fileName));
        if (fileName.isEmpty()) {
            ReportError(StreamText(L_MESS_NO_REC_PATH), showErrors);
            return false;
        }
        const std::uint32_t listKind = StreamSettings().GetCreateMetadataLog();
        // Only a continuous recording that is not split per song gets a track list. Its extension
        // is added behind the audio file's own one, so a name ending in ".mp3" keeps that part.
        if (m_recordMode == kRecordModeContinuous && station.m_noSplit && listKind != recording::kTrackListNone) {
            m_trackListFile = fileName + StreamSettings().GetMetadataLogExtension();
            m_trackListState = {};
        }
        if (StreamSettings().GetDoNotRecordTrackExists() && QFileInfo::exists(fileName)) {
            if (m_recordMode == kRecordModeCurrentSong) {
                ReportError(StreamText(L_MESS_REC_SONG_SKIPPED), true);
                return false;
            }
            ReportError(StreamText(L_MESS_REC_SONG_SKIPPED), false);
            // With the name empty, StopRecording neither measures nor deletes the file that
            // already exists, nor marks the song as recorded. The flag keeps IsRecording true
            // until the next stop.
            m_recordFileName.clear();
            m_skippedRecording = true;
            return true;
        }
        // Cleared before any writer opens, since the engine's callbacks may deliver data at once.
        // The first one to fail sets it again and posts the only notice for this recording.
        m_writeFailed = false;
        // An encoder is used when the stream needs one or the station brings its own. Otherwise
        // WMA streams go to the WMA encoder, and everything else is stored in the form in which it
        // arrives.
        if (NeedsEncoder() || ownEncoder) {
            result = StartEncoder(fileName, m_encoder);
        } else if (m_channelInfo.ctype == audio::CTYPE_STREAM_WMA ||
                   m_channelInfo.ctype == audio::CTYPE_STREAM_WMA_MP3) {
            result = StartWmaEncoder(fileName, nullptr);
        } else {
            StreamLog(QStringLiteral("Starting recording for file %1").arg(fileName));
            // The buffered start is dropped if the settings reserve it for quick recordings,
            // unless this is a quick recording or a piece of a time split; those two keep it.
            const bool discard = StreamSettings().GetBufferQuickRecordOnly() &&
                m_recordMode != kRecordModeCurrentSong && !IsTimeSplitActive();
            result = OpenNativeFile(fileName, discard);
            if (result) {
                // Remembers which sound position the first byte of the file belongs to, so that
                // RecordedSecondsAt can measure from there. If the buffer names no start position,
                // the newest downloaded byte stands in for it.
                m_recordStartSound = SoundOfDownload(m_recordBuffer.GetFileStartPos().value_or(m_downloadCount));
                // The station's buffered start did not fit on the disk: a failed write like any later one, which
                // stops the recording and is told once.
                if (m_recordBuffer.GetWriteErrorNumber() != 0 && !m_writeFailed.exchange(true))
                    PostToSelf(kWriteFailedNotice, 0);
            }
        }
        if (result)
            station.m_statusFlags |= CStation::kStatusRecording;
        else
            station.m_statusFlags &= ~CStation::kStatusRecording;
        m_recordFileName.clear();
        if (result) {
            const int format = GetRecordingFormatCode();
            // Both songs receive the format and path, because StopRecording replaces m_currentSong
            // by m_newSong.
            m_currentSong.SetRecordingFormat(format);
            m_currentSong.SetFilePath(fileName);
            m_newSong.SetRecordingFormat(format);
            m_newSong.SetFilePath(fileName);
            m_recordFileName = fileName;
            m_recordedSeconds = 0;
            if (notify)
                PostToOwner(StreamMsg::UM_RECORDING_STARTED, 0);
        } else {
            // Without a name WriteTrackListEntry does nothing, so a failed start leaves no list to
            // be written later.
            m_trackListFile.clear();
        }
    } catch (...) {
        ReportError(StreamText(L_MESS_INTERNAL_ERROR), showErrors);
        result = false;
    }
    StreamLog(QStringLiteral("Start recording returning %1 at end").arg(result ? 1 : 0));
    return result;
}

// Opens the file and asks for another folder after each failure until it works or the person
// cancels. `fileName` comes back as the path that was really opened, which OpenFile may have
// changed. A retry replaces the folder only; the file's own name stays.
bool CStream::OpenNativeFile(QString& fileName, bool discard)
{
    const bool overwrite = StreamSettings().GetOverwriteRecordedTracks();
    const auto buffered = discard ? CRecordBuffer::EBuffered::DropKeepingCut : CRecordBuffer::EBuffered::Write;
    for (;;) {
        QString error;
        QString path = fileName;
        if (m_recordBuffer.OpenFile(path, buffered, overwrite, error)) {
            fileName = path;
            return true;
        }
        const QString text = FormatPrintfText(FirstLine(StreamText(L_MESS_REC_FAILED)), {}) + u'\n' + fileName;
        StreamLog(text + u' ' + error);
        ShowUserMessageBox(QString(), error + u'\n' + text, EMessageBoxIcon::Error);
        // Another folder, or the attempt ends: the same place is never tried over and over.
        QString folder = QFileInfo(fileName).absolutePath();
        if (!AskUserFolder(QString(), StreamText(L_MESS_REC_FOLDER_PROMPT), folder) || folder.isEmpty())
            return false;
        AddTrailingBackslash(folder);
        fileName = folder + QFileInfo(fileName).fileName();
    }
}

// Ends the recording, decides whether the file is kept, and moves on to the new song, which it
// returns. When nothing is being recorded it changes nothing and returns an empty song.
CSong CStream::StopRecording(bool /*stopInput*/, bool notify)
{
    if (!IsRecording())
        return CSong();
    // A native file holds the station's bytes as they arrive, seconds ahead of the sound: a stop at a title change
    // ends it exactly where the song ended, any other stop where the sound heard now came from (an encoder is fed
    // what is heard and needs no cut).
    std::optional<std::uint64_t> cutAt;
    // The cut is a position in the downloaded bytes, not in the sound. The place of the title
    // change comes first, then the file position of what is heard. If neither is known, cutAt
    // stays empty and CloseFile gets no cut.
    if (m_encoderHandle == 0 && m_wmaEncoder == 0) {
        if (m_changePlace && m_changePlace->download != CStreamPlace::kUnknown)
            cutAt = m_changePlace->download;
        else if (const DWORD handle = m_hChannel) {
            const QWORD heardEnd = audio::StreamGetHeardFileEnd(handle);
            if (heardEnd != QWORD(-1))
                cutAt = heardEnd;
        }
    }
    // Must come before the resets below and before CloseWriters: the entry's length is worked out
    // from m_recordedSeconds or m_recordStartSound, and its target is m_trackListFile.
    WriteTrackListEntry();
    m_trackListFile.clear();
    m_splitCountdown = 0;
    m_recordedSeconds = 0;
    m_recordedFileSize = 0;
    // Every stop falls back to continuous mode. A caller that wants its mode to survive has to
    // save it first, as RestartRecording and RestartRecordingKeepMode do.
    m_recordMode = kRecordModeContinuous;
    m_encoderBitrate = 0;
    m_skippedRecording = false;
    CStation& station = GetStation();
    station.m_statusFlags &= ~CStation::kStatusRecording;
    if (!StreamSettings().HasSplitTime())
        station.m_noSplit = 0;

    // The writers are closed before the size is read, so that it covers the encoder's last output
    // and the cut, and before the file may be removed.
    CloseWriters(cutAt);

    if (!m_recordFileName.isEmpty()) {
        const int minKilobytes = StreamSettings().GetMinRecSize();
        // The size in 64 bits: a recording just past a multiple of 4 GiB is not tiny. A recording stopped by a
        // failed write keeps what it holds.
        const qint64 size = QFileInfo(m_recordFileName).size();
        // Whole kilobytes are compared. With a minimum of 100, a file of 102,399 bytes counts as
        // 99 and is deleted, while 102,400 bytes count as 100 and stay. A minimum of 0 turns the
        // test off.
        if (minKilobytes > 0 && !m_writeFailed && (size >> 10) < minKilobytes)
            QFile::remove(m_recordFileName);
        else if (!IsTimeSplitActive())
            MarkSongRecorded();
    }
    // Sent, not posted, so the owner handles it while m_recordFileName and m_currentSong still
    // describe the finished recording.
    if (notify)
        SendToOwner(StreamMsg::UM_RECORDING_STOPPED, 0);
    // MarkSongRecorded above sets this request for a file that was kept. The tags have to be
    // queued before m_currentSong is overwritten with the new song.
    if (m_currentSong.IsSaveTagsRequested() && !IsTimeSplitActive())
        QueueTagSave(m_currentSong);
    m_recordFileName.clear();
    m_currentSong = m_newSong;
    return m_currentSong;
}

// Each handle is swapped for 0 before it is closed, so a second call cannot close it again and
// OnRecordData stops feeding the WMA encoder.
void CStream::CloseWriters(std::optional<std::uint64_t> cutAt)
{
    if (const DWORD encoder = m_encoderHandle.exchange(0)) {
        StreamLog(QStringLiteral("Stopping encoder for file %1").arg(m_recordFileName));
        audio::EncodeStop(encoder); // waits for the program's last output
    } else if (const DWORD wma = m_wmaEncoder.exchange(0)) {
        audio::WmaEncodeClose(wma);
    } else {
        StreamLog(QStringLiteral("Stopping recording for file %1").arg(m_recordFileName));
    }
    // The file closes after the encoder, whose last output still arrives through OnEncodedData.
    // m_encodedFile is cleared only afterwards; otherwise OnDownloadData could write raw stream
    // bytes into the encoded file.
    m_recordBuffer.CloseFile(true, cutAt);
    m_encodedFile = false;
    m_recordStartSound = CStreamPlace::kUnknown;
}

// Closes the current file and opens the next. With `keepPrevious` the song that has just ended is
// put back first, so tags and track list entry of the closing file go to it; StopRecording then
// moves to the new song, after which the next file is named.
bool CStream::SplitRecording(bool keepPrevious)
{
    if (!IsRecording())
        return false;
    if (keepPrevious)
        m_currentSong = m_previousSong;
    StopRecording(false, true);
    return StartRecording(true);
}

// The new recording starts in the continuous mode left by StopRecording, and the old mode returns
// only afterwards. The owner hears of the stop but not of the start.
bool CStream::RestartRecording()
{
    const std::uint32_t mode = m_recordMode;
    StopRecording(false, true);
    const bool started = StartRecording(false);
    m_recordMode = mode;
    return started;
}

void CStream::RestartRecordingKeepMode()
{
    if (!IsRecording())
        return;
    const std::uint32_t mode = m_recordMode;
    CStation& station = GetStation();
    const int noSplit = station.m_noSplit;
    StopRecording(false, true);
    // StopRecording may have cleared m_noSplit and has reset the mode. Both are restored before
    // the start, because StartRecording and MakeRecordFileName choose the track list, the buffered
    // data and the file name by them.
    station.m_noSplit = noSplit;
    m_recordMode = mode;
    StartRecording(true);
}

// The mode is stored even if nothing plays and no recording can start. If this call stops a
// recording, StopRecording sets the mode back to continuous.
void CStream::ToggleRecording(std::uint32_t mode)
{
    m_recordMode = mode;
    if (IsRecording())
        StopRecording(false, true);
    else if (IsPlayingNow())
        StartRecording(true);
}

// Opens the file under the name already in m_recordFileName, buffered data included. The error
// text is dropped, so the caller learns of a failure only from the result.
bool CStream::OpenRecordFile()
{
    if (m_recordFileName.isEmpty())
        return false;
    QString error;
    return m_recordBuffer.OpenFile(m_recordFileName, CRecordBuffer::EBuffered::Write,
                                   StreamSettings().GetOverwriteRecordedTracks(), error);
}

// Only notes the path and the request on the song; StopRecording queues the saving itself.
void CStream::MarkSongRecorded()
{
    m_currentSong.SetFilePath(m_recordFileName);
    m_currentSong.SetSaveTagsRequested(true);
}

// `folder` is both input and output: after a failure it holds the folder picked in the dialog, and
// the caller goes on with that one.
bool CStream::CreateRecordFolder(QString& folder)
{
    for (;;) {
        QString error;
        if (CreateFolderPath(error, folder))
            return true;
        ShowUserMessageBox(QString(), QStringLiteral("%1\n%2").arg(error, folder), EMessageBoxIcon::Error);
        // Cancel ends the attempt: the same box never comes back on its own.
        if (!AskUserFolder(QString(), StreamText(L_MESS_REC_FOLDER_PROMPT), folder) || folder.isEmpty())
            return false;
    }
}

// Builds the full path and creates the folder on the way. An empty result means that no recording
// path is set or that the folder could not be made, and StartRecording gives up.
QString CStream::MakeRecordFileName()
{
    CAppSettings& settings = StreamSettings();
    QString path = settings.GetRecordingPath();
    if (path.isEmpty())
        return QString();
    const CStation& station = GetStation();
    QString stationFolder = station.GetName();
    if (stationFolder.isEmpty())
        stationFolder = GetHeaderInfo().Name;
    if (stationFolder.isEmpty())
        stationFolder = kUnknownStationFolder;
    const QString artist = m_currentSong.GetArtist().isEmpty() ? kUnknownArtist : m_currentSong.GetArtist();
    const bool perArtist = settings.GetRecFolderName() == kRecFolderPerArtist;
    QString folder = perArtist ? artist : stationFolder;
    int maxChars = settings.GetRecFolderMaxChars();
    // Zero or less means no limit. A smaller positive limit is raised to kMinRecFolderChars, so
    // folder names are not cut down to next to nothing.
    if (maxChars > 0) {
        maxChars = std::max(maxChars, kMinRecFolderChars);
        if (folder.size() > maxChars)
            folder.truncate(maxChars);
    }
    folder = CleanFolderName(folder);
    AddTrailingBackslash(path);
    path += folder;
    // The creation step is skipped only for a folder that exists, after an earlier recording has
    // set m_lastRecordingFolder, and when folders are not made per artist.
    if (!QFileInfo(path).isDir() || m_lastRecordingFolder.isEmpty() || perArtist) {
        if (!CreateRecordFolder(path))
            return QString();
    }
    AddTrailingBackslash(path);
    m_lastRecordingFolder = path;

    QString name;
    // A song name is used only if the recording is split by song, the stream sends a title, and
    // artist or title is known. Otherwise the name is made of station and date, as one file may
    // then hold many songs.
    if ((!m_station || !m_station->m_noSplit) && !GetMetaInfo().Title.isEmpty() &&
        (!m_currentSong.GetArtist().isEmpty() || !m_currentSong.GetTitle().isEmpty())) {
        name = m_currentSong.GetSongName();
    } else {
        const QString date = FormatRecordDate(settings.GetRecDateFormat());
        const QString stationName = station.GetName().isEmpty() ? kUnknownStationName : station.GetName();
        const QString pattern = settings.GetRecFileFormat();
        // Both values are passed in one arg() call, so a "%1" inside a station name is not taken
        // for a placeholder.
        name = pattern.isEmpty() || pattern == kNameDateTimePattern ? QStringLiteral("%1_%2").arg(stationName, date)
                                                                    : QStringLiteral("%1_%2").arg(date, stationName);
    }
    if (!station.m_fileName.isEmpty())
        name = station.m_fileName;
    // Names come from stream titles: nothing of them may lead out of the folder.
    const QString extension = GetRecordFileExtension(true);
    // The extension is added after the cleaning, so its size in bytes is passed along, 4 for
    // ".mp3".
    MakeSafeFileName(name, extension.toUtf8().size());
    return path + name + extension;
}

// Without an encoder the channel type decides. If that gives nothing, the encoder's name does, and
// "mp3" is the last resort. An Ogg stream that goes through an encoder of neither known name
// therefore ends in "mp3".
QString CStream::GetRecordFileExtension(bool withDot)
{
    QString extension;
    if (!NeedsEncoder()) {
        switch (m_channelInfo.ctype) {
        case audio::CTYPE_STREAM_OGG: extension = QStringLiteral("ogg"); break;
        case audio::CTYPE_STREAM_MP3: extension = QStringLiteral("mp3"); break;
        case audio::CTYPE_STREAM_WMA:
        case audio::CTYPE_STREAM_WMA_MP3: extension = QStringLiteral("wma"); break;
        case audio::CTYPE_STREAM_AAC:
        case audio::CTYPE_STREAM_MP4: extension = QStringLiteral("aac"); break;
        default: break;
        }
    }
    if (extension.isEmpty()) {
        if (m_encoder.GetName() == recording::kOggEncoderName ||
            (m_channelInfo.ctype == audio::CTYPE_STREAM_OGG && RecordsNatively()))
            extension = QStringLiteral("ogg");
        else if (m_encoder.GetName() == recording::kWmaEncoderName)
            extension = QStringLiteral("wma");
    }
    if (extension.isEmpty())
        extension = QStringLiteral("mp3");
    return withDot ? u'.' + extension : extension;
}

// ---- Track lists. ----

CStream::CStreamPlace CStream::PlaceNow() const
{
    CStreamPlace place;
    if (const DWORD handle = m_hChannel) {
        const QWORD played = audio::ChannelGetPosition(handle, audio::POS_BYTE);
        if (played != QWORD(-1))
            place.sound = played;
    }
    place.download = m_downloadCount;
    return place;
}

// A place three times kSoundBytesPerSecond after the recording's start gives 3.0. If either
// position is unknown, or the place lies before the start, where the unsigned difference would
// wrap, the running count of seconds is used.
double CStream::RecordedSecondsAt(const CStreamPlace& place) const
{
    if (place.sound == CStreamPlace::kUnknown || m_recordStartSound == CStreamPlace::kUnknown ||
        place.sound < m_recordStartSound)
        return m_recordedSeconds;
    return static_cast<double>(place.sound - m_recordStartSound) / kSoundBytesPerSecond;
}

std::uint64_t CStream::SoundOfDownload(std::uint64_t download) const
{
    // Exact where the bytes begin a song or the channel; else from the stream's byte rate, which the download
    // buffer's length tells (it holds the configured time of sound).
    if (download == 0)
        return 0;
    if (download == m_songStart.download)
        return m_songStart.sound;
    const double bytesPerSecond = DownloadBytesPerSecond();
    if (m_songStart.sound == CStreamPlace::kUnknown || m_songStart.download == CStreamPlace::kUnknown ||
        bytesPerSecond <= 0)
        return CStreamPlace::kUnknown;
    // With a song start at download byte 1,000,000 and 16,000 bytes per second, byte 1,080,000
    // lies 5 seconds of sound after it and byte 968,000 lies 2 seconds before it. The casts come
    // first so that the difference can be negative; a result before the channel's start becomes 0.
    const double seconds = (static_cast<double>(download) - static_cast<double>(m_songStart.download)) / bytesPerSecond;
    const double sound = static_cast<double>(m_songStart.sound) + seconds * kSoundBytesPerSecond;
    return sound < 0 ? 0 : static_cast<std::uint64_t>(sound);
}

double CStream::DownloadBytesPerSecond() const
{
    const QWORD bufferEnd = m_hChannel ? audio::StreamGetFilePosition(m_hChannel, audio::FILEPOS_END) : QWORD(-1);
    const DWORD bufferMs = audio::GetConfig(audio::CONFIG_NET_BUFFER);
    if (bufferEnd == QWORD(-1) || bufferEnd == 0 || bufferMs == 0 || bufferMs == DWORD(-1))
        return 0;
    // A buffer of 80,000 bytes configured for 5,000 ms gives 16,000 bytes per second. The 0
    // returned above means "not known", and SoundOfDownload then answers kUnknown.
    return static_cast<double>(bufferEnd) * 1000.0 / bufferMs;
}

void CStream::WriteTrackListEntry()
{
    if (m_trackListFile.isEmpty() || (m_currentSong.GetArtist().isEmpty() && m_currentSong.GetTitle().isEmpty()))
        return;
    std::unique_ptr<CSplitMetaDataFile> writer;
    switch (StreamSettings().GetCreateMetadataLog()) {
    case recording::kTrackListTxt: writer = std::make_unique<CSplitMetaDataFileTXT>(); break;
    case recording::kTrackListCue: writer = std::make_unique<CSplitMetaDataFileCUE>(); break;
    default: return; // an XML list has its name, but nothing is written to it
    }
    // The song's part of this recording: from where the list stands to where the song ended in the file.
    const double end = RecordedSecondsAt(m_changePlace.value_or(PlaceNow()));
    // If the list stands at 180 s and the song ended at 425.4 s, the entry lasts 245.4 s. The
    // song's duration is rounded to 245, but Write receives the exact value, so rounding errors do
    // not add up over the list.
    const double seconds = std::max(0.0, end - m_trackListState.elapsedSeconds);
    CSong entry = m_currentSong;
    entry.SetDuration(static_cast<std::int32_t>(std::lround(seconds)));
    if (!writer->Write(m_trackListFile, entry, seconds, m_trackListState))
        StreamLog(QStringLiteral("Track list %1 could not be written").arg(m_trackListFile));
}

// ---- Recorded data (engine threads). ----

void CStream::OnDownloadData(const void* buffer, DWORD length)
{
    // fetch_add returns the count before this block, which is the position of its first byte:
    // 1,024 bytes arriving at 4,096 are written at 4,096 and leave the count at 5,120. Counting
    // goes on while an encoder records, so later positions stay right.
    const std::uint64_t position = m_downloadCount.fetch_add(length);
    if (m_encodedFile)
        return; // the encoder records the decoded sound
    m_dataReceived = true;
    if (buffer && length) {
        if (m_recordBuffer.Write(buffer, length, position)) {
            m_recordedBytes += length;
            // Only the first failed block posts the notice; the stop itself happens later on the
            // stream's thread, and blocks failing until then stay silent.
            m_songBytesRecorded += length;
        } else if (!m_writeFailed.exchange(true)) {
            PostToSelf(kWriteFailedNotice, 0);
        }
    }
    CBass::OnDownloadData(buffer, length);
}

// The encoder's output is written without a position, because its bytes do not match places in the
// download. The 1 in the notice selects a different error text in OnOwnMessage.
void CStream::OnEncodedData(const void* buffer, DWORD length)
{
    if (m_recordBuffer.Write(buffer, length)) {
        m_recordedBytes += length;
        m_songBytesRecorded += length;
    } else if (!m_writeFailed.exchange(true)) {
        PostToSelf(kWriteFailedNotice, 1);
    }
}

// Samples go straight to the WMA encoder if there is one, and are ignored while another encoder
// produces the file. BASS stops a capture whose callback returns false, which happens here only
// after a failed write.
bool CStream::OnRecordData(audio::HRECORD /*handle*/, const void* buffer, DWORD length)
{
    if (const DWORD wma = m_wmaEncoder) {
        if (length)
            audio::WmaEncodeWrite(wma, buffer, length);
        return true;
    }
    if (m_encodedFile)
        return true;
    if (m_recordBuffer.Write(buffer, length)) {
        m_recordedBytes += length;
        m_songBytesRecorded += length;
        return true;
    }
    if (!m_writeFailed.exchange(true))
        PostToSelf(kWriteFailedNotice, 0);
    return false;
}

void CStream::OnOwnMessage(const win::Message& msg)
{
    if (msg.message == kWriteFailedNotice)
        OnWriteFailed(msg.lParam ? L_MESS_FAILED_TO_SAVE_DATA : L_MESS_FAILED_SAVE_DATA);
}

void CStream::OnWriteFailed(const QString& textKey)
{
    // Stopped here, on the stream's thread: the file keeps what was written before the failure.
    const QString reason = m_recordBuffer.GetWriteError();
    // The error and the folder are read before StopRecording, which closes the file and clears
    // m_recordFileName.
    const bool diskFull = m_recordBuffer.GetWriteErrorNumber() == ENOSPC;
    if (!m_recordFileName.isEmpty())
        m_failedWriteFolder = QFileInfo(m_recordFileName).absolutePath();
    // The notice was posted, so the recording may have been stopped before it is handled.
    if (IsRecording())
        StopRecording(false, true);
    QString text = StreamText(textKey);
    if (!reason.isEmpty())
        text += u'\n' + reason;
    StreamLog(text);
    PostToOwner(StreamMsg::UM_RECORDING_FAILED, diskFull ? 1 : 0, text);
}
