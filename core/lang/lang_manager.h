// The texts of the current language. No visible text is compiled into the program: captions, labels, menu items,
// status texts and messages are named by language keys and looked up here; the manager also keeps the country and
// region names of the station directory and lists the language files for the language menu.
//
// Language file (".lng"): UTF-8 with a byte-order mark, or text whose first line begins with "Encoding" and names
// "UTF-8", or older "ANSI" files (Windows-1252). One line an entry: KEY|Text, optionally |Prompt. A run of line
// ends counts as one; lines beginning with ';' or '>' are ignored; a line beginning with '|' continues the previous
// text; a POPUP|Caption line captions the menu popup whose first command's entry follows it; entries between
// L_START_COUNTRIES and L_END_COUNTRIES (L_START_REGIONS and L_END_REGIONS) are country (region) names. In texts
// outside those sections "\n" and "\t" stand for a line feed and a tab.
//
// Lookups may come from any thread; a load builds a new table and swaps it in whole.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/lang/lang_file.h"
#include "platform/win/win_types.h"

// The language file every installation has; settings fall back to it.
constexpr char kEnglishLanguageFile[] = "english.lng";

class CLangManager
{
public:
    CLangManager();
    virtual ~CLangManager();

    CLangManager(const CLangManager&) = delete;
    CLangManager& operator=(const CLangManager&) = delete;

    // Loads a language file (".lng" is appended when the name lacks it). Checking mode, which reports unparsable
    // lines and duplicate keys in message boxes, is on while Ctrl is held. Answers the number of texts, 0 when the
    // file cannot be read; the texts loaded before stay in use then (the shipped English ones when there were
    // none). Each key the file lacks takes its text from the shipped english.lng; a file that is damaged (a zero
    // byte, lines that are no entries, or less than half of the texts) is named to the person once a run.
    int Load(const QString& fileName);
    int Load(const QString& fileName, bool checking);

    // Missing keys give an empty text; with `colon` a ':' is appended (to an empty text too).
    QString GetString(const QString& key, bool colon = false) const;
    bool HasString(const QString& key) const;
    QString GetStringEllipsis(const QString& key) const;
    QString GetStringNoEllipsis(const QString& key) const;
    QString GetPrompt(const QString& key) const;
    QString GetPopupCaption(const QString& key) const;
    // The keys asked for with GetString since the last Forget that the loaded file has no text for: a window
    // that shows an English fallback of its own for a missing key is found by them.
    QStringList GetMissedKeys() const;
    void ForgetMissedKeys();

    void SetCommandKey(win::UINT commandId, const QString& key);
    void SetPopupCommandKey(win::UINT commandId, const QString& key);
    QString GetCommandText(win::UINT commandId, bool stripEllipsis = false) const;
    QString GetCommandPrompt(win::UINT commandId) const;
    // The caption of the popup whose first item is the command.
    QString GetPopupText(win::UINT firstItemCommandId) const;

    // The key itself when the key is missing or its name empty.
    QString GetCountryName(const QString& key) const;
    QString GetRegionName(const QString& key) const;
    // The key of the first (in key order) name equal to `name` ignoring case; `name` itself when none.
    QString FindCountryKey(const QString& name) const;
    QString FindRegionKey(const QString& name) const;

    // Lists the folder's "*.lng" files by name: each file name up to its first '.', first letter upper-cased.
    void ListLanguageFiles(const QString& folder);
    // The list, made on the first call.
    QStringList GetLanguageFiles(const QString& folder);
    QString GetLanguageFileName(int index) const;
    // The index of the listed language whose name is the base name of `filePath` (ignoring case); -1 when none.
    int FindLanguageIndex(const QString& filePath) const;
    // Native name with the English one in brackets for a few languages; others unchanged.
    QString GetLanguageDisplayName(const QString& name) const;

    // The file name given to the last successful load.
    QString GetCurrentLanguage() const;

private:
    std::shared_ptr<const CLangTexts> Table() const;
    static QString FindKeyByName(const std::map<QString, QString>& names, const QString& name);
    QString CommandKey(const std::map<win::UINT, QString>& keys, win::UINT commandId) const;

    mutable std::mutex m_lock;
    std::shared_ptr<const CLangTexts> m_table;
    std::map<win::UINT, QString> m_commandKeys;
    std::map<win::UINT, QString> m_popupKeys;
    QString m_currentLanguage;
    QStringList m_languageFiles;
    mutable std::set<QString> m_missedKeys;
    // The damaged language files the person was told about this run.
    QStringList m_toldDamaged;
};

// The one language manager of the process, made on the first call.
CLangManager& GetLangManager();
