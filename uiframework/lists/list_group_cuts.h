// Where the groups of a sorted list begin and what they are called, by the group column's content type:
// - text: by value (column 0: by first letter, upper-cased); an empty text is "Empty";
// - integers: "Low", "Medium", "High" by the column's thresholds, each range one group from its first item;
//   values below the low threshold get a group of their own ("Below Low"), so no row is left without a group;
// - dates: by month and year ("March 2021"), unreadable dates (consecutive ones together) "Undefined";
// - any other type, or when nothing was cut: one group "Empty" from the first row.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QtCore/QString>

class CUIODListColumn;

namespace lists {

struct CGroupCut
{
    int firstRow = 0;
    QString name;
};

// The group column's text of each of `rows` sorted rows is `textOf(row)`: asked for row by row, so that a long list
// makes no copy of its texts.
using GroupTextOf = std::function<QStringView(size_t row)>;
// For integer columns: the number a row's text reads as, where the row still has it from the sort that ordered the
// rows (nothing: the text is read). Optional.
using GroupNumberOf = std::function<std::optional<int>(size_t row)>;
std::vector<CGroupCut> CutGroups(size_t rows, const GroupTextOf& textOf, int column, const CUIODListColumn& record,
                                 const QString& emptyName, const QString& undefinedName,
                                 const GroupNumberOf& numberOf = {});

} // namespace lists
