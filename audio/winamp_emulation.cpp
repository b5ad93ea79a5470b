#include "audio/winamp_emulation.h"

#include <algorithm>
#include <cstring>

#include "audio/global_stream_volume.h"
#include "audio/stream.h"
#include "stations/station.h"
#include "platform/winamp/winamp_plugin_abi.h"

namespace {

std::mutex g_openLock;
CWinampEmulation* g_open = nullptr; // the one emulation whose window exists

// Copies `text` as UTF-8 with its terminator when it fits; answers its length then, else 0.
std::intptr_t CopyWhole(const QString& text, char* buffer, std::intptr_t size)
{
    const QByteArray bytes = text.toUtf8();
    if (!buffer || size <= 0 || bytes.size() + 1 > size)
        return 0;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()) + 1);
    return bytes.size();
}

// Copies as much of `text` as fits (whole characters), always terminated; answers the full length.
std::intptr_t CopyCut(const QString& text, char* buffer, std::intptr_t size)
{
    if (!buffer || size <= 0)
        return 0;
    QByteArray bytes = text.toUtf8();
    const qsizetype full = bytes.size();
    qsizetype keep = std::min<qsizetype>(full, size - 1);
    while (keep > 0 && keep < full && (quint8(bytes[keep]) & 0xC0) == 0x80)
        --keep; // never half a character
    std::memcpy(buffer, bytes.constData(), size_t(keep));
    buffer[keep] = '\0';
    return full;
}

} // namespace

// The hidden window itself: requests sent to it on its own thread are answered like the others.
class CWinampEmulation::CWindow : public win::CMessageTarget
{
public:
    explicit CWindow(CWinampEmulation& owner)
        : m_owner(owner)
    {
    }
    ~CWindow() override { DestroyTarget(); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        return win::LRESULT(m_owner.Answer(msg.message, std::uintptr_t(msg.wParam), std::intptr_t(msg.lParam)));
    }

private:
    CWinampEmulation& m_owner;
};

CWinampEmulation::CWinampEmulation() = default;

CWinampEmulation::~CWinampEmulation()
{
    Destroy();
}

bool CWinampEmulation::Create()
{
    std::lock_guard open(g_openLock);
    if (m_window)
        return true;
    if (g_open) // there is never more than one
        return false;
    m_window = std::make_unique<CWindow>(*this);
    g_open = this;
    return true;
}

void CWinampEmulation::Destroy()
{
    std::lock_guard open(g_openLock);
    if (g_open == this)
        g_open = nullptr;
    m_window.reset();
}

bool CWinampEmulation::IsOpen() const
{
    std::lock_guard open(g_openLock);
    return m_window != nullptr;
}

win::HWND CWinampEmulation::GetWindow() const
{
    std::lock_guard open(g_openLock);
    return m_window ? m_window->GetSafeHwnd() : nullptr;
}

QString CWinampEmulation::GetWindowTitle() const
{
    std::lock_guard lock(m_lock);
    return m_windowTitle;
}

void CWinampEmulation::SetPanelLink(const CWinampPanelLink& link)
{
    std::lock_guard lock(m_lock);
    m_link = link;
}

void CWinampEmulation::SetSnapshot(const CWinampSnapshot& snapshot)
{
    std::lock_guard lock(m_lock);
    m_snapshot = snapshot;
    m_windowTitle = TitleText(snapshot);
}

CWinampSnapshot CWinampEmulation::GetSnapshot() const
{
    std::lock_guard lock(m_lock);
    return m_snapshot;
}

QString CWinampEmulation::TitleText(const CWinampSnapshot& snapshot)
{
    if (!snapshot.hasSong)
        return {};
    return QStringLiteral("1. ") + snapshot.artist + QStringLiteral(" - ") + snapshot.title + QStringLiteral(" - ") +
        snapshot.title;
}

int CWinampEmulation::UpdateTitle(CStream* stream, char* buffer, int size)
{
    CWinampSnapshot snapshot;
    snapshot.volumePercent = GetGlobalStreamVolume();
    if (stream) {
        snapshot.playState = stream->IsPausedNow() ? 3 : stream->GetHandle() != 0 ? 1 : 0;
        const CSong& song = stream->GetCurrentSong();
        snapshot.hasSong = !song.GetArtist().isEmpty() || !song.GetTitle().isEmpty();
        snapshot.artist = song.GetArtist();
        snapshot.title = song.GetTitle();
        snapshot.file = song.GetFilePath();
        // A local file has an album of its own; a station's name stands in for one.
        const bool localFile = !stream->HasNoStation() && !stream->GetStation().GetURL().contains(u"://");
        snapshot.album = localFile ? song.GetAlbum() : stream->GetStreamName();
    }
    SetSnapshot(snapshot);
    if (!IsOpen() || !buffer)
        return 0;
    return int(CopyWhole(TitleText(snapshot), buffer, size));
}

