// Custom tag formats: the StationExtra rows in a real external database file, the list's Add Custom Tag command,
// the dialog that edits a format, and a format written into a station's comment after its properties are edited.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>

#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/stations/custom_tag_dlg.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/station_extra_record_set.h"
#include "stations/station_extras.h"
#include "tests/mainwindow/stations/stations_list_test_support.h"

using namespace stationlist;
using stationlisttest::StationListTest;

namespace {

// Runs the list against a real external file but without dialogs: the edit hook hands back
// m_answer as the person's reply and keeps what the list proposed in m_offered. A test sets
// m_answer before it triggers an edit.
class CustomTagFormat : public StationListTest
{
protected:
    void SetUp() override
    {
        StationListTest::SetUp();
        // The formats live in the external file, which starts without the table.
        const QString radio = m_path;
        const QString external = QDir::homePath() + QStringLiteral("/external.mdb");
        // Index 0 gives the radio file and 2 the external one; other indexes give an empty path.
        // The lambda copies both paths, so it does not depend on the fixture's members.
        stations::GetStationServices().databaseFile = [radio, external](int index) {
            return index == 0 ? radio : index == 2 ? external : QString();
        };
        // App() is shared between tests, so it is reset here, once the file paths are in place,
        // and again in TearDown.
        CStationExtras::App().Reset();
        m_list = std::make_unique<CStationsListCtrl>();
        m_list->InitControl();
        m_list->SetMainPanel(m_panel.GetSafeHwnd());
        m_list->Hooks().editTagFormat = [this](CStationExtra& extra) {
            // Recorded before the answer is looked at, so a cancelled edit counts as an offer too.
            m_offered << extra.m_tagFormat;
            // Tests isNull, not isEmpty: an empty but non-null answer would be accepted as a
            // format.
            if (m_answer.isNull())
                return false;
            extra.m_tagFormat = m_answer;
            return true;
        };
    }
    void TearDown() override
    {
        // The list holds the panel's window handle and a hook that captures this, so it goes
        // before the base class tears down.
        m_list.reset();
        CStationExtras::App().Reset();
        StationListTest::TearDown();
    }

    // Called without an id, it serves to count the rows of all stations. A failed read is reported
    // as a test failure, so it can't pass for an empty table.
    QList<CStationExtra> Rows(const QString& id = QString())
    {
        QList<CStationExtra> rows;
        EXPECT_TRUE(CStationExtraRecordSet().GetExtras(id, rows));
        return rows;
    }

    // "(none)" keeps a station without a stored format apart from one whose format is empty.
    QString FormatOf(const CStation& station)
    {
        CStationExtra extra;
        return CStationExtras::App().GetForStation(station, extra) ? extra.m_tagFormat : QStringLiteral("(none)");
    }

    std::unique_ptr<CStationsListCtrl> m_list;
    QStringList m_offered;
    QString m_answer; // null: Cancel
};

TEST_F(CustomTagFormat, AddCustomTagStoresOneRowPerStationAndTheStreamsFindIt)
{
    CStation station = AddStation(QStringLiteral("Jazz FM"));
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);
    m_answer = QStringLiteral("<Artist>-<Song>");
    EXPECT_TRUE(m_list->OnCommand(ID_S_ADDCUSTOMTAGFORMAT));
    EXPECT_EQ(m_offered, QStringList{QString()});
    EXPECT_EQ(FormatOf(station), QStringLiteral("<Artist>-<Song>"));

    // The second edit starts from the stored format and changes that row instead of adding one.
    m_answer = QStringLiteral("<Next: > <Artist>-<Song>");
    EXPECT_TRUE(m_list->OnCommand(ID_S_ADDCUSTOMTAGFORMAT));
    EXPECT_EQ(m_offered.last(), QStringLiteral("<Artist>-<Song>"));
    const QList<CStationExtra> rows = Rows();
    // ASSERT, because rows[0] below would be out of range on an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].m_stationID, station.GetID());
    EXPECT_EQ(rows[0].m_stationName, QStringLiteral("Jazz FM"));
    EXPECT_EQ(FormatOf(station), QStringLiteral("<Next: > <Artist>-<Song>"));

    // Cancel stores nothing.
    m_answer = QString();
    // Called directly because its return value reports the cancel; the format stored by the second
    // edit must survive.
    EXPECT_FALSE(m_list->EditCustomTagFormat(*m_list->GetStationAt(0)));
    EXPECT_EQ(FormatOf(station), QStringLiteral("<Next: > <Artist>-<Song>"));
}

TEST_F(CustomTagFormat, APlayingStationTakesTheFormatAtOnceAndTheRestWaitForTheirNextStart)
{
    CStation idle = AddStation(QStringLiteral("Idle"));
    CStation playing = AddStation(QStringLiteral("Playing"));
    // The flag is set on the same object that is passed to the edit below, which is where the list
    // looks for it.
    playing.m_statusFlags |= CStation::kStatusPlaying;
    m_answer = QStringLiteral("<Song> by <Artist>");
    ASSERT_TRUE(m_list->EditCustomTagFormat(idle));
    ASSERT_TRUE(m_list->EditCustomTagFormat(playing));
    // Both the Qt events and the window messages are drained before checking, so a late message
    // for the idle station would be counted as well.
    QCoreApplication::processEvents();
    win::PumpPendingMessages();
    EXPECT_TRUE(idle.m_tagFormat.isEmpty());
    EXPECT_EQ(playing.m_tagFormat, QStringLiteral("<Song> by <Artist>"));
    // Two edits, one message: only the playing station is announced. ASSERT also guards m_got[0].
    ASSERT_EQ(m_got.size(), 1u);
    EXPECT_EQ(m_got[0].message, UM_TAG_FORMAT_CHANGED);
    EXPECT_EQ(m_got[0].station->m_tagFormat, QStringLiteral("<Song> by <Artist>"));
}

