// A list of favourite folders; an owning list deletes its folders when emptied or destroyed.
#pragma once

#include "stations/base_stations.h"
#include "stations/fav_folder.h"

class CFavFolders : public CBaseStations<CFavFolder>
{
public:
    using CBaseStations<CFavFolder>::CBaseStations;

    CFavFolder* FindByID(quint32 favID) const;
    // Exact name, case counting.
    CFavFolder* FindByName(const QString& name) const;
};
