// CStream: which writer a recording uses (the bytes as they arrive, an encoder program, the WMA writer), starting
// the encoder programs, and the DSP callback with the fade of delayed splits.
#include <unistd.h>

#include <QtCore/QFile>

#include "audio/bass_error_text.h"
#include "audio/dsp_plugin.h"
#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/media_constants.h"
#include "recording/encoder_command.h"
#include "recording/recording_constants.h"
#include "stations/station.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

namespace {

void EncodeProc(audio::HENCODE /*handle*/, DWORD /*channel*/, const void* buffer, DWORD length, void* user)
{
    static_cast<CStream*>(user)->OnEncodedData(buffer, length);
}

bool IsWmaType(DWORD ctype)
{
    return ctype == audio::CTYPE_STREAM_WMA || ctype == audio::CTYPE_STREAM_WMA_MP3;
}

bool IsAacType(DWORD ctype)
{
    return ctype == audio::CTYPE_STREAM_AAC || ctype == audio::CTYPE_STREAM_MP4;
}

} // namespace

bool CStream::RecordsNatively() const
{
    if (m_station && m_station->GetEncoder())
        return false;
    const DWORD ctype = m_channelInfo.ctype;
    return (ctype == audio::CTYPE_STREAM_MP3 && m_encoder.IsStreamTypeExcluded(kEncoderMP3)) ||
        (IsWmaType(ctype) && m_encoder.IsStreamTypeExcluded(kEncoderWMA)) ||
        (IsAacType(ctype) && m_encoder.IsStreamTypeExcluded(kEncoderAAC)) ||
        (ctype == audio::CTYPE_STREAM_OGG && m_encoder.IsStreamTypeExcluded(kEncoderOGG)) ||
        StreamSettings().GetRecordNativeFormat() || (m_station && m_station->m_scrobble != 0);
}

bool CStream::NeedsEncoder() const
{
    const DWORD ctype = m_channelInfo.ctype;
    if (RecordsNatively())
        return ctype == audio::CTYPE_STREAM_OGG; // chained Ogg bitstreams are encoded again to be cut
    const int type = m_encoder.GetType();
    return !((ctype == audio::CTYPE_STREAM_OGG && type == kEncoderOGG) ||
             (ctype == audio::CTYPE_STREAM_MP3 && type == kEncoderMP3) || (IsWmaType(ctype) && type == kEncoderWMA));
}

int CStream::GetRecordingFormatCode() const
{
    const DWORD ctype = m_channelInfo.ctype;
    if (RecordsNatively()) {
        if (ctype == audio::CTYPE_STREAM_OGG)
            return media::kFormatOGG;
        if (ctype == audio::CTYPE_STREAM_MP3)
            return media::kFormatMP3;
        if (IsWmaType(ctype))
            return media::kFormatWMA;
        if (IsAacType(ctype))
            return media::kFormatAAC;
    }
    const QString& name = m_encoder.GetName();
    if (name == recording::kLameEncoderName)
        return media::kFormatMP3;
    if (name == recording::kWmaEncoderName)
        return media::kFormatWMA;
    if (name == recording::kOggEncoderName)
        return media::kFormatOGG;
    return media::kFormatOther;
}

bool CStream::StartEncoder(QString& fileName, const CEncoder& encoder)
{
    if (encoder.GetName() == recording::kWmaEncoderName && !RecordsNatively())
        return StartWmaEncoder(fileName, &encoder);
    // An Ogg station goes through the Ogg encoder only when it is recorded natively; otherwise the encoder the
    // settings name records it (another encoder's parameters mean nothing to the Ogg encoder).
    const bool oggNatively = m_channelInfo.ctype == audio::CTYPE_STREAM_OGG && RecordsNatively();
    if (encoder.GetName() != recording::kOggEncoderName && !oggNatively)
        return StartCommandLineEncoder(fileName, &encoder);
    return StartOggEncoder(fileName, RecordsNatively() ? nullptr : &encoder);
}

bool CStream::StartCommandLineEncoder(QString& fileName, const CEncoder* encoder)
{
    StreamLog(QStringLiteral("Starting Encoder for file %1").arg(fileName));
    const QString name = encoder ? encoder->GetName() : StreamSettings().GetDefaultEncoderName();
    const QString program = recording::FindEncoderProgram(name);
    if (program.isEmpty()) {
        ReportError(FormatPrintfText(StreamText(L_MESS_REC_FAILED), {recording::EncoderProgram(name)}), true);
        return false;
    }
    return StartEncoderProcess(
        fileName, recording::MakeCommandLineEncoderArguments(program, encoder ? encoder->GetDefParam() : QString()),
        kEncoderFlags);
}

