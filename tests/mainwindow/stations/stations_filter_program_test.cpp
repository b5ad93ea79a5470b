// The stations list of the running program as a person uses it: stations found by a search, then Filter By Text
// from the header's menu on columns beyond name and genre, and the rating cells showing the skin's star pictures.
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/station_id.h"
#include "stations/stations_record_set1.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_list_ctrl_data.h"

namespace {

// The names are sorted here, so a comparison does not depend on how the list orders its rows.
// Expected lists must be in the same order: "Filter Three" comes before "Filter Two", as h sorts
// before w.
QStringList Names(CStationsListCtrl& list)
{
    QStringList names;
    for (int row = 0; row < list.GetItemCount(); ++row)
        names << list.GetItemText(row, list.GetNameColumn());
    names.sort();
    return names;
}

// Each test starts with its own running program and the three stations already listed. A fatal
// failure in SetUp keeps the test body from running, so the tests can count on those rows.
class StationsFilterProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        const struct
        {
            const char* name;
            const char* network;
            const char* comment;
            int rating;
        } stations[] = {
            {"Filter One", "North Net", "morning talk", 3},
            {"Filter Two", "South Net", "jazz at night", 0},
            {"Filter Three", "North Net", "late jazz", 5},
        };
        for (const auto& s : stations) {
            CStation station;
            station.m_name = QString::fromLatin1(s.name);
            // The name becomes the path, "Filter One" giving filter-one, so no two stations share
            // an address.
            station.m_url = QStringLiteral("http://127.0.0.1:9/") + station.m_name.toLower().replace(u' ', u'-');
            station.m_genre = QStringLiteral("Filtergenre");
            station.m_network = QString::fromLatin1(s.network);
            station.m_comment = QString::fromLatin1(s.comment);
            station.m_rating = s.rating;
            // The ID is made from the station itself, so this comes after the fields are filled
            // in.
            station.m_id = MakeStationID(station);
            ASSERT_TRUE(CStationsRecordSet1().AddStation(station, false, false));
        }
        // The person searches the genre (Edit > Search).
        kvtest::CRunningProgram::OnNextSearch(CSearchItem::kFieldGenre, QStringLiteral("Filtergenre"));
        // The answer to the search has to be registered before this command asks for it.
        ASSERT_TRUE(m_program.Choose(frame::ID_EDIT_SEARCH));
        // The rows may arrive only while events run, so the count is polled, not read once.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return List().GetItemCount() == 3; }));
    }

    CStationsListCtrl& List() { return *m_program.Panel()->GetStationsList(); }

    // Right-click on the column's heading, "Filter By Text", the text typed and Enter.
    void FilterByText(int column, const QString& text)
    {
        QHeaderView* header = List().GetHeader();
        if (header->sectionSize(column) == 0)
            List().SetColumnWidth(column, 80); // shown through Columns... as a person would
        // The click goes to the middle of the heading: a section starting at 160 and 80 wide is
        // hit at x = 200. The viewport position takes scrolling into account.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        // The choice is arranged before the click, because the click is what brings up the menu.
        kvtest::CRunningProgram::ChooseInNextMenu(lists::ID_FILTER_BY_TEXT);
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return qobject_cast<CInPlaceEdit*>(List().GetInPlaceEditor()); }));
        auto* edit = qobject_cast<CInPlaceEdit*>(List().GetInPlaceEditor());
        // The box opens with the column's heading: typing replaces it, Delete empties it.
        edit->selectAll();
        // Typing an empty text would send no keys and leave the heading in the box, hence the
        // separate Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    kvtest::CRunningProgram m_program;
};

TEST_F(StationsFilterProgram, FilterByTextHidesRowsOnEveryColumn)
{
    const struct
    {
        const char* what;
        int column;
        const char* text;
        QStringList left;
    } cases[] = {
        {"comment", List().GetCommentColumn(), "JAZZ", {"Filter Three", "Filter Two"}},
        {"network", List().GetNetworkColumn(), "north", {"Filter One", "Filter Three"}},
        {"rating", List().GetRatingColumn(), "5", {"Filter Three"}},
    };
    // Each pass ends with the filter removed, so the next case starts from all three rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FilterByText(c.column, QString::fromLatin1(c.text));
        // "JAZZ" must find both "jazz at night" and "late jazz": case does not matter, nor where
        // in the text the match lies.
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Names(List()) == c.left; }))
            << Names(List()).join(u',').toStdString();
        EXPECT_EQ(List().GetFilterColumn(), c.column);
        // An empty text ends the filter: every station is back.
        FilterByText(c.column, QString());
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return List().GetItemCount() == 3; }));
    }
}

TEST_F(StationsFilterProgram, RatedRowsShowTheSkinsStarPictures)
{
    // The index is one less than the rating, so 2 gives the picture for three stars.
    const QPixmap* three = m_program.App().GetRatingStar(2);
    ASSERT_NE(three, nullptr) << "the default skin ships star1.gif to star5.gif";
    EXPECT_EQ(three->width(), 3 * three->height()) << "three stars side by side";
    for (int row = 0; row < List().GetItemCount(); ++row) {
        // The row is looked up by name, as its place depends on the sorting.
        if (List().GetItemText(row, List().GetNameColumn()) != QStringLiteral("Filter One"))
            continue;
        const QIcon icon = List().GetItemRecord(row)->GetIcon(List().GetRatingColumn());
        ASSERT_FALSE(icon.isNull());
        // QImage comparison also takes the format into account, so both sides are converted to
        // one. Asking for the picture's own size avoids a scaled copy.
        EXPECT_EQ(icon.pixmap(three->size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  three->toImage().convertToFormat(QImage::Format_ARGB32));
        // Leaving here is the passing end; a loop that runs out reaches the failure below.
        return;
    }
    FAIL() << "Filter One is not listed";
}

} // namespace
