/*
 * Records from a sound-card input through the station recording machinery of CStream.
 * StartRecording opens the device paused, makes its handle the stream's channel, lets the base set
 * up the file or encoder and then sets the channel running. Sound blocks arrive in OnRecordData,
 * which puts a provisional WAV header before the first block of a native recording. StopRecording
 * lets the base finish and then rewrites that header with the real sizes. The playing operations
 * are stubs.
 */
#include "audio/device_stream.h"

#include <cstring>

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "stations/device_station.h"

using namespace streams;
using audio::DWORD;

namespace {

constexpr DWORD kDeviceRate = 44100;
constexpr DWORD kDeviceChannels = 2;
constexpr DWORD kDeviceBits = 16;
constexpr int kDeviceBitrate = 128;
constexpr qint64 kWavHeaderBytes = 44;
inline const QString kDeviceTypeText = QStringLiteral("Recording Device");

// Builds the 44-byte header of a PCM WAV file with `dataBytes` bytes of sound. One second of sound
// is 44,100 * 2 * 16 / 8 = 176,400 bytes, and its RIFF size field then holds 176,436.
QByteArray WavHeader(quint32 dataBytes)
{
    QByteArray header(kWavHeaderBytes, '\0');
    char* p = header.data();
    const auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, p + at); };
    const auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, p + at); };
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus the
    // sound.
    put32(4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, kDeviceChannels);
    put32(24, kDeviceRate);
    put32(28, kDeviceRate * kDeviceChannels * kDeviceBits / 8);
    put16(32, kDeviceChannels * kDeviceBits / 8);
    put16(34, kDeviceBits);
    std::memcpy(p + 36, "data", 4);
    put32(40, dataBytes);
    return header;
}

// Gives the finished file the sizes its header could not know when it was written.
void CompleteWavFile(const QString& path)
{
    QFile file(path);
    // ReadWrite keeps the content and starts at position 0, so the write at the end replaces just
    // the 44 header bytes and leaves the sound alone.
    if (path.isEmpty() || !file.exists() || !file.open(QIODevice::ReadWrite))
        return;
    if (file.size() < kWavHeaderBytes) {
        // Nothing was recorded: the file still becomes a valid, empty WAV.
        file.resize(0);
        file.write(WavHeader(0));
        return;
    }
    // The size fields have 32 bits. The cap keeps 36 + data from wrapping round to a small number
    // when a file grows past 4 GB.
    const qint64 data = std::min<qint64>(file.size() - kWavHeaderBytes, UINT32_MAX - 36);
    file.write(WavHeader(static_cast<quint32>(data)));
}

} // namespace

CDeviceStream::CDeviceStream()
    : m_typeText(kDeviceTypeText)
{
    m_station = std::make_unique<CDeviceStation>();
    // ReadChannelInfo does nothing in this class, so the format is set here once.
    m_channelInfo.freq = kDeviceRate;
    m_channelInfo.chans = kDeviceChannels;
}

CDeviceStream::~CDeviceStream()
{
    // Here, not in the base: the recording callback calls this class's operations.
    if (IsRecording())
        StopRecording(true, false);
    // Frees a channel that an earlier stop without stop-input left open. After the stop above the
    // handle is already 0 and the call does nothing.
    FreeRecording();
}

QString CDeviceStream::GetChannelTypeText(bool)
{
    return m_typeText;
}

const char* CDeviceStream::GetTags(DWORD)
{
    return "";
}

bool CDeviceStream::PlayChannel(bool)
{
    return false;
}

void CDeviceStream::SetMute(bool) {}

DWORD CDeviceStream::GetData(void* buffer, DWORD length)
{
    return m_hRecord ? audio::ChannelGetData(m_hRecord, buffer, length) : 0;
}

bool CDeviceStream::Play(win::HWND, bool, bool, bool)
{
    return false;
}

void CDeviceStream::StopPlaying(bool) {}

void CDeviceStream::RunConnectThread(const QString&) {}