bool CStream::StartOggEncoder(QString& fileName, const CEncoder* encoder)
{
    StreamLog(QStringLiteral("Starting Encoder for file %1").arg(fileName));
    const QString program = recording::FindEncoderProgram(recording::kOggEncoderName);
    if (program.isEmpty()) {
        ReportError(FormatPrintfText(StreamText(L_MESS_REC_FAILED), {recording::kOggProgram}), true);
        return false;
    }
    const int kbps = GetStation().m_bitrate;
    bool started = false;
    try {
        if (encoder) {
            started = StartEncoderProcess(fileName, recording::MakeOggEncoderArguments(program, encoder->GetDefParam()),
                                          kOggEncoderFlags);
        } else {
            const auto kbpsArg = static_cast<std::uint32_t>(std::max(kbps, 0));
            started = StartEncoderProcess(
                fileName, recording::MakeOggRawArguments(program, kbpsArg, m_channelInfo.freq, m_channelInfo.chans),
                kbpsArg != 0 ? kOggRawEncoderFlags : kOggEncoderFlags);
        }
    } catch (...) {
        // This path has always reported under its own key; the language files carry it.
        CloseWriters(std::nullopt); // nothing of the attempt stays open
        ReportError(StreamText(L_MESS_INTENRAL_ERROR), true);
        return false;
    }
    if (started)
        m_encoderBitrate = kbps;
    return started;
}

std::vector<float> CStream::BufferedSoundForEncoder()
{
    // The ring holds the station's bytes from the song's start: decoded, their sound up to what the channel
    // plays now begins the encoded file, as the ring's bytes begin a native one.
    std::vector<float> sound;
    const bool discard =
        StreamSettings().GetBufferQuickRecordOnly() && m_recordMode != kRecordModeCurrentSong && !IsTimeSplitActive();
    std::vector<char> bytes;
    const auto start = discard ? std::nullopt : m_recordBuffer.CopyBuffered(bytes);
    if (!start)
        return sound;
    const std::uint64_t startSound = SoundOfDownload(*start);
    const QWORD now = audio::ChannelGetPosition(GetHandle2(), audio::POS_BYTE);
    if (startSound == CStreamPlace::kUnknown || now == QWORD(-1) || now <= startSound ||
        !audio::DecodeMemory(bytes.data(), bytes.size(), sound)) {
        // A quick record is meant to hold the whole song: the person learns that its start is missing.
        ReportError(StreamText(L_MESS_REC_START_MISSING), m_recordMode == kRecordModeCurrentSong);
        sound.clear();
        return sound;
    }
    const std::size_t samples = static_cast<std::size_t>((now - startSound) / sizeof(float));
    if (sound.size() > samples)
        sound.resize(samples - samples % 2);
    return sound;
}

bool CStream::StartEncoderProcess(QString& fileName, const std::vector<std::string>& arguments, DWORD flags)
{
    const std::vector<float> lead = BufferedSoundForEncoder();
    // The file first, so that the encoder's first output has its place; the ring's bytes are the station's own
    // data and go into an encoded file only as their decoded sound.
    QString error;
    m_encodedFile = true;
    if (!m_recordBuffer.OpenFile(fileName, CRecordBuffer::EBuffered::Drop,
                                 StreamSettings().GetOverwriteRecordedTracks(), error)) {
        m_encodedFile = false;
        ReportError(FormatPrintfText(StreamText(L_MESS_REC_FAILED), {fileName}) + u'\n' + error, true);
        return false;
    }
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const DWORD handle = audio::EncodeStart(GetHandle2(), arguments, flags, &EncodeProc, this, &lead);
        if (handle) {
            m_encoderHandle = handle;
            const QWORD now = audio::ChannelGetPosition(GetHandle2(), audio::POS_BYTE);
            const QWORD leadBytes = lead.size() * sizeof(float);
            m_recordStartSound = now == QWORD(-1) || now < leadBytes ? now : now - leadBytes;
            return true;
        }
        ReportError(QStringLiteral("Error: %1\n%2")
                        .arg(GetBassErrorText(audio::ErrorGetCode()), QString::fromStdString(arguments.front())),
                    true);
        // One more try when asked; a start that failed twice gives up.
        if (attempt == 2 ||
            AskUser(QString(), StreamText(L_MESS_ENCODER_TRY_AGAIN), EQuestionButtons::YesNo) != kAnswerYes)
            break;
    }
    m_recordBuffer.CloseFile(true);
    m_encodedFile = false;
    QFile::remove(fileName); // the empty file made for the output
    return false;
}

