// The picture pages of the catalogue: the countries as flags (for radio or TV, the whole world or one region), the
// states of a country, and the radio networks. Each page is generated into the user's "WexlaRadio" folder (UTF-8
// with a byte-order mark) and loaded by file address; a click on a picture is a "wexla:" link that becomes a view
// request (0x8009) to the main panel, which then lists that country's, state's or network's stations. Names from
// the catalogue are HTML-escaped in the pages and percent-encoded in the links.
//
// The installed clickable maps are not here (they need a player this system does not have): with the setting
// UseFlashMap 1 the generated pages show all the same, and the log says so.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uiframework/browser/html_ctrl.h"

namespace regionpages {

constexpr int kCountriesPerRow = 8;
constexpr int kStatesPerRow = 4;
constexpr int kNetworksPerRow = 6;
constexpr win::UINT UM_SHOW_VIEW = 0x8009;

// The folder the pages are written to, with a trailing "/".
QString PageFolder();
// The common start of the three pages, one tag a line, up to the opened table.
QString PageStart();
// Writes `text` as a page (UTF-8 with a byte-order mark); false when the file cannot be written.
bool WritePage(const QString& path, const QString& text);

} // namespace regionpages

class CHtmlRegionCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    explicit CHtmlRegionCtrl(QWidget* parent = nullptr);
    ~CHtmlRegionCtrl() override;

    // Kind 1 radio, 2 TV; an empty region is the whole world. False when the page cannot be written (the shown
    // page stays). The same request twice in a row does nothing.
    bool ShowCountries(int kind, const QString& region, bool map);
    bool ShowStates(int kind, const QString& country, bool map);
    // Deletes the generated pages (their names change with the language).
    static bool DeleteGeneratedPages(QString& error);
    // The page shown is written again (after a language change); nothing while no page was built.
    void RebuildPage();

    // The page text the last call wrote; and how often a page was written.
    QString GetPageText() const { return m_pageText; }
    QString GetPagePath() const { return m_pagePath; }
    int GetPagesBuilt() const { return m_pagesBuilt; }
    int GetPageKind() const { return m_pageKind; }
    // What the last click asked the main panel for.
    QString GetPickedName() const { return m_pickedName; }

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
    HRESULT HostShowContextMenu(int, int, int) override { return S_OK; }

private:
    bool LoadPage(const QString& path, const QString& text);

    int m_kind = 0;
    int m_pageKind = 0;
    bool m_map = false;
    QString m_statesCountry;
    QString m_linksCountry;
    QString m_region;
    QString m_pickedName;
    QString m_pageText;
    QString m_pagePath;
    int m_pagesBuilt = 0;
};

class CHtmlNetworksCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    explicit CHtmlNetworksCtrl(QWidget* parent = nullptr);
    ~CHtmlNetworksCtrl() override;

    // The networks of the radio catalogue, six pictures a row, each row of pictures followed by their names.
    bool ShowNetworks();
    // The page for these networks (the catalogue's, in order).
    static QString BuildPage(const QStringList& networks);

    QString GetPageText() const { return m_pageText; }
    QString GetPickedName() const { return m_pickedName; }

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;
    HRESULT HostShowContextMenu(int, int, int) override { return S_OK; }

private:
    QString m_pickedName;
    QString m_pageText;
};
