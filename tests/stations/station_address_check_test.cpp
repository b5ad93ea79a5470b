// The addresses an import lets in: what the program plays from the network always, local files only from a list
// the person opened here, and nothing that would run, read system files or read for ever.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "stations/station_address_check.h"

// Both flag values are tried for every address. Opening a list as one's own adds local files to
// what is accepted and takes nothing away; script, data and ftp addresses stay refused either way.
TEST(StationAddressCheck, NetworkSchemesAlwaysLocalFilesOnlyFromAPersonsOwnList)
{
    const QString song = QDir::home().filePath(QStringLiteral("song.mp3"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The first argument is the target and the second the link. The link looks like a song by its
    // name, so it can be refused only by following it to the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QDir::home().filePath(QStringLiteral("zero.mp3"))));
    const struct
    {
        QString address;
        // Expected result with the flag false, as for a list that came from the network; the next
        // field is the result with it true.
        bool fromNetwork;
        bool fromOwnList;
    } cases[] = {
        {QStringLiteral("http://radio.example:8000/live"), true, true},
        {QStringLiteral("HTTPS://radio.example/"), true, true},
        {QStringLiteral("mms://wm.example/live"), true, true},
        {QStringLiteral("mmsh://wm.example/live"), true, true},
        {QStringLiteral("rtsp://real.example/a.rm"), true, true},
        // Played as http, as the directory's older lists write them.
        {QStringLiteral("radio.example:8000/live"), true, true},
        {QStringLiteral("localhost:8000"), true, true},
        {QString(), true, true},
        {QStringLiteral("javascript:alert(1)"), false, false},
        {QStringLiteral("data:text/html,<b>x</b>"), false, false},
        {QStringLiteral("ftp://files.example/a.mp3"), false, false},
        {QStringLiteral("http:/one-slash"), false, false},
        {QStringLiteral("http://radio.example/\nsecond line"), false, false},
        {QStringLiteral("file:///etc/passwd"), false, true},
        {QStringLiteral("file://") + song, false, true},
        {song, false, true},
        {QStringLiteral("C:\\Music\\a.mp3"), false, true},
        // Devices, and what points at them, read for ever.
        {QStringLiteral("/dev/zero"), false, false},
        {QStringLiteral("file:///dev/zero"), false, false},
        {QStringLiteral("/proc/self/mem"), false, false},
        {QDir::home().filePath(QStringLiteral("zero.mp3")), false, false},
        {QDir::homePath(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(CStationAddressCheck::IsPlayable(c.address, false), c.fromNetwork);
        EXPECT_EQ(CStationAddressCheck::IsPlayable(c.address, true), c.fromOwnList);
    }
}

TEST(StationAddressCheck, AStationIsLeftOutForAnyOfItsAddresses)
{
    CBaseStations<CStation> stations(true);
    // Several addresses go into one text, separated by a bar. The alternative address is a field
    // of its own and is checked as well.
    const auto add = [&](const char* id, const QString& urls, const QString& alternative = {}) {
        auto* station = new CStation;
        station->m_id = QString::fromLatin1(id);
        station->m_url = urls;
        station->m_altURL = alternative;
        stations.Add(station);
    };
    add("good", QStringLiteral("http://a.example/|mms://b.example/"));
    // The first address is fine, so the check has to go on to the second, which FirstRefused then
    // returns.
    add("second", QStringLiteral("http://a.example/|javascript:x"));
    add("alternative", QStringLiteral("http://a.example/"), QStringLiteral("/dev/zero"));
    // A station without an address stays, in line with the empty address being accepted in the
    // test above.
    add("idOnly", QString());
    // This has to run before the removal, which shifts the stations and puts idOnly at index 1.
    EXPECT_EQ(CStationAddressCheck::FirstRefused(*stations[1], false), QStringLiteral("javascript:x"));
    // Even with local files allowed, the script address and the device are refused, so two of the
    // four stations go. The others keep their order.
    EXPECT_EQ(CStationAddressCheck::RemoveUnplayable(stations, true), 2);
    ASSERT_EQ(stations.GetSize(), 2);
    EXPECT_EQ(stations[0]->m_id, QStringLiteral("good"));
    EXPECT_EQ(stations[1]->m_id, QStringLiteral("idOnly"));
}
