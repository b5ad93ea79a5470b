// The process's time zone set for one test and put back as it was when the test ends.
#pragma once

#include <ctime>

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

class CTimeZoneForTest
{
public:
    explicit CTimeZoneForTest(const char* zone)
        : m_zone(qgetenv("TZ"))
        , m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~CTimeZoneForTest()
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    CTimeZoneForTest(const CTimeZoneForTest&) = delete;
    CTimeZoneForTest& operator=(const CTimeZoneForTest&) = delete;

private:
    QByteArray m_zone;
    bool m_hadZone;
};
