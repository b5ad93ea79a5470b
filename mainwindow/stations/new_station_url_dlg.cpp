/*
 * Builds the address dialog in code and hands its answer back in m_locationText, while the
 * dialog's result tells how it ended. OnInitDialog fills the box from that field, and accept and
 * OnPlay copy the trimmed text back before they close. The Play and Browse buttons call virtual
 * methods, so a derived dialog can give them another job.
 */
#include "mainwindow/stations/new_station_url_dlg.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/clipboard.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CNewStationURLDlg::CNewStationURLDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Add Station From URL"));
    m_title = new QLabel(QStringLiteral("Enter the location of the Radio Station you want to add"), this);
    // ApplyLanguage finds the controls by these ids to set their translated texts; the English
    // texts here stand until then.
    SetControlId(m_title, kTitleId);
    m_location = new QLineEdit(this);
    SetControlId(m_location, kLocationId);
    m_location->setMinimumWidth(360);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    SetControlId(m_browse, kBrowseId);
    m_message = new QLabel(QStringLiteral("or just press play to listen to the station for now"), this);
    SetControlId(m_message, kMessageId);
    m_pictureArea = new QWidget(this);
    SetControlId(m_pictureArea, kPictureId);
    m_pictureArea->setMinimumSize(64, 64);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    SetControlId(ok, kOkId);
    SetControlId(buttons->addButton(QDialogButtonBox::Cancel), kCancelId);
    // A button with the action role sets off neither accepted nor rejected, so it needs the
    // connection of its own below.
    m_play = buttons->addButton(QStringLiteral("Play"), QDialogButtonBox::ActionRole);
    SetControlId(m_play, kPlayId);
    // accept and reject are virtual, so these connections reach the overrides of a derived dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewStationURLDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_play, &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_title, 0, 0, 1, 2);
    layout->addWidget(m_location, 1, 0);
    layout->addWidget(m_browse, 1, 1);
    layout->addWidget(m_message, 2, 0, 1, 2);
    layout->addWidget(m_pictureArea, 3, 0, 1, 2);
    layout->addWidget(line, 4, 0, 1, 2);
    layout->addWidget(buttons, 5, 0, 1, 2);
}

bool CNewStationURLDlg::IsLocationText(const QString& text)
{
    // A web address, a local path, or a Windows path as older lists hold them.
    static const QRegularExpression windowsPath(QStringLiteral(":\\\\"));
    // The pattern matches a colon and one backslash: "C:\Music\a.pls" passes by it and
    // "/home/a.pls" by its first slash, while a bare "a.pls" passes none of the tests.
    return text.contains(QLatin1String("://")) || text.startsWith(QLatin1Char('/')) || text.contains(windowsPath);
}

bool CNewStationURLDlg::OnInitDialog()
{
    if (m_locationText.isEmpty()) {
        const QString clipboard = CClipboard::GetText().trimmed();
        if (IsLocationText(clipboard))
            m_locationText = clipboard;
    }
    CBaseDlg::OnInitDialog();
    // A derived dialog that wants the picture area shows it again after this method has run.
    m_pictureArea->hide();
    m_message->setText(GetLangManager().GetString(QStringLiteral("L_TITLE_JUST_PRESS_PLAY")));
    m_location->setText(m_locationText);
    m_location->setFocus();
    // The cursor goes to the end with nothing selected, so typing continues the address instead of
    // replacing it.
    m_location->end(false);
    return true;
}

void CNewStationURLDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kBrowseId, QStringLiteral("IDC_BUTT_URL_BROWSE"));
    SetDlgItemText(lang, this, kPlayId, QStringLiteral("IDC_BUTT_URL_PLAY"));
    SetDlgItemText(lang, this, kTitleId, QStringLiteral("IDC_TITLE"), true);
    SetDlgItemText(lang, this, kMessageId, QStringLiteral("IDC_MESSAGE"), true);
}

void CNewStationURLDlg::accept()
{
    // Stored before the dialog closes, since callers read the field and not the box.
    m_locationText = m_location->text().trimmed();
    CBaseDlg::accept();
}

void CNewStationURLDlg::OnPlay()
{
    m_locationText = m_location->text().trimmed();
    // The result is 1114, which a caller can tell from QDialog's 1 for accepted and 0 for
    // rejected.
    done(kPlayId);
}

void CNewStationURLDlg::OnBrowse()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Import Playlist File"), QString(),
                                                      QStringLiteral("Playlist Files (*.pls);;All Files (*)"));
    // A cancelled file dialog returns an empty path, and the box then keeps its text.
    if (!file.isEmpty())
        m_location->setText(file);
}
