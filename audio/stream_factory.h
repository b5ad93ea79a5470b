// A station becomes the stream object that plays it: the kind of stream for the station, its owner window and
// station, and the addresses to try, with playlist files fetched on the way.
//
// Kinds are told apart by CStream::GetTypeId only. A sound-card station becomes a CDeviceStream, a station on the
// Live365 web site a CLive365Stream (its station handle and VIP form taken from the address); a RealMedia
// station (an "rtsp://" address, a ".ram" list or a ".rm" file) a CRealPlayerStream, whose player opens the
// address itself. Device and RealMedia stations get no address processing.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

class CStation;
class CStream;

// Null when the station has no address at all, or its playlist could not be fetched or names nothing; both are
// reported (a box with `showErrors`), the latter also to the owner as a failed play (UM_PLAY_RESULT).
std::unique_ptr<CStream> MakeStream(win::HWND owner, const CStation* station, bool showErrors);
