/*
 * Carries one equaliser change to each open stream. Both ...OnAllStreams functions take the same
 * path: gather the streams from the installed source or the main panel, run the action on each,
 * then raise the shared touched flag. Only SetStreamsTouched can lower that flag again.
 */
#include "mainwindow/effects/equalizer_streams.h"

#include <utility>

#include "audio/stream.h"
#include "audio/streams.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"

namespace effects {
namespace {

// Built on first use, so a source can be set at any time, even during static initialisation.
OpenStreamSource& Source()
{
    static OpenStreamSource source;
    return source;
}

bool g_streamsTouched = false;

void CollectOpenStreams(CStreams& streams)
{
    if (Source()) {
        Source()(streams);
        return;
    }
    // Without an application or a main panel the list stays empty and no stream is called.
    CKvStreamerApp* app = GetKvStreamerApp();
    if (const CMainDlg* panel = app ? app->GetMainDlg() : nullptr)
        panel->GetStreams(streams);
}

template <typename Action> void ForEachOpenStream(Action action)
{
    CStreams streams; // does not own them
    CollectOpenStreams(streams);
    for (CStream* stream : streams)
        action(stream);
    // Raised even when no stream was open.
    g_streamsTouched = true;
}

} // namespace

OpenStreamSource SetOpenStreamSource(OpenStreamSource source)
{
    return std::exchange(Source(), std::move(source));
}

void UpdateEqualizerOnAllStreams(int band, int gain)
{
    ForEachOpenStream([&](CStream* stream) { stream->UpdateEqualizer(band, gain); });
}

void EnableEqualizerOnAllStreams(const CStreamEqualizer::CGains* gains)
{
    ForEachOpenStream([&](CStream* stream) { stream->EnableEqualizer(gains); });
}

bool AreStreamsTouched()
{
    return g_streamsTouched;
}

void SetStreamsTouched(bool touched)
{
    g_streamsTouched = touched;
}

} // namespace effects
