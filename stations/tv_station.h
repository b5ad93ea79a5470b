// A row of the TV database: a station whose URL may be a web site rather than a stream.
#pragma once

#include "stations/station.h"

class CTVStation : public CStation
{
public:
    CTVStation() = default;
    CTVStation(const CTVStation& other) = default;
    CTVStation& operator=(const CTVStation& other) = default;

    CStation* Clone() const override { return new CTVStation(*this); }
    bool IsTVStation() const override { return true; }

    int m_externalWebsite = 0;
};
