#include "mainwindow/about_dlg.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "mainwindow/frame_web_pages.h"
#include "platform/audio/audio_engine.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr char kProgramVersion[] = "2.24";
constexpr int kBuildNumber = 1;
constexpr QSize kLogoSize(300, 70);
constexpr QSize kPageSize(340, 230);

QString Text(const QString& key)
{
    return GetLangManager().GetString(key);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("About"));
    // The page and the logo sit on white, as the box is drawn.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_logo = new CImageDisplay(this);
    m_logo->setFixedSize(kLogoSize);
    SetControlId(m_logo, kLogoId);
    // The label reserves the page's place and its id; OnInitDialog hands that id to
    // CreateFromStatic, so the two must match.
    auto* placeholder = new QLabel(this);
    placeholder->setMinimumSize(kPageSize);
    SetControlId(placeholder, kHtmlId);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addWidget(placeholder, 1);
    layout->addWidget(line);
    layout->addWidget(buttons);
}

CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::AudioVersionText()
{
    const audio::DWORD version = audio::GetVersion();
    // The major number sits in the top byte and the minor in the one below: 0x02040000 gives 2 and
    // 4, shown as "2.4".
    return QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF);
}

// Folder and last extension of languageFile are dropped and ".lng" is put back, so "German" and
// "German.lng" give the same page.
QString CAboutDlg::MakePage(const QString& languageFile)
{
    // Escaped because the text goes both into the quoted href and into the visible link.
    const QString site = media::ServiceSetting(frame::kAboutLink).toHtmlEscaped();
    QString page = QStringLiteral("<html><style>body { font-family: Segoe UI, Tahoma, Verdana;\n"
                                  "font-size: 11; }\n</style><body scroll=\"auto\">");
    page += QStringLiteral("<center><a style=\"color: blue\" href=\"%1\" target=\"_blank\">%1</a></center>").arg(site);
    const QString build = kBuildNumber != 0 ? QStringLiteral("Build %1").arg(kBuildNumber) : QString();
    // One arg call fills the four places in a single pass, so a percent sign inside a value is not
    // taken for another place. With audio version 2.4 the line reads "Version 2.24 Build 1 Audio
    // 2.4".
    page += QStringLiteral("<br><center><font color=\"Gray\">Version %1%2 %3 Audio %4</font></center>")
                .arg(QString::fromLatin1(kProgramVersion), QString(), build, AudioVersionText());
    page += QStringLiteral("<center><font color=\"Gray\">Copyright &copy; 2004-2026 WexlaSoft</font></center><br>");
    // The three lines are joined with nothing between them, so any break has to come from the
    // language texts.
    for (const char* key : {"L_ABOUT_BOX_LINE1", "L_ABOUT_BOX_LINE2", "L_ABOUT_BOX_LINE3"})
        page += Text(QString::fromLatin1(key));
    // The language file's name is the person's, not the program's: it is text in the page, never markup.
    const QString fileName = QFileInfo(languageFile).completeBaseName() + QStringLiteral(".lng");
    QString line4 = Text(QStringLiteral("L_ABOUT_BOX_LINE4"));
    line4.replace(QStringLiteral("%s"), fileName.toHtmlEscaped());
    line4.replace(QStringLiteral("#VERSION#"), Text(QStringLiteral("VERSION")));
    page += line4;
    page +=
        Text(QStringLiteral("L_ABOUT_BOX_LINE5")) + QStringLiteral("<br>") + Text(QStringLiteral("L_TRANSLATE_INFO"));
    page += QStringLiteral("</body></html>");
    return page;
}

bool CAboutDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_html = new CHtmlCtrl(this);
    if (!m_html->CreateFromStatic(kHtmlId, this)) {
        // A control that could not be created is freed at once. m_html then stays null, which the
        // load below tests and users of GetHtml must expect.
        delete m_html;
        m_html = nullptr;
    }
    CAppSettings& settings = streams::StreamSettings();
    // The person's own Default skin when there is one, else the program's.
    const QString skin = GetSkinFolder(QString::fromUtf16(kDefaultSkinName));
    const QString logo = skin + (skin.endsWith(u'/') ? QString() : QStringLiteral("/")) + QLatin1String(kLogoFile);
    // A logo that loads takes its own size; a missing one leaves the control as it is, empty.
    if (m_logo->LoadPicture(logo) && m_logo->HasPicture())
        m_logo->setFixedSize(m_logo->GetImageSize());
    // Kept in m_page, so GetPage has the text even when there is no HTML control.
    m_page = MakePage(settings.GetLanguageFile());
    if (m_html)
        m_html->LoadHtml(m_page, QString::fromLatin1(kPageFile));
    return true;
}

void CAboutDlg::ApplyLanguage()
{
    // A language without this text keeps the title set in the constructor.
    if (const QString title = Text(QStringLiteral("L_TITLE_ABOUT_BOX")); !title.isEmpty())
        setWindowTitle(title);
}

void CAboutDlg::OnWebSite()
{
    // The setting is used raw here; the escaped form in MakePage is for HTML only.
    ShellOpenEx(media::ServiceSetting(frame::kAboutLink));
}
