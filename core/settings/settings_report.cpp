/*
 * Passes each reported error to the installed sink, or to a message box when there is none; one
 * lock guards the sink between threads.
 */
#include "core/settings/settings_report.h"

#include <mutex>

#include "core/lang/lang_manager.h"
#include "core/system/message_box.h"

namespace {

std::mutex g_sinkLock;
CSettingsReportSink g_sink;

void ShowDefault(const QString& langKey, const QString& detail)
{
    QString text = langKey.isEmpty() ? QString() : GetLangManager().GetString(langKey);
    if (text.isEmpty())
        text = detail;
    else if (!detail.isEmpty())
        text += u'\n' + detail;
    ShowTopMostMessageBox(text, EMessageBoxIcon::Error);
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
    // Copied under the lock but called outside it, so that a sink may itself report an error or
    // replace the sink without deadlock.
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
