// A date and time written with the "%" codes people type for the recording date format (%d, %m, %Y, %H, %M...;
// "%#d" drops a leading zero). Our own formatter: an unknown code or a "%" at the end is shown as typed, so no
// typed text ever reaches the C library's formatter. Names of days and months come from the user's locale.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

QString FormatOleDateTime(const QDateTime& time, const QString& format);
