// The frame's two converters of station data: the map data files of the country maps (the number of stations per
// country, and per state for the United States and Canada, written as XML into the maps' folders of the HTML pages)
// and the import of the stations of a public top-ten listing page.
#include <algorithm>
#include <span>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "media/service_hosts.h"
#include "platform/dao/dao_exception.h"
#include "stations/base_record_set.h"
#include "stations/station_address_check.h"
#include "stations/station_count_record_set.h"
#include "stations/tv_station_count_record_set.h"
#include "uiframework/controls/inet_thread.h"

namespace {

constexpr int ID_UPDATE_MAP_DATA = 33028;
constexpr int ID_IMPORT_TOP_TEN = 33012;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Makes a text fit for element content and for attributes in double quotes: "R&B" becomes
// "R&amp;B". A bare "&" or "<" in a name would leave the whole file unreadable as XML.
QString Xml(const QString& text)
{
    return text.toHtmlEscaped();
}

// One line of a map's legend. Both parts are plain text copied into the file: nothing here
// compares a station count with a range, so changing a range changes only what is written for the
// map.
struct CLegendRange
{
    const char* range;
    const char* color;
};

constexpr CLegendRange kCountryRanges[] = {{"1 - 3", "00a000"},        {"4 - 14", "ffff00"},    {"15 - 29", "ffa000"},
                                           {"30 - 99", "ff9900"},      {"100 - 399", "ff6600"}, {"400 - 999", "ff3300"},
                                           {"1000 - 999999", "cc0000"}};
// The state maps' ranges as the maps have always had them ("200 - 999999" overlaps "100 - 999").
constexpr CLegendRange kStateRanges[] = {{"1 - 3", "00a000"},       {"4 - 14", "ffff00"},  {"15 - 29", "ffa000"},
                                         {"30-49", "ff9900"},       {"50 - 99", "ff6600"}, {"100 - 999", "ff3300"},
                                         {"200 - 999999", "cc0000"}};

QString ColorItem(const char* id, const char* color)
{
    return QStringLiteral("<state id=\"%1\">\n<color>%2</color>\n</state>\n")
        .arg(QLatin1String(id), QLatin1String(color));
}

// Builds the fixed opening part that follows the root element: the default colour, the ranges with
// their colours, the background and outline colours, and the icon. The two kinds of map differ in
// their ranges and in where the empty line stands.
QString Legend(bool stateMap)
{
    QString text = ColorItem("default_color", "007700");
    // As spans, the two tables may differ in length and still be the two arms of one choice.
    for (const CLegendRange& range :
         stateMap ? std::span<const CLegendRange>(kStateRanges) : std::span<const CLegendRange>(kCountryRanges))
        text += QStringLiteral("<state id=\"range\">\n<data>%1</data>\n<color>%2</color>\n</state>\n")
                    .arg(QLatin1String(range.range), QLatin1String(range.color));
    text += ColorItem("background_color", "000066");
    text += ColorItem("outline_color", "a0a0a0");
    const QString icon = QStringLiteral("<state id=\"state_info_icon\">\n<src>RadioStation.jpg</src>\n</state>\n");
    // The state maps have their empty line before the icon, the country map after it.
    return stateMap ? text + u'\n' + icon : text + icon + u'\n';
}

// Builds one place on the map. The count appears twice, as the data and at the start of the hover
// text: 12 with the title "Radio" gives "12 Radio". The key goes into the link and stays the
// catalogue's name even where the shown name is translated.
QString Entry(const QString& id, const QString& name, int count, const QString& title, const QString& key)
{
    // The five values go in through one arg call, which fills them in a single pass. With chained
    // calls, a "%2" inside a name would be taken for a place to fill.
    return QStringLiteral("<state id=\"%1\">\n<name>%2</name>\n<data>%3</data>\n<hover>%3 %4</hover>\n"
                          "<url>wexla:%5</url>\n</state>\n\n")
        .arg(Xml(id), Xml(name), QString::number(count), Xml(title), Xml(key));
}

// Opens the root element and leaves it open; the caller has to append the closing tag of the same
// name.
QString Head(const char* root)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<%1>\n").arg(QLatin1String(root));
}

// Writes the text as UTF-8; a failure is shown with its cause and the file's name.
bool WriteMapFile(const QString& path, const QString& text)
{
    // The result is not checked here because a folder that could not be made shows itself when the
    // file fails to open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, an earlier map file stays as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    ShowUserMessageBox(QStringLiteral("Error"), file.errorString() + u'\n' + path, EMessageBoxIcon::Error);
    return false;
}

