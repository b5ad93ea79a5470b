// Draws a short text written in a small HTML subset (b/strong, i/em, u, br, p with align, center, a with href,
// font with face, size and color; the entities &quot; &lt; &gt; &amp; &apos; &nbsp; and numeric ones) into a
// rectangle, wrapping at word ends, and remembers where its links went so that a list can show the hand cursor
// over them, report the link under the mouse and follow a clicked one. Unknown tags and attributes are ignored,
// an unknown entity stays as written, malformed numbers count as 0. Alignments are read but every line starts at
// the left edge. Lines are laid out with the painter's font metrics, so the wrapping is the drawer's own.
//
// UI thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QCursor>

#include "core/records/color_ref.h"
#include "uiframework/browser/html_atom.h"

class QPainter;

constexpr int kHtmlAlignLeft = 0;
constexpr int kHtmlAlignCenter = 1;
constexpr int kHtmlAlignRight = 2;

class CHTMLDrawer
{
public:
    CHTMLDrawer() = default;
    virtual ~CHTMLDrawer();

    // Lays the text out into `rect` and draws it; links in `linkColor` (kAutomaticColor: blue) and underlined.
    // The atoms and links are kept until the next call.
    void DrawHtml(QPainter& painter, const QString& text, const CHTMLFont& baseFont, const QRect& rect,
                  COLORREF linkColor = kAutomaticColor, int defaultAlign = kHtmlAlignLeft);

    // The first link atom whose rectangle holds the point; null when none.
    const CHTMLAtom* HitTestLink(const QPoint& point) const;
    // Tells the main window the link under the point (an empty text for none) with UM_HTML_LINK_STATUS;
    // answers whether there is one.
    bool OnMouseOverLink(const QPoint& point) const;
    // False when no link is under the point. With `target` the link goes there; otherwise it is opened (only
    // web addresses are) and a link that cannot be opened is reported. True.
    bool OpenLink(const QPoint& point, QString* target = nullptr) const;

    const std::vector<std::unique_ptr<CHTMLAtom>>& GetAtoms() const { return m_atoms; }
    const std::vector<const CHTMLAtom*>& GetLinks() const { return m_links; }

    // The cursor over links, shared by every drawer and list.
    static QCursor GetLinkCursor();

    // The layout alone (no drawing), for DrawHtmlText and tests.
    static std::vector<std::unique_ptr<CHTMLAtom>> LayOut(const QPaintDevice* device, const QString& text,
                                                          const CHTMLFont& baseFont, const QRect& rect,
                                                          int defaultAlign);

private:
    std::vector<std::unique_ptr<CHTMLAtom>> m_atoms;
    std::vector<const CHTMLAtom*> m_links;
};

// Lays the text out and draws it once, keeping nothing; links are drawn black and not underlined.
void DrawHtmlText(QPainter& painter, const QString& text, const CHTMLFont& font, const QRect& rect,
                  int defaultAlign = kHtmlAlignLeft);

// Opens a link target in the user's web browser; only http and https addresses are opened, nothing is ever run.
bool OpenUrl(const QString& target);