bool CStream::StartWmaEncoder(QString& fileName, const CEncoder* encoder)
{
    if (!HasChannel())
        return false;
    const int requested = encoder && !encoder->GetDefParam().isEmpty() ? encoder->GetDefParam().toInt() : 0;
    const DWORD* rates = audio::WmaEncodeGetRates(m_channelInfo.freq, m_channelInfo.chans, 0);
    const DWORD rate = recording::ChooseWmaBitrate(GetStation().m_bitrate, requested, rates);
    EnableDsp();
    // The writer opens its file itself: the name is made unique, and the file made, here.
    QString error;
    const int fd = CRecordBuffer::CreateUniqueFile(fileName, StreamSettings().GetOverwriteRecordedTracks(), error);
    if (fd < 0) {
        ReportError(FormatPrintfText(StreamText(L_MESS_REC_FAILED), {fileName}) + u'\n' + error, true);
        return false;
    }
    ::close(fd);
    const DWORD handle = audio::WmaEncodeOpenFile(m_channelInfo.freq, m_channelInfo.chans, kWmaEncoderFlags, rate,
                                                  fileName.toUtf8().constData());
    if (!handle) {
        ReportError(GetBassErrorText(audio::ErrorGetCode()), true);
        QFile::remove(fileName);
        return false;
    }
    m_wmaEncoder = handle;
    m_encoderBitrate = static_cast<int>(rate);
    m_recordStartSound = audio::ChannelGetPosition(GetHandle(), audio::POS_BYTE);
    return true;
}

// ---- The DSP callback and its fade (mixer thread). ----

void CStream::OnDsp(audio::HDSP /*handle*/, DWORD /*channel*/, void* buffer, DWORD length)
{
    if (const DWORD wma = m_wmaEncoder; wma && length)
        audio::WmaEncodeWrite(wma, buffer, length); // the writer gets the sound before the plug-in and the fade
    auto* samples = static_cast<float*>(buffer);
    int mode = m_fadeMode;
    if (mode == 0) {
        IDspPlugin* plugin = m_dspPlugin;
        if (plugin && !m_dspMuted) {
            plugin->ModifySamples(samples, static_cast<int>(length / (2 * sizeof(float))),
                                  static_cast<int>(m_channelInfo.chans ? m_channelInfo.chans : 2),
                                  static_cast<int>(m_channelInfo.freq ? m_channelInfo.freq : 44100));
        }
        return;
    }
    double gain = m_fadeGain;
    double step = m_fadeStep;
    const DWORD count = length / sizeof(float);
    for (DWORD i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(samples[i] * gain);
        gain += step;
        if (gain <= 0.0 || gain >= 1.0) {
            if (mode == 2) {
                // A fade-out is followed by a fade-in of the same length.
                gain = 0.0;
                step = -step;
                mode = 1;
            } else {
                mode = 0;
                break;
            }
        }
    }
    m_fadeGain = gain;
    m_fadeStep = step;
    m_fadeMode = mode;
}

void CStream::StartFadeOut(int ms)
{
    StartFade(2, ms);
}

void CStream::StartFadeIn(int ms)
{
    StartFade(1, ms);
}

void CStream::StartFade(int mode, int ms)
{
    if (m_fadeMode != 0 || ms < kMinFadeMs)
        return;
    // One step per sample value: the gain covers 0 to 1 in the fade's whole seconds.
    const int seconds = ms / 1000;
    const double frequency = m_channelInfo.freq ? m_channelInfo.freq : 44100;
    const double channels = m_channelInfo.chans ? m_channelInfo.chans : 2;
    const double step = 1.0 / seconds / frequency / channels;
    m_fadeGain = mode == 2 ? 1.0 : 0.0;
    m_fadeStep = mode == 2 ? -step : step;
    m_fadeLength = ms;
    if (!GetDspHandle())
        InstallDsp();
    m_fadeMode = mode; // last: the callback reads the fields once it sees the mode
}

void CStream::SetDspPlugin(IDspPlugin* plugin, bool install)
{
    m_dspPlugin = plugin;
    if (!install)
        return;
    if (plugin)
        EnableDsp();
    else
        DisableDsp();
}
