/*
 * Builds the picture pages of countries, states and networks as HTML text and turns a click on a
 * picture into a view request to the main panel. ShowCountries and ShowStates put a page together
 * and hand it to LoadPage, which writes the file and opens it; ShowNetworks does the same with the
 * text from BuildPage. A picture's link carries a percent-encoded name, which OnBeforeNavigate2
 * catches, cancels and decodes. In CHtmlRegionCtrl, m_pageKind (3 countries, 20 states) and m_kind
 * have to match the page on show, because they decide what a clicked name means.
 */
#include "htmlpanels/html_region_ctrl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/disk_object.h"
#include "core/system/file_paths.h"
#include "core/system/program_temp_folder.h"
#include "core/system/wait_cursor.h"
#include "htmlpanels/html_links.h"
#include "htmlpanels/html_panel_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "stations/base_record_set.h"
#include "stations/country_codes_file.h"
#include "stations/network_record_set.h"
#include "stations/station.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/ui_functions.h"

namespace {

// Takes its own copy, since MakeSafeFileName changes the text it is given; the caller's name stays
// as it was.
QString MakeSafeFileNameText(QString name)
{
    MakeSafeFileName(name);
    return name;
}

// Stands in a link where a state's name would be and asks for the whole country's stations.
// OnBeforeNavigate2 compares the decoded link with it exactly.
constexpr char16_t kNational[] = u"_National_";
// Serves twice: as the end of a states page's file name and as the mark on a country link that
// leads to such a page.
constexpr char16_t kStatesPage[] = u"_states.html";

// The encoding turns a "/" inside a name into "%2F", so LinkTarget can end at a bare "/" without
// cutting the name. "_" is not encoded, which keeps kStatesPage readable in the raw address.
QString Link(const QString& target)
{
    return QString::fromUtf16(htmlpanels::kLinkMarker) + QString::fromLatin1(QUrl::toPercentEncoding(target));
}

QString FileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The picture the pages show for a missing one.
QString MissingPicture()
{
    return GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + QStringLiteral("/www.png");
}

// The four values go in with one arg call, so a "%1" inside a name or path is not taken for a
// place marker.
QString ImageTag(const QString& path, const QString& alt, const QString& width, const QString& height)
{
    const QString file = QFileInfo::exists(path) ? path : MissingPicture();
    return QStringLiteral("<img border=1 width=\"%1\" height=\"%2\" alt=\"%3\" src=\"%4\">")
        .arg(width, height, EscapeHtml(alt), EscapeHtml(FileUrl(file)));
}

// The text after "wexla:" up to `end` (or "/"), percent-decoded.
QString LinkTarget(const QString& url, QChar end = u'/')
{
    return QUrl::fromPercentEncoding(htmlpanels::FindLinkArgument(url, htmlpanels::kLinkMarker, end).toUtf8());
}

// Null while there is no application object; the pages are then built without entries.
COUNTRIES::CCountryCodesFile* Countries()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? &app->m_countries : nullptr;
}

// The engine drops a page load that starts while it still winds down the link's cancelled navigation, and the
// request may load another page into this view: it goes a moment later.
constexpr int kLinkDelayMs = 100;

// Sends the request to the main panel, or to the view's parent window when there is no panel; with
// neither, nothing is sent. The view is the timer's context, so a view destroyed during the delay
// sends nothing. The name is captured by value because it must outlive this call.
void PostView(QWidget* view, const QString& name, int code)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    const win::HWND target = panel ? panel->GetSafeHwnd() : HwndOf(view->parentWidget());
    if (target)
        QTimer::singleShot(kLinkDelayMs, view, [target, name, code] {
            win::PostMessage(target, regionpages::UM_SHOW_VIEW, 0, win::LPARAM(code), name);
        });
}

} // namespace

namespace regionpages {

QString PageFolder()
{
    // The program's own temporary folder ("WexlaRadio").
    return streams::StreamSettings().GetFolders().GetTempFolder();
}

QString PageStart()
{
    return QStringLiteral("<html>\n<head>\n<style>\nbody { font-family: Segoe UI, Tahoma, Sans-Serif; font-size: 8pt; "
                          "background-color: lightsteelblue; }\n</style>\n</head>\n<body>\n<table>\n");
}

bool WritePage(const QString& path, const QString& text)
{
    // The folder may not exist yet. A failure to make it shows up as a failed write below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The page text names no character set, so the byte-order mark is what tells the engine that
    // it is UTF-8.
    return WriteFileInPlace(path, "\xEF\xBB\xBF" + text.toUtf8());
}

} // namespace regionpages

