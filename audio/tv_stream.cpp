#include "audio/tv_stream.h"

#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "stations/tv_station.h"

using namespace streams;

CTVStream::CTVStream()
    : m_typeText(QStringLiteral("TV Stream"))
    , m_modeText(QStringLiteral("Mono"))
{
    m_station = std::make_unique<CTVStation>();
}

CTVStream::~CTVStream() = default;

bool CTVStream::IsPlaying()
{
    return m_controller && m_controller->IsTvPlaying();
}

bool CTVStream::IsMuted()
{
    return m_controller && m_controller->IsTvHidden();
}

const char* CTVStream::GetTags(audio::DWORD)
{
    return "";
}

void CTVStream::SetMute(bool on)
{
    if (!m_controller)
        return;
    if (on)
        m_controller->HideTvProgram();
    else
        m_controller->ShowTvProgram();
}

QString CTVStream::GetStatusText()
{
    m_statusText = StreamText(IsPlaying() ? L_STATUS_PLAYING : L_STATUS_STOPPED);
    return m_statusText;
}

void CTVStream::StopPlaying(bool)
{
    if (m_controller)
        m_controller->StopTvProgram();
    m_controller = nullptr;
    GetStation().m_statusFlags = 0;
}
