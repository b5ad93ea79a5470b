// A favourite folder: a row of table FavFolders, optionally with the stations it shows.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/station.h"

class CFavFolder
{
public:
    CFavFolder() = default;
    CFavFolder(const CFavFolder& other);
    // Copies ID, name and the spare value. The station list is copied as pointers with the source's ownership
    // flag, and emptied again when the source owns its stations: an owned station never sits in two lists.
    CFavFolder& operator=(const CFavFolder& other);
    virtual ~CFavFolder() = default;

    // Column 0 is the FavID ("%u"), column 1 the name.
    virtual QString GetFieldText(int column) const;
    virtual void SetFieldText(int column, const QString& text);
    virtual void SetFieldByCaption(const QString& caption, const QString& text);

    QString m_name;
    quint32 m_favID = 0;
    quint32 m_spareValue = 0;
    std::unique_ptr<CBaseStations<CStation>> m_stations;
};
