// Texts with printf-style markers filled in, for the language file's texts ("Connecting to %s...") whose markers
// the translators keep: each of %s, %d, %i, %u, %ld, %lu and %ls takes the next value in order, "%%" is a percent
// sign, and a marker without a value is left out.
#pragma once

#include <initializer_list>

#include <QtCore/QString>

QString FormatPrintfText(const QString& format, std::initializer_list<QString> values);
