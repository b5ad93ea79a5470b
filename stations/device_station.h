// A sound-card recording input shown as a station.
#pragma once

#include "stations/station.h"

class CDeviceStation : public CStation
{
public:
    CStation* Clone() const override { return new CDeviceStation(*this); }
    bool IsDeviceStation() const override { return true; }
};
