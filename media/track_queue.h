// The track-processing queue as the streams use it: a finished song is handed over (a copy) to have its tags
// written into its recording and, when asked, to be submitted to Last.fm.
//
// The queue itself (its thread, the tag writing, the submission) is a subsystem of its own that installs itself
// here. Until one is installed, PushTrack takes no song: it answers false and the log says that the song was
// neither tagged nor scrobbled, so nothing looks done that was not.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

class CSong;

class ITrackQueue
{
public:
    virtual ~ITrackQueue() = default;
    // Takes a copy of the song; `owner` is told (by the queue's own messages) when it has been processed.
    virtual bool PushTrack(const CSong& song, win::HWND owner) = 0;
};

// Installs the queue (null: none) and answers the previous one.
std::shared_ptr<ITrackQueue> SetTrackQueue(std::shared_ptr<ITrackQueue> queue);
// Hands the song to the installed queue; false when none is installed or it refused the song.
bool PushTrack(const CSong& song, win::HWND owner);
