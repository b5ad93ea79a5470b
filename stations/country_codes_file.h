// The countries of "countries.txt", by name, with their regions and states. A country line is
// "first|code|name|regionKey" (a run of "|" is one separator; blanks and tabs before the second to fourth field are
// skipped); a "Country_States|<name>" line opens the states of a country already listed, one "text|text" line
// each, up to the next empty line. A later line of the same name replaces the earlier entry.
#pragma once

#include <map>
#include <memory>

#include <QtCore/QString>

#include "stations/country_code.h"

class CStation;

namespace COUNTRIES {

class CCountryCodesFile
{
public:
    virtual ~CCountryCodesFile() = default;

    // Clear, then reads the file (UTF-8 or Windows-1252, a byte-order mark decides first). A file that cannot be
    // read is shown with the system's reason and the file name, and answered false.
    bool Load(const QString& path);
    // Deletes every country entry; the regions stay until the object goes.
    void Clear();

    // The entry of exactly that name, or none.
    CCountryCode* Find(const QString& name) const;
    // The entry of the station's country (its flag loaded on first use), kept in the station record; none for a
    // country without an entry.
    const CCountryCode* GetCountryCode(CStation& station);
    // The flag of the country of that name, loaded on first use; a null image for an empty name or a name without
    // entry or flag.
    QImage GetCountryFlag(const QString& name);

    const std::map<QString, std::unique_ptr<CCountryCode>>& GetCountries() const { return m_countries; }
    const std::map<QString, QString>& GetRegions() const { return m_regions; }

private:
    // Ordered by plain character comparison, case counting.
    std::map<QString, std::unique_ptr<CCountryCode>> m_countries;
    std::map<QString, QString> m_regions;
};

} // namespace COUNTRIES
