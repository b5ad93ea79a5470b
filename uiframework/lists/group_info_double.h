// A named range of values of a column (both ends included), as set by SetColumnGroupRange. The list keeps them
// per column for derived lists; its own grouping uses the column's thresholds instead.
#pragma once

#include <QtCore/QString>

class CGroupInfoDouble
{
public:
    bool Contains(double value) const { return value >= m_from && value <= m_to; }

    QString m_name;
    double m_from = 0;
    double m_to = 0;
};
