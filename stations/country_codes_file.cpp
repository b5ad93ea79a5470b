/*
 * Turns the text of a countries file into a map of entries keyed by country name and answers
 * lookups in it. Load walks the lines with one piece of state, `current`, whose entry decides
 * whether a line is read as a country or as a state of it. GetCountryCode and GetCountryFlag both
 * go through Find and load the flag at the first request. The map owns the entries, so a pointer
 * handed out dies with Clear, with the next Load or when a later line replaces its entry.
 */
#include "stations/country_codes_file.h"

#include <QtCore/QRegularExpression>

#include "core/system/error_message.h"
#include "stations/memory_mapped_file.h"
#include "stations/station.h"

namespace COUNTRIES {

namespace {

const QLatin1String kStatesHeader("Country_States|");

QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

bool IsBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The next "|"-separated field from `pos`; the run of "|" after it is passed.
QString NextField(const QString& line, qsizetype& pos, bool skipLeadingBlanks)
{
    if (skipLeadingBlanks) {
        while (pos < line.size() && IsBlankOrTab(line[pos]))
            ++pos;
    }
    // Without another bar the field runs to the end of the line, and a call made at the end yields
    // an empty text, so a short line leaves its last fields empty. "1||us|USA" gives "1", "us" and
    // "USA".
    qsizetype end = line.indexOf(u'|', pos);
    if (end < 0)
        end = line.size();
    const QString field = line.mid(pos, end - pos);
    pos = end;
    while (pos < line.size() && line[pos] == u'|')
        ++pos;
    return field;
}

} // namespace

void CCountryCodesFile::Clear()
{
    m_countries.clear();
}

bool CCountryCodesFile::Load(const QString& path)
{
    // Comes before the file is opened, so a failed load leaves no countries, not the former ones.
    Clear();
    CMemoryMappedFile file;
    if (!file.OpenForRead(path)) {
        ShowErrorMessageBox(file.GetErrorCode(), path);
        return false;
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    CCountryCode* current = nullptr;
    for (const QString& raw : file.GetText().split(lineEnd)) {
        const QString line = TrimRight(raw);
        if (line.isEmpty()) {
            current = nullptr;
            continue;
        }
        // Tested before the header below: inside a block every line is a state until an empty line
        // resets `current`.
        if (current && current->m_states) {
            const qsizetype bar = line.indexOf(u'|');
            CCountryState state;
            if (bar < 0) {
                state.m_code = line;
            } else {
                qsizetype after = bar;
                while (after < line.size() && line[after] == u'|')
                    ++after;
                // "NY||New York" becomes code "NY" and name "New York".
                state.m_code = TrimRight(line.left(bar));
                state.m_name = TrimRight(line.mid(after));
            }
            current->m_states->push_back(state);
            continue;
        }
        if (line.contains(kStatesHeader, Qt::CaseInsensitive)) {
            qsizetype pos = line.indexOf(u'|');
            while (pos < line.size() && line[pos] == u'|')
                ++pos;
            const auto found = m_countries.find(TrimRight(line.mid(pos)));
            if (found != m_countries.end()) {
                current = found->second.get();
                current->m_states = std::make_unique<std::vector<CCountryState>>();
            }
            continue;
        }
        auto entry = std::make_unique<CCountryCode>();
        qsizetype pos = 0;
        entry->m_first = NextField(line, pos, false);
        entry->m_code = NextField(line, pos, true);
        entry->m_name = NextField(line, pos, true);
        entry->m_regionKey = NextField(line, pos, true);
        if (!entry->m_regionKey.isEmpty())
            m_regions[entry->m_regionKey] = entry->m_regionKey;
        // The raw pointer stays valid after the move below, because only the ownership moves, not
        // the entry.
        current = entry.get();
        m_countries[entry->m_name] = std::move(entry);
    }
    return true;
}

CCountryCode* CCountryCodesFile::Find(const QString& name) const
{
    const auto found = m_countries.find(name);
    return found == m_countries.end() ? nullptr : found->second.get();
}

const CCountryCode* CCountryCodesFile::GetCountryCode(CStation& station)
{
    CCountryCode* entry = Find(station.m_country);
    // A lookup that found no icon counts as done too, so it is not repeated for each station.
    if (entry && !entry->IsFlagLooked())
        entry->LoadFlagIcon();
    station.m_countryRecord = entry;
    return entry;
}

QImage CCountryCodesFile::GetCountryFlag(const QString& name)
{
    if (name.isEmpty())
        return {};
    CCountryCode* entry = Find(name);
    if (!entry)
        return {};
    if (!entry->IsFlagLooked())
        entry->LoadFlagIcon();
    return entry->m_icon;
}

} // namespace COUNTRIES