// An ID of "12,3" gives 12; one that does not begin with a digit gives 0.
int CDeviceStream::GetDeviceNumber()
{
    const QString id = GetStation().GetID();
    qsizetype digits = 0;
    while (digits < id.size() && id[digits].isDigit())
        ++digits;
    return id.left(digits).toInt();
}

bool CDeviceStream::StartRecording(bool notify)
{
    try {
        CStation& station = GetStation();
        const QString id = station.GetID();
        int device = 0;
        int input = 0;
        // "1, 2" means device 1, input 2. A part that is not a number counts as 0.
        if (const qsizetype comma = id.indexOf(u','); comma >= 0) {
            device = id.left(comma).trimmed().toInt();
            input = id.mid(comma + 1).trimmed().toInt();
        } else {
            device = id.trimmed().toInt();
            input = notify ? -2 : 0;
        }
        station.m_bitrate = kDeviceBitrate;
        // Has to be read before StartRecordDevice, as afterwards the handle no longer tells a
        // channel kept from an earlier recording from a new one.
        const bool opened = m_hRecord != 0;
        if (!StartRecordDevice(kDeviceRate, kDeviceChannels, audio::RECORD_PAUSE, device, input))
            return false;
        m_hChannel = m_hRecord;
        // Set before the base's start, so that no sound can reach the new file ahead of its
        // header. It is withdrawn below when an encoder or the WMA writer takes the sound.
        m_wavHeaderDue = true;
        const bool started = CStream::StartRecording(notify);
        m_recordsWav = started && m_recordBuffer.IsFileOpen() && !m_encodedFile && m_wmaEncoder == 0;
        if (!m_recordsWav)
            m_wavHeaderDue = false;
        if (started) {
            audio::ChannelPlay(m_hRecord, false);
            return true;
        }
        // A channel this start opened is not left behind, paused, with nothing to record into.
        if (!opened)
            FreeRecording();
        return false;
    } catch (...) {
        ReportError(StreamText(L_MESS_INTERNAL_ERROR), true);
        return false;
    }
}

CSong CDeviceStream::StopRecording(bool stopInput, bool notify)
{
    // Name and kind are copied first, so the header is completed for this recording's file
    // whatever the base's stop does to the members.
    const QString fileName = m_recordFileName;
    const bool wav = m_recordsWav;
    m_recordsWav = false;
    // A header still due means that no block was written. CompleteWavFile then gives the short
    // file its header.
    m_wavHeaderDue = false;
    CSong song = CStream::StopRecording(stopInput, notify);
    if (wav)
        CompleteWavFile(fileName);
    if (stopInput)
        FreeRecording();
    return song;
}

void CDeviceStream::FreeRecording()
{
    const DWORD record = m_hRecord;
    if (!record)
        return;
    // The handles are cleared before the channel is stopped, so GetData and IsActive already see
    // no channel while ChannelStop runs.
    m_hRecord = 0;
    m_hChannel = 0;
    // The DSP and effects died with the channel.
    m_hDsp = 0;
    m_hFx = 0;
    audio::ChannelStop(record);
}

bool CDeviceStream::OnRecordData(audio::HRECORD handle, const void* buffer, DWORD length)
{
    // The WMA writer takes the sound from the DSP; between recordings nothing is kept (a recording's file
    // begins with its header, not with what the ring held).
    if (m_wmaEncoder != 0 || (!m_encodedFile && !m_recordBuffer.IsFileOpen()))
        return true;
    // The exchange reads and clears the flag in one step, so just one block gets the header. A
    // first block of 4,000 bytes goes on as 4,044.
    if (m_wavHeaderDue.exchange(false)) {
        // One write, so that a failing disk fails header and sound alike.
        QByteArray first = WavHeader(0);
        first.append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
        return CStream::OnRecordData(handle, first.constData(), static_cast<DWORD>(first.size()));
    }
    return CStream::OnRecordData(handle, buffer, length);
}

QString CDeviceStream::GetRecordFileExtension(bool withDot)
{
    if (NeedsEncoder())
        return CStream::GetRecordFileExtension(withDot);
    return withDot ? QStringLiteral(".wav") : QStringLiteral("wav");
}