void CWinampEmulation::Post(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const
{
    win::HWND panel;
    {
        std::lock_guard lock(m_lock);
        panel = m_link.panel;
    }
    if (panel && message)
        win::PostMessage(panel, message, wParam, lParam);
}

std::intptr_t CWinampEmulation::Answer(win::UINT message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case KV_WM_GETTEXT: return OnGetText(wParam, reinterpret_cast<char*>(lParam));
    case KV_WM_COMMAND: return OnCommand(wParam);
    case KV_WM_USER: return OnUserMessage(wParam, lParam);
    default: return 0;
    }
}

std::intptr_t CWinampEmulation::SendToWindow(void* window, unsigned message, std::uintptr_t wParam,
                                             std::intptr_t lParam)
{
    std::lock_guard open(g_openLock); // the emulation cannot close while it answers
    if (!g_open || !g_open->m_window || g_open->m_window->GetSafeHwnd() != window)
        return 0;
    return g_open->Answer(message, wParam, lParam);
}

std::intptr_t CWinampEmulation::OnUserMessage(std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (lParam) {
    case KV_IPC_GETVERSION: return kVersion;
    case KV_IPC_ISPLAYING: return GetPlayState();
    case KV_IPC_GETOUTPUTTIME: return GetOutputTime();
    case KV_IPC_SETVOLUME: return OnSetVolume(std::intptr_t(wParam));
    case KV_IPC_GETPLAYLISTFILE: return GetPlaylistFile(wParam);
    case KV_IPC_GETPLAYLISTTITLE: return GetPlaylistTitle(wParam);
    case KV_IPC_GET_EXTENDED_FILE_INFO: return GetExtendedFileInfo(wParam);
    default: return 0;
    }
}

std::intptr_t CWinampEmulation::OnCommand(std::uintptr_t wParam)
{
    CWinampPanelLink link;
    {
        std::lock_guard lock(m_lock);
        link = m_link;
    }
    switch (int(wParam & 0xFFFF)) {
    case KV_BUTTON_PREVIOUS: Post(link.nextStreamMessage, 1, 0); break;
    case KV_BUTTON_PLAY:
    case KV_BUTTON_PAUSE: Post(win::WM_COMMAND, win::WPARAM(link.playCommand), 0); break;
    case KV_BUTTON_STOP: Post(win::WM_COMMAND, win::WPARAM(link.stopCommand), 0); break;
    case KV_BUTTON_NEXT: Post(link.nextStreamMessage, 0, 0); break;
    default: break;
    }
    return 0;
}

std::intptr_t CWinampEmulation::OnGetText(std::uintptr_t size, char* buffer)
{
    if (!buffer)
        return 0;
    return CopyWhole(TitleText(GetSnapshot()), buffer, std::intptr_t(size));
}

std::intptr_t CWinampEmulation::OnSetVolume(std::intptr_t value)
{
    if (int(value) == kReadVolume)
        return std::intptr_t(GetSnapshot().volumePercent * 2.5);
    // Winamp's scale is 0..255: 255 is full volume, not more.
    const int percent = std::clamp(int(double(std::clamp<std::intptr_t>(value, 0, 255)) / 2.5), 0, 100);
    std::lock_guard lock(m_lock);
    const win::HWND panel = m_link.panel;
    const win::UINT message = m_link.setVolumeMessage;
    if (panel && message)
        win::PostMessage(panel, message, win::WPARAM(percent), 1);
    return 0;
}

int CWinampEmulation::GetPlayState() const
{
    return GetSnapshot().playState;
}

std::intptr_t CWinampEmulation::GetPlaylistFile(std::uintptr_t request)
{
    auto* text = reinterpret_cast<KvTextRequest*>(request);
    if (!text)
        return 0;
    const CWinampSnapshot snapshot = GetSnapshot();
    return CopyCut(snapshot.hasSong ? snapshot.file : QString(), text->buffer, text->size);
}

std::intptr_t CWinampEmulation::GetPlaylistTitle(std::uintptr_t request)
{
    auto* text = reinterpret_cast<KvTextRequest*>(request);
    if (!text)
        return 0;
    return CopyCut(TitleText(GetSnapshot()), text->buffer, text->size);
}

std::intptr_t CWinampEmulation::GetExtendedFileInfo(std::uintptr_t request)
{
    auto* info = reinterpret_cast<KvExtendedFileInfo*>(request);
    const CWinampSnapshot snapshot = GetSnapshot();
    if (!info || !snapshot.hasSong || !info->metadata)
        return 0;
    const QString field = QString::fromUtf8(info->metadata);
    QString answer;
    if (field.compare(QLatin1String("ARTIST"), Qt::CaseInsensitive) == 0)
        answer = snapshot.artist;
    else if (field.compare(QLatin1String("ALBUM"), Qt::CaseInsensitive) == 0)
        answer = snapshot.album;
    else if (field.compare(QLatin1String("TITLE"), Qt::CaseInsensitive) == 0)
        answer = snapshot.title;
    else
        return 0;
    CopyCut(answer, info->ret, info->retlen);
    return 0;
}
