// One country of "countries.txt": its name as station records store it (also its key in the language file's
// country section), the key of its region, the code that names its flag icon, and, for a country with a
// "Country_States|" block, its states. The flag is loaded on first use from the program's packed icon file.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtGui/QImage>

namespace COUNTRIES {

// One state line of a country: the text before its first "|" and the text after the "|" that follow.
struct CCountryState
{
    QString m_code;
    QString m_name;
};

class CCountryCode
{
public:
    // The size of a flag as the lists show it.
    static constexpr int kFlagSize = 16;

    virtual ~CCountryCode() = default;

    // The flag icon's file name for the code: "<code>.ico", where "uk" reads "gb.ico" and "dz" reads "ad.ico"
    // (either case).
    QString GetFlagFileName() const;
    // Drops the current icon and looks the flag up in the packed icon file; found, the icon is read from the
    // extracted file at 16 x 16 pixels and the file's path kept; not found, the entry stays without an icon.
    // False only when the packed file could not be read.
    bool LoadFlagIcon();
    bool HasStates() const { return m_states != nullptr; }
    // LoadFlagIcon has run, found or not: a first use loads the flag, later ones take what it found.
    bool IsFlagLooked() const { return m_flagLooked; }

    QString m_name;
    QString m_regionKey;
    QString m_code;
    QString m_first;
    QString m_iconFile;
    QImage m_icon;
    // Present only for a country named by a "Country_States|" line.
    std::unique_ptr<std::vector<CCountryState>> m_states;

private:
    bool m_flagLooked = false;
};

} // namespace COUNTRIES
