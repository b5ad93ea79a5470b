/*
 * Frees owned streams through one path, shared by destruction and explicit emptying.
 */
#include "audio/streams.h"

#include "audio/stream.h"

CStreams::~CStreams()
{
    RemoveAllStreams();
}

void CStreams::RemoveAllStreams()
{
    if (m_ownsStreams) {
        for (CStream* stream : *this)
            delete stream;
    }
    // Without this, a second call would delete the same streams again.
    clear();
}
