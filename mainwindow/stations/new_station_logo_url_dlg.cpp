#include "mainwindow/stations/new_station_logo_url_dlg.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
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

bool CNewStationLogoURLDlg::OnInitDialog()
{
    CNewStationURLDlg::OnInitDialog();
    GetPictureArea()->show();
    GetBrowseButton()->hide();
    QPushButton* preview = GetPlayButton();
    preview->setText(Text("ID_STATION_ADD_LOGO"));
    preview->setFixedWidth(QFontMetrics(preview->font()).horizontalAdvance(preview->text()) + 8 +
                           preview->style()->pixelMetric(QStyle::PM_ButtonMargin) * 2);
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_ADD_STATION_LOGO"));
    m_title->setText(Text("L_TITLE_ENTER_URL"));
    m_message->setText(Text("L_TITLE_ADD_LOGO_CURRENT"));
    const QString logo = m_station.m_logoPath;
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        m_picture->LoadPicture(logo);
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
    // The first picture previewed stays until the dialog closes, as it does for a downloaded copy.
    if (!m_previewed.isEmpty()) {
        m_picture->LoadPicture(m_previewed, kAutomaticColor, true);
        return;
    }
    // Only a file or a web address is read; anything else would be taken for a file that is not there.
    if (IsWebPicture(location)
            ? !m_picture->LoadPicture(location, kAutomaticColor, true)
            : !QFileInfo(location).isFile() || !m_picture->LoadPicture(location, kAutomaticColor, true)) {
        ShowUserMessageBox(QString(), Text("L_MESS_INVALID_IMAGE_FILE"), EMessageBoxIcon::Warning);
        return;
    }
    m_previewed = location;
}

void CNewStationLogoURLDlg::accept()
{
    const QString location = GetLocationBox()->text().trimmed();
    if (location.isEmpty()) {
        ShowTipAtCursor(FormatPrintfText(Text("L_MESS_CANNOT_EMPTY"), {QStringLiteral("URL")}), kTipMs);
        return;
    }
    m_pictureText = location;
    CNewStationURLDlg::accept();
}