using namespace regionpages;

CHtmlRegionCtrl::CHtmlRegionCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    ShowAddressBar(false);
}

CHtmlRegionCtrl::~CHtmlRegionCtrl() = default;

bool CHtmlRegionCtrl::LoadPage(const QString& path, const QString& text)
{
    // Nothing is changed before the write has succeeded, so after a failure the text, path and
    // count still describe the page on show.
    if (!WritePage(path, text))
        return false;
    m_pageText = text;
    m_pagePath = path;
    ++m_pagesBuilt;
    Navigate2(FileUrl(path));
    return true;
}

// Lays the page out as pairs of rows, up to kCountriesPerRow flags and then their names. Ten
// countries give eight flags, eight names, two flags, two names. The links hold the catalogue's
// names while the labels are translated, so a click does not depend on the label's language.
bool CHtmlRegionCtrl::ShowCountries(int kind, const QString& region, bool map)
{
    if (m_pageKind == 3 && map == m_map && kind == m_kind && region == m_region)
        return true;
    m_pageKind = 3;
    m_kind = kind;
    m_map = map;
    m_region = region;
    if (map)
        streams::StreamLog(QStringLiteral("The clickable maps need a player this program has not: the flags show"));
    CWaitCursor wait;
    COUNTRIES::CCountryCodesFile* countries = Countries();
    CLangManager& lang = GetLangManager();
    QString page = PageStart() + QStringLiteral("<tr>\n");
    QStringList pending;
    // Ends the row of pictures, writes the waiting names as a row of their own and opens the next
    // row. Clearing the list starts the count for the new row.
    const auto flushNames = [&] {
        page += QStringLiteral("</tr>\n<tr>\n");
        for (const QString& name : pending)
            page += QStringLiteral("<td>%1</td>\n").arg(EscapeHtml(lang.GetCountryName(name)));
        page += QStringLiteral("</tr>\n<tr>\n");
        pending.clear();
    };
    if (countries) {
        for (const auto& [name, country] : countries->GetCountries()) {
            // A skipped entry adds neither a cell nor a waiting name, which keeps each name under
            // its own flag.
            if (!country || country->m_code.isEmpty() || name == u"Brazil")
                continue;
            // The region may be given as the key stored in the country or as the text GetRegions
            // maps that key to.
            if (!region.isEmpty() && country->m_regionKey != region) {
                const auto found = countries->GetRegions().find(country->m_regionKey);
                if (found == countries->GetRegions().end() || found->second != region)
                    continue;
            }
            // The cell is written even for a country without an icon: its name is still listed,
            // and a missing cell would shift the later flags away from their names.
            page += QStringLiteral("<td>");
            if (!country->IsFlagLooked())
                country->LoadFlagIcon();
            if (!country->m_iconFile.isEmpty()) {
                // The catalogue names the USA "United States".
                const bool states = name == u"USA" || name == u"United States" || name == u"Canada";
                // For these countries the link becomes, for example, "wexla:Canada_states.html",
                // and a click asks for the states page instead of the stations.
                page += QStringLiteral("<a href=\"%1\">")
                            .arg(EscapeHtml(Link(name) + (states ? QString::fromUtf16(kStatesPage) : QString())));
                page += ImageTag(country->m_iconFile, name, QStringLiteral("64"), QStringLiteral("48"));
                page += QStringLiteral("</a>");
            }
            page += QStringLiteral("</td>\n");
            pending << name;
            if (pending.size() == kCountriesPerRow)
                flushNames();
        }
    }
    // The last row is seldom full; its names are still waiting here.
    if (!pending.isEmpty())
        flushNames();
    page += QStringLiteral("</tr>\n<tr>\n");
    // The name has to keep matching the "countries*.html" pattern in DeleteGeneratedPages, or the
    // page is never removed.
    const QString file = region.isEmpty() ? QStringLiteral("countries.html")
                                          : QStringLiteral("countries_%1.html").arg(MakeSafeFileNameText(region));
    return LoadPage(PageFolder() + file, page);
}

