// Words for a POSIX shell: quoting one word so that /bin/sh passes it on byte for byte, and splitting a line of
// such words back. Quoting always uses single quotes ("'" itself becomes '\''), so blanks, double quotes, "$",
// backticks, ";" and "\" mean nothing to the shell.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace scheduler {

QString ShellQuote(const QString& word);
QString ShellQuoteWords(const QStringList& words);

// The words of a command line as /bin/sh would split them: blanks and tabs separate, single quotes keep
// everything, double quotes keep everything but "\" before one of $ ` " \, and "\" outside quotes keeps the next
// character. No expansion is made. False when a quote is left open.
bool SplitShellWords(const QString& line, QStringList& words);

} // namespace scheduler
