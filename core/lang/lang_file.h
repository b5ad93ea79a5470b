// Reads the text of one language file into its tables. A reader starts with no parser state, so one file's
// unclosed section or last entry never reaches into the next file.
#pragma once

#include <map>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct CLangTexts
{
    QHash<QString, QString> strings;
    QHash<QString, QString> prompts;
    QHash<QString, QString> popupCaptions;
    std::map<QString, QString> countries; // by key; a later file adds to and overwrites these
    std::map<QString, QString> regions;
};

class CLangFile
{
public:
    // A UTF-8 (or UTF-16) byte-order mark, or a first line "Encoding ... UTF-8" (any case), means Unicode; else
    // valid UTF-8 with non-ASCII bytes is UTF-8, and anything else "ANSI" (Windows-1252). A zero character ends
    // the text.
    static QString DecodeText(const QByteArray& bytes);

    // Adds the entries of `text` to `texts`. In checking mode unparsable lines and duplicate keys are recorded.
    void Parse(const QString& text, bool checking, CLangTexts& texts);

    // "Error Line %d\n%s" for each unparsable line (lines counted from 0, ignored lines included).
    const QStringList& GetLineErrors() const { return m_lineErrors; }
    // The lines that are neither entries, comments nor section marks, counted in every mode.
    int GetBadLineCount() const { return m_badLines; }
    // "Duplicate ID: %s\n" for each key met a second time.
    const QString& GetDuplicateReport() const { return m_duplicates; }

private:
    bool ParseEntry(const QString& line, bool checking, CLangTexts& texts);
    // Stores the entry in hand in the tables its lines went to.
    void StorePending(CLangTexts& texts);

    // The entry in hand: its key, its text so far as read (escapes not yet expanded), and for each table the length
    // of that text when a line of the entry last went there (-1: none did). A text continued over many lines is
    // stored once, when the next entry begins or the text ends; storing it at every line would copy it again and
    // again and make loading quadratic in its length.
    struct CPendingLengths
    {
        qsizetype strings = -1;
        qsizetype countries = -1;
        qsizetype regions = -1;
    };
    QString m_previousKey;
    QString m_previousText;
    CPendingLengths m_pending;
    bool m_inCountries = false;
    bool m_inRegions = false;
    QStringList m_lineErrors;
    int m_badLines = 0;
    QString m_duplicates;
};
