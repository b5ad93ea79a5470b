/*
 * Walks rows already sorted by the group column and records the first row and the name of each
 * group. CutGroups picks a cutter by the column's content type; each one reads the rows through
 * the callbacks and returns its cuts in ascending row order. The result holds at least one cut,
 * even for an empty list.
 */
#include "uiframework/lists/list_group_cuts.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QtCore/QLocale>

#include "core/text/number_text.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_value_key.h"
#include "uiframework/lists/ui_od_list_column.h"

namespace lists {

namespace {

std::vector<CGroupCut> CutByText(size_t rows, const GroupTextOf& textOf, bool firstLetter, const QString& emptyName)
{
    // Views of the texts, so that only the rows that begin a group make a name.
    std::vector<CGroupCut> cuts;
    // Points into the text of an earlier row, so the views that textOf returns must stay valid
    // while later rows are read.
    QStringView previous;
    for (size_t row = 0; row < rows; ++row) {
        const QStringView text = textOf(row);
        QStringView value = text.isEmpty() ? QStringView(emptyName) : text;
        if (firstLetter && !text.isEmpty())
            value = value.left(1);
        // Sorted rows repeat their texts: most differ from none before them, and a plain equality test is cheaper.
        if (row == 0 || (value != previous && value.compare(previous, Qt::CaseInsensitive) != 0)) {
            // Rows that differ only in case share a group, named after its first row: "apple"
            // followed by "Apple" gives one group "apple".
            cuts.push_back({int(row), firstLetter ? value.toString().toUpper() : value.toString()});
            previous = value;
        }
    }
    return cuts;
}

std::vector<CGroupCut> CutByRanges(size_t rows, const GroupTextOf& textOf, const CUIODListColumn& record,
                                   const GroupNumberOf& numberOf)
{
    // Below low, low, medium, high: the first row of each range, -1 while none was met.
    std::array<int, 4> first{-1, -1, -1, -1};
    for (size_t row = 0; row < rows; ++row) {
        // A number kept from the sort saves parsing the text again.
        const std::optional<int> kept = numberOf ? numberOf(row) : std::nullopt;
        const int v = kept ? *kept : TextToInt32(textOf(row));
        // Tested from the top down, with each threshold belonging to its own range: for 10, 20 and
        // 30, the value 20 is medium and 9 is below low.
        const int range = v >= record.m_high ? 3 : v >= record.m_medium ? 2 : v >= record.m_low ? 1 : 0;
        if (first[size_t(range)] < 0)
            first[size_t(range)] = int(row);
    }
    const std::array<QString, 4> names{QString::fromLatin1(kBelowGroupPrefix) + record.GetLowName(),
                                       record.GetLowName(), record.GetMediumName(), record.GetHighName()};
    std::vector<CGroupCut> cuts;
    for (size_t range = 0; range < first.size(); ++range)
        if (first[range] >= 0)
            cuts.push_back({first[range], names[range]});
    // The cuts were gathered from the lowest range up, but a descending sort shows the highest
    // first: first rows 90, 60, 20, 0 become 0, 20, 60, 90.
    std::sort(cuts.begin(), cuts.end(), [](const CGroupCut& a, const CGroupCut& b) { return a.firstRow < b.firstRow; });
    return cuts;
}

std::vector<CGroupCut> CutByMonths(size_t rows, const GroupTextOf& textOf, const QString& undefinedName)
{
    std::vector<CGroupCut> cuts;
    int previous = -1; // year * 12 + month - 1, or -1 for an unreadable date
    const QLocale locale = QLocale::system();
    const QDate zero = ZeroListDate().date();
    QDate day;
    int month = -1;
    QStringView previousText;
    for (size_t row = 0; row < rows; ++row) {
        // Sorted by date, rows come in runs of one text: a run is read once.
        const QStringView text = textOf(row);
        if (row == 0 || text != previousText) {
            previousText = text;
            const std::optional<QDateTime> parsed = ParseListDate(text, DateParse::DateOnly);
            day = parsed ? parsed->date() : QDate();
            // Counting months keeps neighbours distinct across a year's end: December 2020 is
            // 24251 and January 2021 is 24252. The zero date counts as undefined.
            month = day.isValid() && day != zero ? day.year() * 12 + day.month() - 1 : -1;
        }
        // Row 0 needs its own test: an undefined first row has month -1, which equals the starting
        // value of previous and would otherwise make no cut.
        if (row == 0 || month != previous) {
            const QString name = month < 0
                ? undefinedName
                : locale.monthName(day.month(), QLocale::LongFormat) + u' ' + QString::number(day.year());
            cuts.push_back({int(row), name});
            previous = month;
        }
    }
    return cuts;
}

} // namespace

std::vector<CGroupCut> CutGroups(size_t rows, const GroupTextOf& textOf, int column, const CUIODListColumn& record,
                                 const QString& emptyName, const QString& undefinedName,
                                 const GroupNumberOf& numberOf)
{
    std::vector<CGroupCut> cuts;
    switch (record.m_type) {
    case kColumnText: cuts = CutByText(rows, textOf, column == 0, emptyName); break;
    case kColumnInteger:
    case kColumnIntegerInText: cuts = CutByRanges(rows, textOf, record, numberOf); break;
    case kColumnDate:
    case kColumnDateTime: cuts = CutByMonths(rows, textOf, undefinedName); break;
    default: break;
    }
    if (cuts.empty())
        cuts.push_back({0, emptyName});
    return cuts;
}

} // namespace lists