// The station count of a country or (with an empty country) a state, for the kind's count set.
int CountStations(int kind, const QString& country, const QString& state)
{
    // Kind 1 counts radio stations and any other value TV stations; UpdateMapData lets only 1 and
    // 2 through.
    if (kind == 1) {
        CStationCountRecordSet count;
        count.GetStation().m_country = country;
        count.GetStation().m_countryState = state;
        // A negative result is written as 0, so the map never gets a count below zero.
        return std::max(0, count.GetCount(true));
    }
    CTVStationCountRecordSet count;
    count.GetStation().m_country = country;
    count.GetStation().m_countryState = state;
    return std::max(0, count.GetCount(true));
}

} // namespace

void CMainFrame::InstallMapDataCommands()
{
    SetCommandHandler(ID_UPDATE_MAP_DATA, [this] {
        // "No" and "Cancel" both leave the map files untouched.
        if (AskUser(QString(), Text("L_MESS_UPDATE_MAP_DATA"), EQuestionButtons::YesNoCancel) != kAnswerYes)
            return;
        // The two kinds are independent: if the radio files fail, the TV files are still tried,
        // and each run reports its own outcome.
        UpdateMapData(1);
        UpdateMapData(2);
    });
    SetUpdateHandler(ID_UPDATE_MAP_DATA, [] {
        const CKvStreamerApp* app = GetKvStreamerApp();
        return app && app->m_settings.IsFlashMapEnabled();
    });
    SetCommandHandler(ID_IMPORT_TOP_TEN, [this] { OnImportTopTen(); });
}

void CMainFrame::UpdateMapData(int kind)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if ((kind != 1 && kind != 2) || !app)
        return;
    const CAppSettings& settings = app->m_settings;
    // The tag tells the two kinds' files apart: kind 1 writes dv_radio_stations.xml, and kind 2
    // writes dv_tv_stations_canada.xml for Canada.
    const QString tag = kind == 1 ? QStringLiteral("radio") : QStringLiteral("tv");
    const QString countryFile = settings.GetHtmlFolder(kHtmlWorldMap) + QStringLiteral("dv_%1_stations.xml").arg(tag);
    const QString title = Text(kind == 1 ? "L_TITLE_RADIO_STATIONS" : "L_TITLE_TV");
    const CLangManager& lang = GetLangManager();
    CWaitCursor wait;
    QString text = Head("countrydata") + Legend(false);
    // A database error while counting ends the run before the country file is written, so the
    // previous one stays. State files finished before the error keep their new content.
    try {
        for (const auto& [name, country] : app->m_countries.GetCountries()) {
            // This code becomes the entry's id on the map; a country without one cannot be placed
            // and is left out.
            if (country->m_first.isEmpty())
                continue;
            // Stations are counted by the catalogue's name, while the translated name is only for
            // show.
            text +=
                Entry(country->m_first, lang.GetCountryName(name), CountStations(kind, name, QString()), title, name);
            SetMainStatusText(name, 1);
            // The catalogue names the United States so; "USA" is the name older country lists gave it.
            const bool usa = name == QLatin1String("USA") || name == QLatin1String("United States");
            // Reached after the country's own entry is added, so the United States and Canada
            // appear on the world map as well as getting a state file.
            if ((!usa && name != QLatin1String("Canada")) || !country->HasStates())
                continue;
            // The root element differs between the two state maps, and the closing tag added after
            // the loop makes the same choice; the two must be changed together.
            QString states = Head(usa ? "us_states" : "countrydata") + Legend(true);
            for (const COUNTRIES::CCountryState& state : *country->m_states)
                states += Entry(state.m_code, state.m_name, CountStations(kind, QString(), state.m_name), title,
                                state.m_name);
            states += usa ? QStringLiteral("</us_states>\n") : QStringLiteral("</countrydata>\n");
            // A state file that cannot be written is told; the countries go on.
            WriteMapFile(settings.GetHtmlFolder(usa ? kHtmlUsaMap : kHtmlCanadaMap) +
                             QStringLiteral("dv_%1_stations_%2.xml").arg(tag, usa ? "us" : "canada"),
                         states);
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QStringLiteral("Failed to Create flash map data"), nullptr, true);
        return;
    }
    text += QStringLiteral("</countrydata>\n");
    // Only success is announced here, with the path of the country file; a failure has already
    // been shown by WriteMapFile.
    if (WriteMapFile(countryFile, text))
        ShowUserMessageBox(QString(), countryFile, EMessageBoxIcon::Information);
}

