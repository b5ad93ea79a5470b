// A station-library database: opened with the database password from the settings, whatever the caller passes.
#pragma once

#include "platform/dao/dao_database.h"

class CBaseDatabase : public dao::CDaoDatabase
{
public:
    void Open(const QString& fileName, bool exclusive = false, bool readOnly = false,
              const QString& connect = {}) override;
};