// The country is kept as given for the repeat check, RebuildPage and the links, while the key
// found for it serves the catalogue lookup, the flags folder and the file name. A country without
// an entry still gets a page, with an empty row.
bool CHtmlRegionCtrl::ShowStates(int kind, const QString& country, bool map)
{
    if (m_pageKind == 20 && country == m_statesCountry && map == m_map && kind == m_kind)
        return true;
    m_pageKind = 20;
    m_kind = kind;
    m_statesCountry = country;
    m_linksCountry = country;
    CLangManager& lang = GetLangManager();
    const QString key = lang.FindCountryKey(country);
    CWaitCursor wait;
    QString page = PageStart() + QStringLiteral("<tr>\n");
    COUNTRIES::CCountryCodesFile* countries = Countries();
    COUNTRIES::CCountryCode* entry = countries ? countries->Find(key) : nullptr;
    if (entry) {
        if (!entry->IsFlagLooked())
            entry->LoadFlagIcon();
        page += QStringLiteral("<td><a href=\"%1\">%2</a><br>National</td>\n")
                    .arg(EscapeHtml(Link(QString::fromUtf16(kNational))),
                         ImageTag(entry->m_iconFile, key, QStringLiteral("64"), QStringLiteral("64")));
        // The "National" cell is not counted, so the first row holds it and four states, and later
        // rows hold up to four.
        int inRow = 0;
        if (entry->m_states) {
            const QString flags =
                streams::StreamSettings().GetFolders().GetFlagsFolder() + key + QStringLiteral(" Flags/");
            for (const COUNTRIES::CCountryState& state : *entry->m_states) {
                // A state without a name goes by its code in the link, the picture's file name and
                // the label alike.
                const QString name = state.m_name.isEmpty() ? state.m_code : state.m_name;
                // One arg call again: the encoded link may hold text such as "%2C", which chained
                // calls could take for the marker "%2".
                page += QStringLiteral("<td><a href=\"%1\">%2</a><br>%3</td>\n")
                            .arg(EscapeHtml(Link(name)),
                                 ImageTag(flags + name + QStringLiteral(".gif"), name, QStringLiteral("64"),
                                          QStringLiteral("64")),
                                 EscapeHtml(name));
                if (++inRow % kStatesPerRow == 0)
                    page += QStringLiteral("</tr>\n<tr>\n");
            }
        }
    }
    page += QStringLiteral("</tr>\n</table>\n");
    const bool shown = LoadPage(PageFolder() + MakeSafeFileNameText(key) + QString::fromUtf16(kStatesPage), page);
    m_map = map;
    return shown;
}

// A folder that does not exist counts as success. One failed file does not stop the rest; the
// error text is that of the last failure. A new sort of page needs its name pattern added to the
// list below.
bool CHtmlRegionCtrl::DeleteGeneratedPages(QString& error)
{
    error.clear();
    QDir folder(PageFolder());
    if (!folder.exists())
        return true;
    bool ok = true;
    // Only the pages made here: the folder also holds the now-playing pages.
    const QStringList pages{QStringLiteral("countries*.html"), QStringLiteral("*_states.html"),
                            QStringLiteral("networks.html")};
    for (const QString& file : folder.entryList(pages, QDir::Files)) {
        if (!folder.remove(file)) {
            error = CDiskObject::SystemErrorText(errno, folder.path());
            ok = false;
        }
    }
    return ok;
}

void CHtmlRegionCtrl::RebuildPage()
{
    const int page = m_pageKind;
    // Cleared so that the repeat check in the Show method does not take this for the page already
    // on show. The old kind is kept in a local to choose the method.
    m_pageKind = 0;
    if (page == 3)
        ShowCountries(m_kind, m_region, m_map);
    else if (page == 20)
        ShowStates(m_kind, m_statesCountry, m_map);
}

