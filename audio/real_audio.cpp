/*
 * Joins a player control to its optional window and to the stream it currently serves. The
 * constructor makes the view, hooks the control's events and enters the player in a shared set;
 * from then on events drive the view's text and, while a stream is attached, its notices. Without
 * a view or a stream the matching half of an event is skipped. The set has no lock, so players
 * must be made, closed and destroyed on one thread.
 */
#include "audio/real_audio.h"

#include <set>

#include "audio/real_player_stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"

using namespace streams;

namespace {

CRealAudio::ViewFactory& Factory()
{
    static CRealAudio::ViewFactory factory;
    return factory;
}

// Every player open on the UI thread, for the program's end.
std::set<CRealAudio*>& OpenPlayers()
{
    static std::set<CRealAudio*> players;
    return players;
}

} // namespace

void CRealAudio::SetViewFactory(ViewFactory factory)
{
    Factory() = std::move(factory);
}

int CRealAudio::GetOpenCount()
{
    return static_cast<int>(OpenPlayers().size());
}

CRealAudio::CRealAudio(win::HWND parent)
    : m_control(std::make_unique<CStandInPlayer>())
{
    if (Factory())
        m_view = Factory()(parent);
    // The sink captures this, so it must be taken off the control before the player goes; Close
    // does that.
    m_control->SetEventSink([this](const CPlayerEvent& event) { OnPlayerEvent(event); });
    OpenPlayers().insert(this);
    ShowState(CStandInPlayer::kStopped);
}

CRealAudio::~CRealAudio()
{
    OpenPlayers().erase(this);
    Close();
}

void CRealAudio::Show(bool show)
{
    if (m_view)
        m_view->ShowView(show);
}

// The sink goes first, so nothing that Stop raises reaches the player. The control itself is kept,
// which lets the destructor call Close again after an earlier one.
void CRealAudio::Close()
{
    m_control->SetEventSink({});
    m_control->Stop();
    m_stream = nullptr;
    m_view.reset();
}

void CRealAudio::ShowState(int state)
{
    if (!m_view)
        return;
    const QString& key = state == CStandInPlayer::kPlaying ? L_STATUS_PLAYING
        : state == CStandInPlayer::kContacting             ? L_STATUS_CONNECTING
                                                           : L_STATUS_STOPPED;
    m_view->SetStateText(StreamText(key));
}

void CRealAudio::OnPlayerEvent(const CPlayerEvent& event)
{
    switch (event.id) {
    case PlayerDispatch::kEventStatusText:
        if (m_stream)
            m_stream->SendInfoText(2, event.text);
        break;
    case PlayerDispatch::kEventStateChange:
        ShowState(event.newState);
        if (!m_stream || event.newState != CStandInPlayer::kPlaying)
            break;
        // Whole division: a bandwidth of 131072 gives 128, and 1000 gives 0.
        m_stream->SetStationBitrate(m_control->GetBandwidth() / 1024);
        m_stream->PostToOwnerEx(StreamMsg::UM_REFRESH_NOW_PLAYING, 1, 0);
        // The flag lasts as long as the player, so pausing, stopping or changing the source does
        // not announce the type again.
        if (!m_typeAnnounced) {
            m_typeAnnounced = true;
            m_stream->PostToOwner(StreamMsg::UM_STREAM_TYPE, 0);
        }
        break;
    case PlayerDispatch::kEventTitle:
        if (m_view)
            m_view->SetTitleText(event.text);
        if (!m_stream)
            break;
        m_stream->SetTitle(event.text);
        m_stream->PostToOwnerEx(StreamMsg::UM_REFRESH_NOW_PLAYING, 1, 0);
        break;
    case PlayerDispatch::kEventError:
        if (m_stream && !m_stream->IsConnecting())
            m_stream->ReportError(StreamText(L_MESS_REAL_PLAYER) + u'\n' + event.text, true);
        break;
    default: break;
    }
}

void CloseRealPlayerWindow()
{
    // Close leaves a player in the set; only its destructor takes it out.
    const std::set<CRealAudio*> open = OpenPlayers();
    for (CRealAudio* player : open)
        player->Close();
}
