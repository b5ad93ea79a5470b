// What the settings tests share: the folders of the test's HOME and a sink that collects what the settings would
// have told the user.
#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/settings/settings_report.h"
#include "tests/support/temp_home.h"

namespace kvtest {

inline QString DataFolder()
{
    return CurrentHome() + "/.local/share/WexlaRadio/";
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Collects the reports for the life of the object: "KEY|detail" each.
class CReports
{
public:
    CReports()
    {
        m_previous = SetSettingsReportSink(
            [this](const QString& key, const QString& detail) { m_lines.append(key + u'|' + detail); });
    }
    ~CReports() { SetSettingsReportSink(m_previous); }

    bool Has(const QString& key) const
    {
        for (const QString& line : m_lines) {
            if (line.startsWith(key + u'|'))
                return true;
        }
        return false;
    }

    QStringList m_lines;

private:
    CSettingsReportSink m_previous;
};

} // namespace kvtest
