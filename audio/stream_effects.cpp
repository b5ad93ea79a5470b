// The stream's side of its sound effects: the ten-band equaliser and the visualisation plug-in.
#include "audio/stream.h"
#include "audio/vis_plugin.h"

bool CStream::EnableEqualizer(const CStreamEqualizer::CGains* gains)
{
    const audio::DWORD channel = GetHandle();
    if (channel == 0)
        return false;
    if (!gains) {
        m_equalizer.Disable(channel);
        return true;
    }
    if (!IsActive())
        return false;
    return m_equalizer.Enable(channel, *gains);
}

bool CStream::UpdateEqualizer(int band, int gain)
{
    if (!IsActive())
        return false;
    return m_equalizer.Update(GetHandle(), band, gain);
}

bool CStream::IsEqualizerOn()
{
    return m_equalizer.IsOn() && m_equalizer.GetChannel() == GetHandle();
}

void CStream::DetachDspPlugin(const IDspPlugin* plugin)
{
    IDspPlugin* expected = const_cast<IDspPlugin*>(plugin);
    if (!plugin || !m_dspPlugin.compare_exchange_strong(expected, nullptr))
        return;
    // The mixer thread may be inside the plug-in right now: putting the callback on anew waits for it to leave.
    if (GetDspHandle())
        InstallDsp();
}

void CStream::RenderVisPlugin()
{
    if (m_visPlugin && GetHandle() != 0)
        m_visPlugin->Render(GetHandle());
}

void CStream::QuitVisPlugin()
{
    if (m_visPlugin)
        m_visPlugin->Quit();
}
