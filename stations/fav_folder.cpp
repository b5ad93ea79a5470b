/*
 * Copies favourite folders and gives their ID and name as text by column. Captions are turned into
 * column numbers and passed to SetFieldText, so an override of that method also handles captions.
 */
#include "stations/fav_folder.h"

CFavFolder::CFavFolder(const CFavFolder& other)
{
    *this = other;
}

CFavFolder& CFavFolder::operator=(const CFavFolder& other)
{
    if (this == &other)
        return *this;
    m_favID = other.m_favID;
    m_name = other.m_name;
    m_spareValue = other.m_spareValue;
    m_stations.reset();
    if (other.m_stations) {
        m_stations = std::make_unique<CBaseStations<CStation>>(other.m_stations->Owns());
        // Only a non-owning source has its pointers copied; two owning lists would each delete the
        // same stations.
        if (!other.m_stations->Owns()) {
            for (CStation* station : *other.m_stations)
                m_stations->Add(station);
        }
    }
    return *this;
}

QString CFavFolder::GetFieldText(int column) const
{
    switch (column) {
    case 0: return QString::number(m_favID);
    case 1: return m_name;
    default: return {};
    }
}

void CFavFolder::SetFieldText(int column, const QString& text)
{
    switch (column) {
    // Text that is not an unsigned number gives 0: " 12 " is read as 12, "12a" as 0.
    case 0: m_favID = text.trimmed().toUInt(); break;
    case 1: m_name = text; break;
    default: break;
    }
}

void CFavFolder::SetFieldByCaption(const QString& caption, const QString& text)
{
    if (caption == QLatin1String("COL_FAV_ID"))
        SetFieldText(0, text);
    else if (caption == QLatin1String("COL_FAV_FOLDER_NAME"))
        SetFieldText(1, text);
}
