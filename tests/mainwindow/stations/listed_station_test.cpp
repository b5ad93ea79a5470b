// The records a stations list keeps of its rows: what a record shows of a station.
#include <gtest/gtest.h>

#include "mainwindow/stations/listed_station.h"
#include "stations/station.h"
#include "tests/support/qt_printers.h"

// A maker finds a country's text again by where its characters lie. Texts of one length, freed and made again,
// tend to take one another's place: each row must still show its own country, never the text of one that lay there
// before.
TEST(ListedStations, EachRowShowsItsOwnCountryWhileTextsComeAndGo)
{
    CListedStationMaker maker;
    for (int round = 0; round < 3; ++round) {
        for (const char* country : {"Germany", "Belgium", "Austria", ""}) {
            SCOPED_TRACE(country);
            CStation station;
            station.m_country = QString::fromLatin1(country);
            CStation probe;
            probe.m_country = QString::fromLatin1(country);
            EXPECT_EQ(maker.Make(station).countryText, probe.GetFieldText(CStation::ColCountry));
        }
    }
    // One text shared by many rows is found again at its place.
    CStation shared;
    shared.m_country = QString::fromLatin1("Denmark");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(maker.Make(shared).countryText, shared.GetFieldText(CStation::ColCountry));
}
