/*
 * A preview either loads a picture on this computer at once in OnPlay, or starts a fetch whose
 * answer arrives later as a message in WindowProc. Both paths end by setting m_previewed and
 * m_previewedLocation as a pair, and accept compares the box with that pair to see whether an
 * answer is ready. When a web address has no preview yet, accept sets m_acceptAfterFetch and
 * returns, and WindowProc calls it again once the picture is there. m_downloaded names the file
 * the dialog itself had written, so DropDownload never removes a picture the user typed.
 */
#include "mainwindow/stations/new_station_logo_url_dlg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/net/core_messages.h"
#include "core/net/inet.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/lang_widgets.h"

namespace {

constexpr int kTipMs = 2000;

QString Text(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

bool IsWebPicture(const QString& location)
{
    // Only the scheme counts, in upper or lower case; text with any other start is treated as a
    // path on this computer.
    return location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

CNewStationLogoURLDlg::CNewStationLogoURLDlg(QWidget* parent)
    : CNewStationURLDlg(parent)
{
    m_picture = new CImageDisplay(GetPictureArea());
    m_picture->setMinimumSize(96, 96);
    auto* layout = new QVBoxLayout(GetPictureArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

CNewStationLogoURLDlg::~CNewStationLogoURLDlg() = default;

bool CNewStationLogoURLDlg::OnInitDialog()
{
    // The base call hides the picture area and sets its own message text, so the changes below
    // must come after it.
    CNewStationURLDlg::OnInitDialog();
    GetPictureArea()->show();
    GetBrowseButton()->hide();
    QPushButton* preview = GetPlayButton();
    preview->setText(Text("ID_STATION_ADD_LOGO"));
    // The width follows the translated label: a text 60 pixels wide with a style margin of 6 gives
    // 60 + 8 + 12 = 80.
    preview->setFixedWidth(QFontMetrics(preview->font()).horizontalAdvance(preview->text()) + 8 +
                           preview->style()->pixelMetric(QStyle::PM_ButtonMargin) * 2);
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_ADD_STATION_LOGO"));
    m_title->setText(Text("L_TITLE_ENTER_URL"));
    m_message->setText(Text("L_TITLE_ADD_LOGO_CURRENT"));
    const QString logo = m_fixedLocation ? m_locationText : m_station.FindLogoFile();
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        m_picture->LoadPicture(logo);
    if (m_fixedLocation) {
        GetLocationBox()->setEnabled(false);
        preview->hide();
        // The given picture counts as previewed already, so accept finds the pair matching the box
        // and answers it without a preview.
        if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
            m_previewed = logo;
            m_previewedLocation = logo;
        }
    }
    return true;
}

void CNewStationLogoURLDlg::ApplyLanguage()
{
    CNewStationURLDlg::ApplyLanguage();
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_ADD_STATION_LOGO"));
}

void CNewStationLogoURLDlg::OnPlay()
{
    const QString location = GetLocationBox()->text().trimmed();
    GetLocationBox()->setFocus();
    if (location.isEmpty()) {
        ShowTipAtCursor(FormatPrintfText(Text("L_MESS_CANNOT_EMPTY"), {Text("IDC_STATIC_STATION_LOGO")}), kTipMs);
        return;
    }
    // The same location again shows the file already at hand, without a second request.
    if (location == m_previewedLocation && !m_previewed.isEmpty()) {
        m_picture->LoadPicture(m_previewed, kAutomaticColor, true);
        return;
    }
    DropDownload();
    // Both are emptied before the new attempt, so a preview that fails leaves nothing for accept
    // to answer.
    m_previewed.clear();
    m_previewedLocation.clear();
    if (!IsWebPicture(location)) {
        // Anything else is taken as a picture on this computer.
        if (!QFileInfo(location).isFile() || !m_picture->LoadPicture(location, kAutomaticColor, true)) {
            Refuse();
            return;
        }
        m_previewed = location;
        m_previewedLocation = location;
        return;
    }
    // A fetch still under way is let go: its answer carries an older tag and is dropped.
    m_fetch = std::make_unique<CINet>();
    m_fetch->SetNotifyWindow(GetSafeHwnd());
    CInetOptions& options = m_fetch->Options();
    options.rawReply = true;
    options.errorBox = false;
    options.waitCursor = false;
    // Kept apart from the box, whose text may change while the fetch runs.
    m_fetchedAddress = location;
    // The first fetch carries tag 1; a second preview raises m_tag to 2, and an answer with lParam
    // 1 then fails the test in WindowProc.
    if (!m_fetch->FetchPage(location, QString(), ++m_tag, 1)) {
        m_fetch.reset();
        Refuse();
    }
}

void CNewStationLogoURLDlg::Refuse()
{
    // A refused picture also ends a waiting OK, so a later good preview does not close the dialog
    // by itself.
    m_acceptAfterFetch = false;
    ShowUserMessageBox(QString(), Text("L_MESS_INVALID_IMAGE_FILE"), EMessageBoxIcon::Warning);
}

win::LRESULT CNewStationLogoURLDlg::WindowProc(const win::Message& msg)
{
    if (msg.message != core::UM_INET_REQUEST_DONE || !m_fetch || msg.lParam != m_tag)
        return CNewStationURLDlg::WindowProc(msg);
    // The reply is read before the client that holds it is destroyed. A failed fetch leaves the
    // bytes empty and so goes the same way as a reply that is no picture.
    const QByteArray bytes = msg.wParam == 0 ? m_fetch->GetRawReply() : QByteArray();
    m_fetch.reset();
    // Only a picture is written: a page or an error reply never reaches the logos folder.
    const QString file = CStation::SaveLogoPicture(bytes, m_station.m_name, m_fetchedAddress);
    if (file.isEmpty()) {
        Refuse();
        return 0;
    }
    DropDownload();
    m_downloaded = file;
    m_previewed = file;
    m_previewedLocation = m_fetchedAddress;
    m_picture->LoadPicture(file, kAutomaticColor, true);
    // The dialog closes by itself only if the box still holds the fetched address; text edited
    // meanwhile keeps it open.
    if (m_acceptAfterFetch && GetLocationBox()->text().trimmed() == m_previewedLocation) {
        m_acceptAfterFetch = false;
        accept();
    }
    return 0;
}

void CNewStationLogoURLDlg::accept()
{
    const QString location = GetLocationBox()->text().trimmed();
    if (location.isEmpty()) {
        ShowTipAtCursor(FormatPrintfText(Text("L_MESS_CANNOT_EMPTY"), {QStringLiteral("URL")}), kTipMs);
        return;
    }
    // The file the preview showed, never the address again: an address is previewed first.
    if (location != m_previewedLocation || m_previewed.isEmpty()) {
        if (!IsWebPicture(location)) {
            m_pictureText = location;
            CNewStationURLDlg::accept();
            return;
        }
        // Set before OnPlay, because a fetch that cannot start calls Refuse there, which must find
        // the flag and clear it. A running fetch of the same address is left to finish instead of
        // being asked for twice.
        m_acceptAfterFetch = true;
        if (!m_fetch || m_fetchedAddress != location)
            OnPlay();
        return;
    }
    m_pictureText = m_previewed;
    CNewStationURLDlg::accept();
}

void CNewStationLogoURLDlg::reject()
{
    // Without a client WindowProc ignores a late answer, so no file is written after the download
    // is removed.
    m_fetch.reset();
    DropDownload();
    CNewStationURLDlg::reject();
}

void CNewStationLogoURLDlg::DropDownload()
{
    if (m_downloaded.isEmpty())
        return;
    QFile::remove(m_downloaded);
    // A previewed file that is not the download stays valid.
    if (m_previewed == m_downloaded)
        m_previewed.clear();
    m_downloaded.clear();
}
