/*
 * Builds a second HTML page out of the pictures of the one on view and then loads it in its place.
 * CollectImages drives it: a script reports the bytes by address into m_sizes, StartPage opens the
 * table, the walk over the IMG elements reaches AddImage through OnImageElement, and EndPage
 * closes the text in m_page. The three page methods have to run in that order, since AddImage
 * writes bare cells into a row that StartPage has opened.
 */
#include "htmlpanels/images_html_view.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "core/system/user_prompts.h"
#include "uiframework/browser/html_text.h"

namespace {

// The bytes each loaded picture took, by address, as the page's own timing records know them.
constexpr char kSizesScript[] = R"JS(
(function () {
  var out = {};
  var entries = performance.getEntriesByType('resource');
  for (var i = 0; i < entries.length; i++) {
    var e = entries[i];
    out[e.name] = e.encodedBodySize || e.transferSize || e.decodedBodySize || 0;
  }
  return JSON.stringify(out);
})()
)JS";

} // namespace

CImagesHtmlView::CImagesHtmlView(QWidget* parent)
    : CHtmlCtrl(parent)
{
    ShowAddressBar(false);
}

CImagesHtmlView::~CImagesHtmlView() = default;

void CImagesHtmlView::StartPage()
{
    m_cellsInRow = 0;
    m_images = 0;
    m_page = QStringLiteral(
        "<HTML><HEAD><TITLE>Images</TITLE><STYLE>BODY { font-family: Segoe UI, Tahoma, Sans-Serif; font-size: 12px }"
        " .tblImages { font-size: 12px }</STYLE>\n<SCRIPT>\nfunction OnImageClick(img) { "
        "document.getElementById('idHidden').innerText = img.src; }\nfunction OnImageMouseOver(img) { "
        "img.style.borderWidth = '1px'; }\nfunction OnImageMouseOut(img) { img.style.borderWidth = '2px'; }\n"
        "</SCRIPT></HEAD><BODY>\n<TABLE cols=5 border=1 bordercolor=cadetblue cellspacing=0 cellpadding=5 "
        "frame=void rules=rows>\n<TR>\n");
}

void CImagesHtmlView::EndPage()
{
    m_page += QStringLiteral("\n</TR>\n</TABLE>\n<div id=\"idHidden\"></div></BODY></HTML>\n");
}

bool CImagesHtmlView::AddImage(const QString& url, int width, int height, qint64 bytes)
{
    // An unknown size arrives from OnImageElement as 0, so it is refused here together with the
    // tiny pictures.
    if (bytes < kMinimumBytes || url.isEmpty())
        return false;
    const QString size = QString::number(bytes);
    const QString address = EscapeHtml(url);
    m_page += QStringLiteral("<TD class=\"tblImages\" align=middle valign=bottom><IMG height=96 border=\"2px\" "
                             "onclick=\"OnImageClick(this)\" onmouseover=\"OnImageMouseOver(this)\" "
                             "onmouseout=\"OnImageMouseOut(this)\" src=\"%1\" width=96 ALT=\"Image Size: %2x%3 "
                             "pixels\nFile Size: %4 bytes\"><br>%2x%3 pixels<br>%4 bytes</TD>")
                  .arg(address)
                  .arg(width)
                  .arg(height)
                  .arg(size);
    ++m_images;
    // The seventh cell closes the row and opens the next, so an eighth picture is the first cell
    // of row two. After exactly 7 pictures the newly opened row stays empty until EndPage closes
    // it.
    if (++m_cellsInRow == kImagesPerRow) {
        m_page += QStringLiteral("\n</TR><TR>\n");
        m_cellsInRow = 0;
    }
    return true;
}

bool CImagesHtmlView::OnImageElement(const CHtmlElement& element)
{
    AddImage(element.url, element.width, element.height, m_sizes.value(element.url, 0));
    return true;
}

void CImagesHtmlView::CollectImages()
{
    if (!HasCurrentDocument()) {
        ShowUserMessageBox(QString(), QStringLiteral("Html page has not finished loading."),
                           EMessageBoxIcon::Information);
        return;
    }
    // After the first success the view shows its own table, which must not be collected in turn.
    if (m_collected)
        return;
    QVariant sizes;
    m_sizes.clear();
    // If the script fails, m_sizes stays empty, all sizes read 0 and no picture passes, so the
    // page stays as it is.
    if (ExecScript(QString::fromLatin1(kSizesScript), QString(), &sizes)) {
        const QJsonObject map = QJsonDocument::fromJson(sizes.toString().toUtf8()).object();
        for (auto it = map.begin(); it != map.end(); ++it)
            m_sizes.insert(it.key(), qint64(it.value().toDouble()));
    }
    StartPage();
    EnumTagsWithFrames(GetCurrentDocument(), QStringLiteral("IMG"));
    EndPage();
    // With no picture taken the flag stays false, and a later call may try again.
    if (m_images > 0) {
        m_collected = true;
        LoadHtml(m_page);
    }
}

void CImagesHtmlView::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    m_cellsInRow = 0;
    CHtmlCtrl::OnBeforeNavigate2(url, targetFrame, cancel);
}
