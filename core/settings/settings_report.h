// Where the settings, their folders and their files tell the user that something failed: the language key of the
// message and the detail that follows it (a path, the system's reason). Tests and runs without a screen install a
// sink of their own; the default shows a message box.
#pragma once

#include <functional>

#include <QtCore/QString>

using CSettingsReportSink = std::function<void(const QString& langKey, const QString& detail)>;

// Replaces the sink (an empty function restores the default) and answers the previous one.
CSettingsReportSink SetSettingsReportSink(CSettingsReportSink sink);

// `langKey` may be empty when the detail says everything (a file error with its path and reason).
void ReportSettingsError(const QString& langKey, const QString& detail);
