// Whether a song (its artist and title) is on the recording wish list or the exclude list. Every new title of
// every stream is checked here on the UI thread, so a check must stay cheap whatever the lists hold.
//
// An entry matches when its artist test and its title test both succeed; the first matching entry in list order
// decides (a first 'A' wish hides a later 'R' one for the same song). The tests, by the entry's compare mode:
//   exact            the text equals the pattern, case counting (only ever asked for by the wish list dialogs);
//   none or 'C'      the text contains the pattern, ignoring case;
//   'H'              the text holds at least one of the pattern's characters (case counting);
//   'Y'              the text equals the pattern, ignoring case;
//   'X'              the pattern is a regular expression of the older dialect below, ignoring case, found anywhere
//                    in the text;
//   any other letter never matches.
// An empty pattern accepts any text: a wish for a title alone matches that title by every artist, a wish for an
// artist alone every title of the artist. An entry with both patterns empty would take every song of every
// station; it never matches (the dialogs refuse to make one, but a table may hold one).
//
// The regular expressions are the user's own (typed or imported): each is translated to a QRegularExpression once
// and kept, and each match is bounded in the work it may do, so a runaway pattern answers "no match" instead of
// stalling the program. A pattern that cannot be translated is reported once and never matches.
//
// The older dialect: "." any character; "[...]" and "[^...]" classes with ranges; "(...)" grouping; "{...}" a
// numbered group, "\0" to "\9" the text a group matched; "|" alternatives; "*", "+", "?" and their lazy forms
// "*?", "+?", "??"; "!" not followed by the next item; "^" at the very start, "$" at the very end; "\" takes the
// next character as it is, except for the abbreviations \a alphanumeric, \b blank or tab, \c letter, \d digit,
// \h hexadecimal digit, \n line break, \q quoted text, \w word of letters, \z number.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "stations/recording_wish.h"

// An entry's patterns and letters as the matching reads them.
struct CWishPatterns
{
    QString artist; // without the option block
    QString title;
    QChar action;      // 'A', 'R', 'V' or null
    QChar compareMode; // 'C', 'H', 'Y', 'X' or null
};

// The most groups and "!" one pattern may hold inside each other: the regular-expression engine refuses more than
// 250 brackets inside each other, and each level of ours may add one of its own around an abbreviation.
constexpr int kMaxWishNesting = 200;

// The older dialect as a QRegularExpression pattern (without options); nothing, with the reason in `error`, for a
// pattern that does not parse.
std::optional<QString> TranslateWishRegExp(const QString& pattern, QString* error = nullptr);

class CWishMatcher
{
public:
    // How much backtracking one match may do before it gives up as "no match".
    static constexpr int kMatchLimit = 100000;

    using CInvalidPatternHandler = std::function<void(const QString& pattern, const QString& reason)>;
    // Told once per pattern that cannot be used.
    void SetInvalidPatternHandler(CInvalidPatternHandler handler) { m_invalidPattern = std::move(handler); }

    static CWishPatterns PatternsOf(const CRecordingWish& entry);

    bool Matches(const CRecordingWish& entry, const QString& artist, const QString& title, bool exact);

    // The first entry of a list of owned entries (CBaseWishList) that matches; null when none does.
    template <class List>
    auto FindMatch(const List& list, const QString& artist, const QString& title, bool exact)
        -> decltype(list.front().get())
    {
        for (const auto& entry : list) {
            if (entry && Matches(*entry, artist, title, exact))
                return entry.get();
        }
        return nullptr;
    }

    // What an entry's action letter asks for: recording (none, 'R', 'V'), making the station current ('A', 'V').
    static bool IsRecordAction(QChar action);
    static bool IsActivateAction(QChar action);

    // The compiled form of a pattern of the older dialect; null when it does not parse (reported once).
    const QRegularExpression* Compile(const QString& pattern);

private:
    bool TestText(const QString& pattern, QChar mode, const QString& text, bool exact);

    // Every pattern met so far, usable or not.
    QHash<QString, std::shared_ptr<const QRegularExpression>> m_compiled;
    CInvalidPatternHandler m_invalidPattern;
};
