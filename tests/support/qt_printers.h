// Readable test output for Qt texts: a failed comparison of a QString or a QStringList prints the texts, not the
// bytes of their characters.
#pragma once

#include <ostream>

#include <QtCore/QString>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
