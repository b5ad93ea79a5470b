/*
 * Shows album candidates as an HTML page of covers and turns a click on one back into an index.
 * OnInitDialog has BuildPage make the markup, writes it to the file at PagePath and navigates
 * m_html there. Each cover links to its position in m_candidates; the control keeps the clicked
 * position and calls OnOK, the same slot the OK button uses, so both ways of closing pass one
 * range check. m_current marks the given choice while the page is built and holds the answer after
 * OK.
 */
#include "mainwindow/songs/albums_dlg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/songs/html_albums_ctrl.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kStyle = QStringLiteral("<style>\nbody\n\t\t\t\t\t{\n\t\t\t\t\t font-family: Segoe UI, Tahoma, Sans-Serif;\n"
                                      "\t\t\t\t\t font-size: 12px;\n\t\t\t\t\t background-color:lightsteelblue;\n"
                                      "\t\t\t\t\t }</style>\n");

// Double quotes are converted along with angle brackets and ampersands, which matters because the
// page puts these texts inside double-quoted attributes.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// The dialog keeps a reference to the vector, not a copy, so the vector must outlive the dialog
// and keep its order while the page's links are in use.
CAlbumsDlg::CAlbumsDlg(const std::vector<AlbumInfo>& candidates, int current, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_candidates(candidates)
    , m_current(current)
{
    resize(560, 420);
    auto* placeholder = new QLabel(this);
    SetControlId(placeholder, kPlaceholderId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // OK goes through OnOK rather than straight to accept, so that m_current is settled before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CAlbumsDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addWidget(buttons);
}

CAlbumsDlg::~CAlbumsDlg() = default;

QString CAlbumsDlg::PagePath()
{
    // The name is fixed, so each run overwrites the page of the one before.
    return QDir(GetUserDataFolder()).filePath(QString::fromUtf16(kPageFileName));
}

QString CAlbumsDlg::BuildPage(const std::vector<AlbumInfo>& candidates, int current, int coverSize,
                              const QString& fallbackImage)
{
    QString page = QStringLiteral("<html>\n<head>\n") + kStyle + QStringLiteral("</head>\n<body scroll=\"auto\">\n");
    page += QStringLiteral("<table>\n<tr>\n");
    // The first candidate alone decides the layout of the whole page; later ones without artist or
    // title still get a row, with an empty caption.
    const bool rowEach = !candidates.empty() && !candidates.front().m_artist.isEmpty() &&
        !candidates.front().m_title.isEmpty();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AlbumInfo& info = candidates[i];
        // The tooltip lists the tracks of all discs, one line each, such as "3 Title".
        QString tip;
        for (const AlbumDisc& disc : info.m_discs)
            for (const AlbumTrack& track : disc.m_tracks)
                tip += QStringLiteral("%1 %2\n").arg(track.m_trackNumber).arg(track.m_title);
        const QString caption = !info.m_artist.isEmpty() && !info.m_title.isEmpty()
            ? info.m_artist + QStringLiteral(" - ") + info.m_title
            : QString();
        const QString url = info.GetImageUrl(coverSize);
        const QString image = url.isEmpty() ? QUrl::fromLocalFile(fallbackImage).toString() : url;
        // Only the given choice gets the thicker border, and only when it has a cover of its own;
        // a current of -1 matches no candidate.
        const int border = !url.isEmpty() && int(i) == current ? 2 : 1;
        const int width = info.m_width > 0 ? info.m_width : kDefaultCoverSize;
        const int height = info.m_height > 0 ? info.m_height : kDefaultCoverSize;
        page += QStringLiteral("<td><a href=\"%1%2\"><img src=\"%3\" border=\"%4\" width=\"%5\" height=\"%6\" "
                               "alt=\"%7\" title=\"%7\"></a>")
                    .arg(QString::fromUtf16(CHtmlAlbumsCtrl::kLinkScheme))
                    .arg(i)
                    .arg(Escaped(image))
                    .arg(border)
                    .arg(width)
                    .arg(height)
                    .arg(Escaped(tip));
        if (rowEach) {
            page += QStringLiteral("</td>\n<td>%1</td>\n</tr>\n<tr>\n").arg(Escaped(caption));
        } else {
            page += QStringLiteral("<br>%1</td>\n").arg(Escaped(caption));
            // The row is closed after every fourth cover: with nine covers that is after indexes 3
            // and 7, and the ninth stands alone in the third row.
            if ((i + 1) % kCoversPerRow == 0)
                page += QStringLiteral("</tr>\n<tr>\n");
        }
    }
    page += QStringLiteral("</tr>\n</table>\n</body>\n</html>\n");
    return page;
}

bool CAlbumsDlg::OnInitDialog()
{
    // A second call must not create another control or write the page again.
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    m_html = new CHtmlAlbumsCtrl(this);
    if (!m_html->CreateFromStatic(kPlaceholderId, this)) {
        // Without its placeholder the control cannot be shown. The null pointer makes OnOK report
        // no choice.
        delete m_html;
        m_html = nullptr;
        return true;
    }
    m_html->SetOnChosen([this] { OnOK(); });
    if (m_candidates.empty()) {
        m_html->LoadHtml(QStringLiteral("<p>%1</p>")
                             .arg(Escaped(GetLangManager().GetString(QStringLiteral("L_MESS_NOTHING_FOUND")))));
        return true;
    }
    CWaitCursor wait;
    const int coverSize = int(streams::StreamSettings().GetAlbumCoverSize());
    const QString fallback = GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + QStringLiteral("RadioStation.png");
    const QString path = PagePath();
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    // The byte order mark tells the reader the file is UTF-8; the page itself declares no
    // character set.
    file.write("\xEF\xBB\xBF");
    file.write(BuildPage(m_candidates, m_current, coverSize, fallback).toUtf8());
    // Closing flushes the text to disk before the control is sent to read it.
    file.close();
    m_html->Navigate2(QUrl::fromLocalFile(path).toString());
    return true;
}

void CAlbumsDlg::ApplyLanguage()
{
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_ALBUMS"));
}

void CAlbumsDlg::OnOK()
{
    // The index comes from link text, so it is checked against the list: with five candidates 0 to
    // 4 pass, and anything else becomes -1.
    const int index = m_html ? m_html->GetChosenIndex() : -1;
    m_current = index >= 0 && std::size_t(index) < m_candidates.size() ? index : -1;
    accept();
}