TEST_F(CustomTagFormat, AFormatWithoutStationIDIsNeverStored)
{
    // m_stationID stays empty, so insert, update and delete must each refuse, leave the table
    // empty and show no prompt.
    CStationExtra extra;
    extra.m_tagFormat = QStringLiteral("<Artist>-<Song>");
    CStationExtraRecordSet set;
    EXPECT_FALSE(set.InsertExtra(extra));
    EXPECT_FALSE(set.UpdateExtra(extra));
    EXPECT_FALSE(set.DeleteExtra(extra));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
}

// The properties dialog is where a person types "Tag<Artist>-<Song>" into the comment: after OK the format is
// offered for confirmation unless the station has it already.
TEST_F(CustomTagFormat, AFormatTypedIntoTheCommentIsOfferedAfterTheProperties)
{
    struct CCase
    {
        const char* comment;
        const char* stored; // the station's format before, "" none
        const char* offered; // nullptr: no offer
    };
    // The offer is whatever follows "tag" in any letter case: "nice station, tag: <Artist> /
    // <Song>" gives ": <Artist> / <Song>", colon included. A space after the word doesn't make
    // "TAG <Artist>-<Song>" differ from the stored "<Artist>-<Song>".
    const CCase cases[] = {
        {"Tag<Artist>-<Song>", "", "<Artist>-<Song>"},
        {"nice station, tag: <Artist> / <Song>", "", ": <Artist> / <Song>"},
        {"TAG <Artist>-<Song>", "<Artist>-<Song>", nullptr}, // the same format is stored: nothing to ask
        {"Tag<Artist>-<Song>", "<Song>-<Artist>", "<Artist>-<Song>"},
        {"Tagged without brackets", "", nullptr},
        {"<Artist>-<Song>", "", nullptr}, // no "Tag"
        {"Tag", "", nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.comment);
        CStationExtras::App().Reset();
        // Each pass adds its own station, so the row count by id below isn't disturbed by rows of
        // earlier passes.
        CStation station = AddStation(QStringLiteral("Station"));
        if (*c.stored) {
            m_answer = QString::fromLatin1(c.stored);
            // Stores the earlier format through the normal edit, which also lands in m_offered;
            // hence the clear() further down.
            ASSERT_TRUE(m_list->EditCustomTagFormat(station));
        }
        m_list->ShowStationByID(station.GetID());
        m_list->SelectItem(0);
        // Stands in for the properties dialog: it writes the comment and returns true, as OK
        // would.
        m_list->Hooks().editProperties = [&c](CStation& edited, const CStation*) {
            edited.SetComment(QString::fromLatin1(c.comment));
            return true;
        };
        m_offered.clear();
        // Unlike any format in the table, so finding it stored proves that the confirmed answer
        // was saved, not the text taken from the comment.
        m_answer = QStringLiteral("(accepted)");
        m_list->OnCommand(ID_STATION_PROPERTIES);
        if (c.offered) {
            EXPECT_EQ(m_offered, QStringList{QString::fromLatin1(c.offered)});
            EXPECT_EQ(FormatOf(station), QStringLiteral("(accepted)"));
            // With a format stored beforehand, one row means it was updated, not joined by a
            // second.
            EXPECT_EQ(Rows(station.GetID()).size(), 1);
        } else {
            EXPECT_TRUE(m_offered.isEmpty());
        }
    }
}

TEST_F(CustomTagFormat, TheDialogEditsOnlyTheFormat)
{
    CCustomTagDlg dialog;
    dialog.OnInitDialog();
    CStationExtra extra{QStringLiteral("ID1"), QStringLiteral("Jazz FM"), QStringLiteral("<Artist>-<Song>")};
    dialog.SetExtra(extra);
    EXPECT_EQ(dialog.GetFormatBox()->currentText(), QStringLiteral("<Artist>-<Song>"));
    EXPECT_EQ(dialog.GetFormatBox()->count(), 2);
    // setEditText changes only the typed text and adds no item to the box, so GetExtra has to pick
    // up free text. The id and name must come back as they were set.
    dialog.GetFormatBox()->setEditText(QStringLiteral("<Song> - <Artist>"));
    const CStationExtra edited = dialog.GetExtra();
    EXPECT_EQ(edited.m_stationID, QStringLiteral("ID1"));
    EXPECT_EQ(edited.m_stationName, QStringLiteral("Jazz FM"));
    EXPECT_EQ(edited.m_tagFormat, QStringLiteral("<Song> - <Artist>"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Custom Tag"));
}

} // namespace
