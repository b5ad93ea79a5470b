/*
 * Copies one device report into the object; null texts become empty strings.
 */
#include "stations/rec_device_info.h"

void CRecDeviceInfo::SetFromDeviceInfo(const char* name, const char* driver, quint32 flags)
{
    m_name = QString::fromUtf8(name ? name : "");
    m_driver = QString::fromUtf8(driver ? driver : "");
    m_flags = flags;
}
