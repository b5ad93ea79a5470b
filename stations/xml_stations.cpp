/*
 * Saves station lists as XML or as bar-separated text and loads the XML form back. Both writers go
 * through QSaveFile, so the target is replaced only by a successful commit and a failed export
 * leaves the previous file in place. Loading takes two passes over the file: Open remembers the
 * path and parses to the end without keeping anything, then ReadAll opens the same path again and
 * builds the objects. ExportStations picks the writer by extension and tells the user the result.
 */
#include "stations/xml_stations.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "stations/station_services.h"

namespace {

constexpr char kRoot[] = "Stations";
constexpr char kStation[] = "Station";
constexpr char kFolder[] = "FavFolder";
constexpr char kComment[] = "Internet Radio Stations";
constexpr char kTextHeader[] = "#ID|Name|Country|Network|Genre|Logo|Type|Bitrate|Website|URL";

void ShowFileError(const QString& path, const QString& reason)
{
    ShowUserMessageBox(QString(), path + u'\n' + reason, EMessageBoxIcon::Error);
}

// Swaps one character for one blank, so a CR LF pair leaves two blanks and "a|b" becomes "a b".
// Without this a field could shift the columns or split the line.
QString LineField(QString text)
{
    text.replace(u'|', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

} // namespace

// The columns named here bypass GetFieldText, so that the file gets the country key, a plain
// number or a fixed date format. An invalid date gives an empty element, not a made-up day.
QString CXmlStations::ColumnText(const CStation& station, int column)
{
    switch (column) {
    case CStation::ColCountry: return station.m_country;
    case CStation::ColRating: return QString::number(station.GetRating());
    case CStation::ColDateLastPlayed:
        return station.m_dateLastPlayed.isValid() ? CStation::FormatUSDate(station.m_dateLastPlayed, false) : QString();
    case CStation::ColDateAdded:
        return station.m_dateAdded.isValid() ? CStation::FormatUSDate(station.m_dateAdded, false) : QString();
    case CStation::ColComment: return station.GetStorableComment();
    default: return station.GetFieldText(column, false);
    }
}

bool CXmlStations::Write(const QString& path, const CBaseStations<CStation>& stations, const CFavFolders* folders,
                         bool showErrors)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (showErrors)
            ShowFileError(path, file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeProcessingInstruction(QStringLiteral("xml-stylesheet"),
                                   QStringLiteral("type='text/xml' encoding='UTF-8' href='dom.xsl'"));
    xml.writeComment(QString::fromLatin1(kComment));
    xml.writeStartElement(QString::fromLatin1(kRoot));
    if (folders) {
        for (const CFavFolder* folder : *folders) {
            xml.writeStartElement(QString::fromLatin1(kFolder));
            xml.writeTextElement(QStringLiteral("COL_FAV_ID"), folder->GetFieldText(0));
            xml.writeTextElement(QStringLiteral("COL_FAV_FOLDER_NAME"), folder->GetFieldText(1));
            xml.writeEndElement();
        }
    }
    // The captions serve as element names and are the same for all stations, so they are fetched
    // once before the loop. ReadAll hands these names to SetFieldByCaption; changing them breaks
    // the way back.
    QStringList captions;
    for (int column = 0; column < CStation::ColumnCount; ++column)
        captions << CStation::GetColumnCaption(column, true);
    for (const CStation* station : stations) {
        xml.writeStartElement(QString::fromLatin1(kStation));
        for (int column = 0; column < CStation::ColumnCount; ++column)
            xml.writeTextElement(captions[column], ColumnText(*station, column));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The XML writer notes a failed device write in hasError. Returning without a commit makes
    // QSaveFile discard its temporary file.
    if (xml.hasError() || !file.commit()) {
        if (showErrors)
            ShowFileError(path, file.errorString());
        return false;
    }
    return true;
}

bool CXmlStations::WriteText(const QString& path, const CBaseStations<CStation>& stations, bool showErrors)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (showErrors)
            ShowFileError(path, file.errorString());
        return false;
    }
    QByteArray chunk = "\xEF\xBB\xBF" + QByteArray(kTextHeader) + "\r\n";
    for (const CStation* s : stations) {
        QStringList urls = s->GetURLs();
        for (QString& url : urls)
            url = LineField(url).remove(u',');
        // The ten fields must keep the order of kTextHeader, since a line carries no names.
        // Numbers need no LineField, as they cannot hold a separator.
        const QString line = QStringList{LineField(s->GetID()),
                                         LineField(s->m_name),
                                         LineField(s->m_country),
                                         LineField(s->m_network),
                                         LineField(s->m_genre),
                                         LineField(s->m_logo),
                                         QString::number(quint32(s->GetStreamType())),
                                         QString::number(quint32(s->m_bitrate)),
                                         LineField(s->m_webSite),
                                         urls.join(u',')}
                                 .join(u'|');
        chunk += line.toUtf8() + "\r\n";
        // Flushes after about 1 MiB (1 << 20 = 1048576 bytes), so memory stays bounded for long
        // lists. The rest, or the bare header of an empty list, is written after the loop.
        if (chunk.size() > (1 << 20)) {
            // QSaveFile remembers a write error, so leaving the loop here ends in the failure
            // branch below and not in a commit.
            if (file.write(chunk) != chunk.size())
                break;
            chunk.clear();
        }
    }
    if (file.write(chunk) != chunk.size() || !file.commit()) {
        if (showErrors)
            ShowFileError(path, file.errorString());
        return false;
    }
    return true;
}

bool CXmlStations::Open(const QString& path, bool report)
{
    m_path = path;
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
    } else {
        // Runs through all tokens just to find a syntax error and its line and column. The root's
        // name is not checked until ReadAll.
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            m_error = QStringLiteral("%1 (%2:%3)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
    }
    if (!m_error.isEmpty() && report)
        ShowFileError(path, m_error);
    return m_error.isEmpty();
}

// Needs an earlier Open for the path. New entries are appended: neither list is cleared first, and
// entries added before a parse error stay in them.
bool CXmlStations::ReadAll(CBaseStations<CStation>& stations, CFavFolders& folders, int limit)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String(kRoot)) {
        m_error = xml.hasError() ? xml.errorString() : QStringLiteral("No \"Stations\" root");
        return false;
    }
    int read = 0;
    while (xml.readNextStartElement()) {
        // Folders and unknown elements count towards the limit as well. With limit 2 and a file of
        // one folder and three stations, the folder and the first station are read.
        if (limit != 0 && read >= limit)
            break;
        ++read;
        // An older writer put "_" for blanks in element names.
        const QString name = xml.name().toString().replace(u'_', u' ');
        if (name == QLatin1String(kStation)) {
            auto station = std::make_unique<CStation>();
            while (xml.readNextStartElement()) {
                // Copied before the text is read, because name() is a view into the reader that
                // its next step replaces.
                const QString caption = xml.name().toString();
                // Consumes the child up to its end tag, so the loop goes on with the sibling.
                // Nested elements are skipped, where the default behaviour would raise an error.
                station->SetFieldByCaption(caption, xml.readElementText(QXmlStreamReader::SkipChildElements), false);
            }
            // The list takes over the object; until here the unique_ptr would delete it if filling
            // it threw.
            stations.Add(station.release());
        } else if (name == QLatin1String(kFolder)) {
            auto folder = std::make_unique<CFavFolder>();
            while (xml.readNextStartElement()) {
                const QString caption = xml.name().toString();
                folder->SetFieldByCaption(caption, xml.readElementText(QXmlStreamReader::SkipChildElements));
            }
            folders.Add(folder.release());
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        m_error = xml.errorString();
        return false;
    }
    return true;
}

bool ExportStations(const QString& path, const CBaseStations<CStation>& stations, const CFavFolders* folders)
{
    // Only the part after the last dot decides: "a.b.XML" is written as XML, "a.xml.txt" as text.
    // The folders go into the XML form only.
    const bool xml = QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
    const bool written =
        xml ? CXmlStations::Write(path, stations, folders, true) : CXmlStations::WriteText(path, stations, true);
    // The writer has already shown the file error, so no second box follows.
    if (!written)
        return false;
    ShowUserMessageBox(QString(),
                       FormatPrintfText(stations::StationText(QStringLiteral("L_MESS_STATIONS_SAVED")),
                                        {QString::number(stations.GetSize()), path}),
                       EMessageBoxIcon::Information);
    return true;
}
