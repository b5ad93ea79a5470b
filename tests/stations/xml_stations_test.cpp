// Station-list XML and text files: every column round-trips, folders come first, files of the older program still
// read, and a file cannot make the reader fetch anything from outside it.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "stations/station_list_file.h"
#include "stations/xml_stations.h"

namespace {

// Puts a file into the home folder, replacing one of the same name. The QFile closes as the
// function returns, so the bytes are on disk before the caller opens the path.
QString Write(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir::home().filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A station whose values are hard to carry through a file: markup characters, letters outside
// Latin-1, double blanks, a line break and a negative number. The tests build it afresh for each
// comparison, so expected values cannot be changed by the code under test.
CStation Full()
{
    CStation s;
    s.m_id = QStringLiteral("X1");
    // Two addresses in one field, joined by '|', with an '&' that XML has to escape.
    s.m_url = QStringLiteral("http://a.example/one?x=1&y=2|http://a.example/two");
    s.m_webSite = QStringLiteral("http://a.example/");
    s.m_genre = QStringLiteral("Jazz & <Blues>");
    s.m_name = QStringLiteral("Café ©, Жанр  two  blanks");
    s.m_region = QStringLiteral("Europe");
    s.m_country = QStringLiteral("DE");
    // The '|' here is also the column separator of the text form, where it cannot survive. In XML
    // it must.
    s.m_network = QStringLiteral("Net|work");
    s.SetComment(QStringLiteral("line one\nline two"));
    s.m_rating = 4;
    s.m_bitrate = 192;
    s.m_recLimit = 3;
    s.m_played = 17;
    s.SetStreamType(CStation::TypeAAC);
    s.m_channelFlags = 2;
    s.m_compressorLevel = 1;
    s.m_favorite = -1;
    s.m_scheduled = 1;
    s.m_downloadAlbumCovers = 1;
    s.m_delaySeconds = 5;
    s.m_preset = 3;
    s.m_logo = QStringLiteral("X1.jpg");
    s.m_dspPlugin = QStringLiteral("F=1");
    s.m_dspPluginEnabled = 1;
    s.m_dateLastPlayed = QDateTime(QDate(2026, 12, 1), QTime(23, 5, 7));
    // No seconds are given, so they are 0, and day, month and hour have one digit. This covers the
    // padding that the other date does not need.
    s.m_dateAdded = QDateTime(QDate(2025, 1, 3), QTime(9, 5));
    s.m_countryState = QStringLiteral("BY");
    s.m_city = QStringLiteral("München");
    s.m_actionText = QStringLiteral("insert");
    return s;
}

} // namespace

TEST(XmlStations, EveryColumnAndTheFoldersReadBack)
{
    CBaseStations<CStation> stations(true);
    stations.Add(new CStation(Full()));
    CFavFolders folders(true);
    auto* folder = new CFavFolder;
    folder->m_favID = 77;
    folder->m_name = QStringLiteral("Late & Night");
    folders.Add(folder);
    const QString path = QDir::home().filePath("stations.xml");
    ASSERT_TRUE(CXmlStations::Write(path, stations, &folders, false));

    CXmlStations reader;
    ASSERT_TRUE(reader.Open(path, false));
    CBaseStations<CStation> read(true);
    CFavFolders readFolders(true);
    // A limit of 0 reads everything.
    ASSERT_TRUE(reader.ReadAll(read, readFolders, 0));
    // Fatal, because the loop below reads the first station.
    ASSERT_EQ(read.GetSize(), 1);
    // Going up to ColumnCount brings a newly added column into the test by itself. The caption
    // says which column differed.
    for (int column = 0; column < CStation::ColumnCount; ++column)
        EXPECT_EQ(CXmlStations::ColumnText(*read[0], column), CXmlStations::ColumnText(Full(), column))
            << CStation::GetColumnCaption(column, true).toStdString();
    // Compares the field itself: a change that ColumnText made to both sides alike would go
    // unnoticed in the loop.
    EXPECT_EQ(read[0]->m_name, Full().m_name);
    ASSERT_EQ(readFolders.GetSize(), 1);
    EXPECT_EQ(readFolders[0]->m_favID, 77u);
    EXPECT_EQ(readFolders[0]->m_name, QStringLiteral("Late & Night"));
    // The limit counts the root's children.
    CBaseStations<CStation> limited(true);
    // Folders are written before stations, so with a limit of 1 the single child read is the
    // folder and no station follows. The same reader is used again without a second Open, so
    // ReadAll has to start from the beginning each time.
    CFavFolders limitedFolders(true);
    ASSERT_TRUE(reader.ReadAll(limited, limitedFolders, 1));
    EXPECT_EQ(limited.GetSize(), 0);
    EXPECT_EQ(limitedFolders.GetSize(), 1);
}

TEST(XmlStations, TheTextFormKeepsItsColumnsAndAddresses)
{
    CBaseStations<CStation> stations(true);
    stations.Add(new CStation(Full()));
    const QString path = QDir::home().filePath("stations.txt");
    ASSERT_TRUE(CXmlStations::WriteText(path, stations, false));
    CBaseStations<CStation> read(true);
    // The text is read back by another class than the one that wrote it, so the two must agree on
    // columns and separators.
    CStationListFile reader;
    ASSERT_TRUE(reader.Load(path, read, false, false)) << reader.GetErrorText().toStdString();
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read[0]->m_id, "X1");
    EXPECT_EQ(read[0]->m_name, Full().m_name);
    // A '|' inside a value would start a new column, so it is written as a blank.
    EXPECT_EQ(read[0]->m_network, QStringLiteral("Net work"));
    // The '|' between the two addresses does survive. URL is the last column, so what follows its
    // start can still be taken as one value.
    EXPECT_EQ(read[0]->GetURLs(), Full().GetURLs());
    EXPECT_EQ(read[0]->m_bitrate, 192);
    EXPECT_EQ(read[0]->GetStreamType(), int(CStation::TypeAAC));
    // An empty list is the header alone.
    CBaseStations<CStation> none(true);
    // Writes over the same path, so nothing of the earlier station may remain.
    ASSERT_TRUE(CXmlStations::WriteText(path, none, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and its line ends with CR LF. The hex escape
    // stops at '#', which is no hex digit; a letter from A to F there would be taken into the
    // escape.
    EXPECT_EQ(file.readAll(), "\xEF\xBB\xBF#ID|Name|Country|Network|Genre|Logo|Type|Bitrate|Website|URL\r\n");
}

// Files of the older program: other children are skipped, "Fav_Folder" is no folder, and an entity that names a
// file of this machine brings nothing of it.
TEST(XmlStations, OlderFilesReadAndNothingOutsideTheFileIsLoaded)
{
    // "Other" holds a COL_NAME of its own, which must not end up in a station, and COL_UNKNOWN
    // must not stop the station around it from being read. One station and no folder remain.
    const QString older = Write("older.xml",
                                "<?xml version='1.0'?>\n<!-- Internet Radio Stations -->\n<Stations>"
                                "<Other><COL_NAME>skipped</COL_NAME></Other>"
                                "<Fav_Folder><COL_FAV_FOLDER_NAME>No</COL_FAV_FOLDER_NAME></Fav_Folder>"
                                "<Station><COL_ID>O1</COL_ID><COL_NAME>Old One</COL_NAME>"
                                "<COL_UNKNOWN>x</COL_UNKNOWN></Station></Stations>");
    CXmlStations reader;
    ASSERT_TRUE(reader.Open(older, false));
    CBaseStations<CStation> read(true);
    CFavFolders folders(true);
    ASSERT_TRUE(reader.ReadAll(read, folders, 0));
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read[0]->m_name, QStringLiteral("Old One"));
    EXPECT_EQ(folders.GetSize(), 0);

    const QString hostile = Write("hostile.xml",
                                  "<?xml version='1.0'?>\n"
                                  "<!DOCTYPE Stations [<!ENTITY secret SYSTEM 'file:///etc/passwd'>]>\n"
                                  "<Stations><Station><COL_ID>H1</COL_ID>"
                                  "<COL_NAME>&secret;</COL_NAME></Station></Stations>");
    CXmlStations hostileReader;
    CBaseStations<CStation> got(true);
    CFavFolders none(true);
    // Refusing the file and reading it without the entity's text are both accepted, hence a
    // condition and not an assertion. The user list of a Unix system has a line starting with
    // "root:", so that text in the name would show that the file was loaded.
    if (hostileReader.Open(hostile, false) && hostileReader.ReadAll(got, none, 0)) {
        for (const CStation* station : got)
            EXPECT_FALSE(station->m_name.contains(QLatin1String("root:"))) << station->m_name.toStdString();
    }
    // A file that is no station list is refused.
    CXmlStations notAList;
    // This is well-formed XML, so Open accepts it and the refusal comes from ReadAll, which looks
    // at the root element. The unclosed tags of the last file already fail in Open.
    ASSERT_TRUE(notAList.Open(Write("other.xml", "<Other/>"), false));
    EXPECT_FALSE(notAList.ReadAll(got, none, 0));
    EXPECT_FALSE(CXmlStations().Open(Write("broken.xml", "<Stations><Station>"), false));
}
