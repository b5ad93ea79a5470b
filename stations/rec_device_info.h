// One sound-card recording device as the audio layer reports it.
#pragma once

#include <QtCore/QString>

class CRecDeviceInfo
{
public:
    // Takes over the name, driver and flags of a device the audio layer reported (its texts are UTF-8 already);
    // the index is the caller's.
    void SetFromDeviceInfo(const char* name, const char* driver, quint32 flags);

    int m_index = 0;
    QString m_name;
    QString m_driver;
    quint32 m_flags = 0;
};
