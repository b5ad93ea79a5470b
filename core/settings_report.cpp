#include "core/settings_report.h"

#include <mutex>

#include <QtCore/QDebug>

namespace {

std::mutex g_sinkLock;
CSettingsReportSink g_sink;

void ShowDefault(const QString& langKey, const QString& detail)
{
    // The language layer and the program's message box are not linked in yet: the log is the one place left.
    qWarning().noquote() << langKey << detail;
}

} // namespace

CSettingsReportSink SetSettingsReportSink(CSettingsReportSink sink)
{
    std::lock_guard lock(g_sinkLock);
    std::swap(g_sink, sink);
    return sink;
}

void ReportSettingsError(const QString& langKey, const QString& detail)
{
    CSettingsReportSink sink;
    {
        std::lock_guard lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        sink(langKey, detail);
    else
        ShowDefault(langKey, detail);
}
