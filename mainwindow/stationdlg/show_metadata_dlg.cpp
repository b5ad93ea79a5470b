/*
 * Builds one HTML string and loads it into a browser control that OnInitDialog creates. SetStream,
 * or a derived constructor, must choose the mode first, since the page is put together once,
 * during OnInitDialog. The mode selects the content, the file name and the window title; the
 * summary and getting-started modes get their content from the virtual BuildSummary, which a
 * derived dialog can replace. Stream texts pass through Encoded before they join the page, and
 * line breaks are converted last, over the whole page.
 */
#include "mainwindow/stationdlg/show_metadata_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "stations/station.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Works on its own copy, because HtmlEncode changes its argument in place and the stream's text
// must stay as it is.
QString Encoded(QString text)
{
    CShowMetadataDlg::HtmlEncode(text);
    return text;
}

} // namespace

CShowMetadataDlg::CShowMetadataDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Tags"));
    // Holds the page's place in the layout and carries the ID that OnInitDialog gives to
    // CreateFromStatic.
    auto* placeholder = new QLabel(this);
    SetControlId(placeholder, kPageId);
    m_sampleFavs = new QPushButton(QStringLiteral("Add Sample Stations To Your Favorites"), this);
    m_sampleFavs->setAutoDefault(false);
    SetControlId(m_sampleFavs, kSampleFavsId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The lambda makes a virtual call, so a derived dialog's version runs without a connection of
    // its own.
    connect(m_sampleFavs, &QPushButton::clicked, this, [this] { AddSampleFavorites(); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_sampleFavs);
    row->addStretch(1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addLayout(row);
    resize(460, 480);
}

CShowMetadataDlg::~CShowMetadataDlg() = default;

// Keeps only the pointer. A null stream is allowed: the tags and metadata pages are then empty and
// the summary adds nothing.
void CShowMetadataDlg::SetStream(CStream* stream, int mode)
{
    m_stream = stream;
    m_mode = mode;
}

void CShowMetadataDlg::HtmlEncode(QString& text)
{
    // The ampersand has to go first, since the entities written below contain one: done later, it
    // would turn a finished &lt; into &amp;lt; and the page would show the entity's letters.
    // Blanks become non-breaking, so runs of them keep their width. Line breaks are left for
    // OnInitDialog.
    text.replace(u'&', QLatin1String("&amp;"));
    text.replace(u'"', QLatin1String("&quot;"));
    text.replace(u'<', QLatin1String("&lt;"));
    text.replace(u'>', QLatin1String("&gt;"));
    text.replace(u' ', QLatin1String("&nbsp;"));
    text.replace(u'\'', QLatin1String("&apos;"));
}

bool CShowMetadataDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_sampleFavs->hide();
    m_html = new CHtmlCtrl(this);
    m_html->CreateFromStatic(kPageId, this);
    m_html->SetBodyFont(QStringLiteral("Tahoma"), 12, 0);
    // The size is filled in before any text is appended, so a "%1" inside a stream title is never
    // taken for a placeholder.
    m_page = QStringLiteral("<html><body style=\"font-family: tahoma; font-size: %1pt; background-color: #B0C4DE; "
                            "top: -20px;\" scroll=\"auto\">")
                 .arg(m_mode == kGettingStarted ? 12 : 9);
    QString fileName;
    switch (m_mode) {
    case kTags:
        if (m_stream)
            m_page += Encoded(m_stream->GetHeaderInfo().Text);
        fileName = QStringLiteral("dv_tags.html");
        setWindowTitle(Text("SETTINGS_TAGS"));
        break;
    case kMetadata:
        if (m_stream)
            m_page += Encoded(m_stream->GetMetaInfo().Text);
        fileName = QStringLiteral("dv_metadata.html");
        setWindowTitle(Text("L_TITLE_METADATA"));
        break;
    case kSummary:
        BuildSummary(m_page);
        fileName = QStringLiteral("dv_info.html");
        if (m_stream)
            setWindowTitle(m_stream->GetStreamName());
        break;
    // Takes kGettingStarted and any value without a case of its own.
    default:
        BuildSummary(m_page);
        fileName = QStringLiteral("dv_getting_started.html");
        setWindowTitle(Text("ID_HELP_GETTING_STARTED"));
        break;
    }
    m_page += QStringLiteral("</body></html>");
    // Comes after the encoding; a break tag put in earlier would have been encoded too and shown
    // as text.
    m_page.replace(u'\n', QLatin1String("<br>"));
    m_html->LoadHtml(m_page, fileName);
    return true;
}

// The address, tags and metadata headings appear even when their text is empty; the stream address
// and playlist sections are left out when there is nothing to show.
void CShowMetadataDlg::BuildSummary(QString& page)
{
    if (!m_stream)
        return;
    // Every heading but the first starts with a break. Together with the break that ends the
    // section before, this leaves an empty line between the two; the playlist section adds no
    // closing break, so there the gap depends on its text ending in a line break.
    const auto heading = [&page](const char* key, bool first) {
        page += (first ? QStringLiteral("<b>%1:</b><br>") : QStringLiteral("<br><b>%1:</b><br>")).arg(Text(key));
    };
    const CStation& station = m_stream->GetStation();
    heading("L_MESS_CONNECT_URL", true);
    // Prefers the station's first address and falls back to the whole address text when there is
    // no first one.
    page +=
        Encoded(station.GetFirstURL().isEmpty() ? station.GetURL() : station.GetFirstURL()) + QStringLiteral("<br>");
    if (!m_stream->GetCurrentURL().isEmpty()) {
        heading("L_MESS_STREAM_URL", false);
        page += Encoded(m_stream->GetCurrentURL()) + QStringLiteral("<br>");
    }
    if (!m_stream->GetPlaylistText().isEmpty()) {
        heading("L_MESS_PLAYLIST_FILE", false);
        page += Encoded(m_stream->GetPlaylistText());
    }
    heading("SETTINGS_TAGS", false);
    page += Encoded(m_stream->GetHeaderInfo().Text) + QStringLiteral("<br>");
    heading("L_TITLE_METADATA", false);
    page += Encoded(m_stream->GetMetaInfo().Text);
}