void CMainFrame::OnImportTopTen()
{
    const QString base = media::ServiceSetting(media::kTopTenHost);
    CINetThread fetch;
    if (!fetch.GetPage(base + QStringLiteral("/directory/?sgenre=TopTen&maxbitrate=999&numresult=25&s="), this,
                       QString(), 2))
        return;
    CBaseStations<CStation> stations(true);
    ParseTopTenPage(fetch.GetClient().GetPageText(), base, stations);
    const int refused = CStationAddressCheck::RemoveUnplayable(stations, false);
    // Stops quietly only when the page gave no stations at all. If some were found but all were
    // refused, the import still runs and receives the number refused.
    if (stations.IsEmpty() && refused == 0)
        return;
    ImportStations(stations, Text("L_TITLE_TOPTEN"), 1, true, nullptr, 0, true, refused);
}

// Reads the page by searching for fixed pieces of its markup, one station per table row. A row
// starts at the playlist link and ends at its "</tr>", so text before the link is not seen.
void CMainFrame::ParseTopTenPage(const QString& page, const QString& base, CBaseStations<CStation>& stations)
{
    const QString marker = QStringLiteral("href=\"/sbin/shoutcast-playlist");
    const QUrl host(base);
    // The text after `word` from `from` up to the next "<"; `from` moves past it. Empty when `word` is missing.
    const auto field = [](const QString& row, qsizetype& from, const QString& word, bool skipGreater) {
        const qsizetype at = row.indexOf(word, from);
        // A missing word moves the position to the end of the row, so later fields read from the
        // same position come back empty too instead of picking up a wrong piece.
        if (at < 0) {
            from = row.size();
            return QString();
        }
        qsizetype start = at + word.size();
        // Used where the search word stops before the tag's closing ">": target="_scurl">Jazz</a>
        // gives "Jazz", not ">Jazz".
        while (skipGreater && start < row.size() && row.at(start) == u'>')
            ++start;
        const qsizetype end = row.indexOf(u'<', start);
        from = end < 0 ? row.size() : end;
        return row.mid(start, (end < 0 ? row.size() : end) - start);
    };
    qsizetype pos = 0;
    while ((pos = page.indexOf(marker, pos)) >= 0) {
        const qsizetype rowEnd = page.indexOf(QLatin1String("</tr>"), pos);
        const QString row = page.mid(pos, rowEnd < 0 ? -1 : rowEnd - pos);
        // Continues after the 5 characters of "</tr>", so a second playlist link in the same row
        // makes no second station. A last row without an end runs to the end of the page, and the
        // loop then stops.
        pos = rowEnd < 0 ? page.size() : rowEnd + 5;
        auto* station = new CStation;
        // The first href: the playlist's path, put on the listing's host so that it can be played.
        qsizetype href = row.indexOf(QLatin1String("href="), 0, Qt::CaseInsensitive);
        if (href >= 0) {
            // The row begins with the marker, so href is 0, the value starts at 5 and, after the
            // quote, at 6.
            qsizetype start = href + 5;
            if (start < row.size() && row.at(start) == u'"')
                ++start;
            const qsizetype end = row.indexOf(u'"', start);
            QString path = row.mid(start, (end < 0 ? row.size() : end) - start);
            // The link is written as HTML, so "a=1&amp;b=2" has to become "a=1&b=2" before it is
            // used as an address.
            path.replace(QLatin1String("&amp;"), QLatin1String("&"));
            station->m_url = host.resolved(QUrl(path)).toString();
        }
        qsizetype from = 0;
        station->m_genre = field(row, from, QStringLiteral("<font size=\"1\"><b>"), false);
        // The name is searched from the start of the row again, so it does not matter whether it
        // stands before or after the genre.
        from = 0;
        station->m_name = field(row, from, QStringLiteral("target=\"_scurl\""), true).trimmed();
        // The comment and the bit rate follow the same markup and are told apart only by order:
        // the first match after the name is the comment, the next one the bit rate. Swapping these
        // two reads would swap their contents.
        station->m_comment = field(row, from, QStringLiteral("color=\"#FFFFFF\">"), false);
        // A missing or non-numeric text gives 0; " 128 " gives 128.
        station->m_bitrate = field(row, from, QStringLiteral("color=\"#FFFFFF\">"), false).trimmed().toInt();
        // The station is added even when fields came back empty; OnImportTopTen sorts out the
        // unplayable ones afterwards.
        stations.Add(station);
    }
}