// The meaning of a link depends on the page it was clicked on: "Canada" on the countries page is a
// country, while on a states page the same text would be a state. Addresses without the marker go
// to the base class and load normally.
void CHtmlRegionCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    if (!htmlpanels::HasLinkMarker(url, htmlpanels::kLinkMarker)) {
        CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
        return;
    }
    // The link is not a real address, so the engine must not try to open it.
    cancel = true;
    CLangManager& lang = GetLangManager();
    const bool tv = m_kind == 2;
    QString picked = LinkTarget(url);
    int code = tv ? 54 : 33;
    if (m_pageKind == 3) {
        if (url.contains(kStatesPage)) {
            // Read again up to "_" to drop the page ending: "wexla:United%20States_states.html"
            // gives "United States". The names that get this ending contain no "_" themselves.
            picked = lang.FindCountryKey(LinkTarget(url, u'_'));
            code = tv ? 59 : 20;
        } else {
            picked = lang.FindCountryKey(picked);
        }
    } else if (m_pageKind == 20) {
        const QString linksKey = lang.FindCountryKey(m_linksCountry);
        if (picked == QStringView(kNational)) {
            // For Canada, radio asks for "_National_Canada" with code 34, and TV for plain
            // "Canada" with code 54, the same request as a click on a country's flag.
            picked = tv ? linksKey : QString::fromUtf16(kNational) + linksKey;
            code = tv ? 54 : 34;
        } else if (tv) {
            // TV sends the state together with its country, as in "Ontario|Canada"; radio sends
            // the state alone.
            picked += u'|' + m_linksCountry;
            code = 60;
        } else {
            code = 34;
        }
    }
    m_pickedName = picked;
    PostView(this, picked, code);
}

// ---- Networks ----

CHtmlNetworksCtrl::CHtmlNetworksCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
    ShowAddressBar(false);
}

CHtmlNetworksCtrl::~CHtmlNetworksCtrl() = default;

// Uses the same pairs of picture and name rows as the countries page, kNetworksPerRow wide. It
// touches no control, so it can be called without one.
QString CHtmlNetworksCtrl::BuildPage(const QStringList& networks)
{
    const QString folder = streams::StreamSettings().GetHtmlFolder(kHtmlNetworks);
    QString page = PageStart() + QStringLiteral("<tr>\n");
    QStringList pending;
    const auto flushNames = [&] {
        page += QStringLiteral("</tr>\n<tr>\n");
        for (const QString& name : pending)
            page += QStringLiteral("<td>%1</td>\n").arg(EscapeHtml(name));
        page += QStringLiteral("</tr>\n<tr>\n");
        pending.clear();
    };
    for (const QString& name : networks) {
        if (name.isEmpty())
            continue;
        // Picture files are named without dots and dashes: a network "A.B-C" is looked for as
        // "ABC.gif". Without that file the common icon is shown, in a smaller size.
        QString file = name;
        file.remove(u'.').remove(u'-');
        const QString picture = folder + file + QStringLiteral(".gif");
        const QString image = QFileInfo::exists(picture)
            ? ImageTag(picture, name, QStringLiteral("96"), QStringLiteral("64"))
            : ImageTag(folder + QStringLiteral("network.ico"), name, QStringLiteral("48"), QStringLiteral("48"));
        page += QStringLiteral("<td><a href=\"%1\">%2</a></td>\n").arg(EscapeHtml(Link(name)), image);
        pending << name;
        if (pending.size() == kNetworksPerRow)
            flushNames();
    }
    // Ends the unfinished row of pictures first, so that the names left over get a row of their
    // own.
    page += QStringLiteral("</tr>\n<tr>\n");
    if (!pending.isEmpty()) {
        for (const QString& name : pending)
            page += QStringLiteral("<td>%1</td>\n").arg(EscapeHtml(name));
        page += QStringLiteral("</tr>\n<tr>\n");
    }
    page += QStringLiteral("</tr>\n</table>\n</body>\n</html>\n");
    return page;
}

// Reads the catalogue anew on each call; there is no repeat check as for countries and states.
bool CHtmlNetworksCtrl::ShowNetworks()
{
    CWaitCursor wait;
    QStringList networks;
    try {
        CNetworkRecordSet set;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            networks << set.GetStation().m_network;
    } catch (const dao::CDaoException& error) {
        // The networks read before the error stay in the list, and the page is still built from
        // them.
        ReportDaoException(error, QString(), nullptr, true);
    }
    // No network at all gives an empty page, closed, rather than half a file.
    m_pageText = BuildPage(networks);
    const QString path = PageFolder() + QStringLiteral("networks.html");
    if (!WritePage(path, m_pageText))
        return false;
    Navigate2(FileUrl(path));
    return true;
}

void CHtmlNetworksCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    if (!htmlpanels::HasLinkMarker(url, htmlpanels::kLinkMarker)) {
        CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
        return;
    }
    cancel = true;
    // The whole link is the network's name here, so one code is enough.
    m_pickedName = LinkTarget(url);
    PostView(this, m_pickedName, 31);
}
