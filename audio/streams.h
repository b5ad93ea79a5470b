// A list of stream pointers in insertion order, through which the main panel hands its open streams around. A
// list that owns its streams deletes them when it is emptied or destroyed; the temporary lists made to reach the
// open streams do not own them (the default). UI thread only.
#pragma once

#include <vector>

class CStream;

class CStreams : public std::vector<CStream*>
{
public:
    explicit CStreams(bool ownsStreams = false)
        : m_ownsStreams(ownsStreams)
    {
    }
    ~CStreams();
    CStreams(const CStreams&) = delete;
    CStreams& operator=(const CStreams&) = delete;

    bool OwnsStreams() const { return m_ownsStreams; }
    void SetOwnsStreams(bool owns) { m_ownsStreams = owns; }
    // Deletes the streams when the list owns them; empties the list either way.
    void RemoveAllStreams();

private:
    bool m_ownsStreams;
};
