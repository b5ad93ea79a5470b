/*
 * Collects an address and a way of opening it, and opens nothing itself. The text reaches the box
 * from typing, the history, the clipboard or one of the two pick buttons. A choice in the Open As
 * menu arrives as a command in WindowProc, goes through OnKind and ends in accept; OK and Enter go
 * to accept directly. So accept is the one place where the address is read for the caller and a
 * web page is asked about.
 */
#include "mainwindow/go_url_dlg.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/clipboard.h"
#include "core/system/user_prompts.h"
#include "core/text/path_splitter.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/ui_browse_for_folder.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr char L_MESS_GO_STATION_ANYWAY[] = "L_MESS_GO_STATION_ANYWAY";

CAppButton* MakeButton(QWidget* parent, int controlId, const QString& text)
{
    auto* button = new CAppButton(parent);
    SetControlId(button, controlId);
    button->setText(text);
    // A QPushButton in a dialog is auto-default unless told otherwise, and Enter could then press
    // it instead of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CGoURLDlg::CGoURLDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_address(new CURLComboBox(this))
    , m_openAs(MakeButton(this, kOpenAsId, QStringLiteral("Open As")))
    , m_playlistButton(MakeButton(this, kPlaylistFileId, QString()))
    , m_folderButton(MakeButton(this, kFolderId, QString()))
    , m_label(new QLabel(QStringLiteral("URL:"), this))
{
    setWindowTitle(QStringLiteral("Open As"));
    SetControlId(m_address, kAddressId);
    SetControlId(m_label, kLabelId);
    // Enter in the box is the dialog's OK, not a report to the parent.
    m_address->SetNotifyParentOnEnter(false);
    m_address->InitControl();
    m_address->setMinimumWidth(320);
    m_playlistButton->SetIconIds(CURLComboBox::kIconPlaylist, 0);
    m_folderButton->SetIconIds(CURLComboBox::kIconFolder, 0);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_playlistButton, 0, 2);
    grid->addWidget(m_folderButton, 0, 3);
    grid->setColumnStretch(1, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    // The action role emits neither accepted nor rejected, so pressing the button does not close
    // the dialog; a choice from its menu does.
    box->addButton(m_openAs, QDialogButtonBox::ActionRole);
    grid->addWidget(box, 1, 0, 1, 4);
    connect(box, &QDialogButtonBox::accepted, this, &CGoURLDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CGoURLDlg::reject);
    connect(m_playlistButton, &QPushButton::clicked, this, [this] { OnPlaylistFile(); });
    connect(m_folderButton, &QPushButton::clicked, this, [this] { OnFolder(); });
}

CGoURLDlg::~CGoURLDlg()
{
    DestroyTarget();
}

QString CGoURLDlg::AddressFromClipboard(const QString& text)
{
    for (const char* marker : {"http://", "https://", "mms://", ".m3u", ".wpl"})
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return text;
    return QString();
}

bool CGoURLDlg::OnInitDialog()
{
    // A second call must not load the history again or put the clipboard's text over what was
    // typed.
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    std::unique_ptr<QMenu> menu = CTopPanelDlg::LoadButtonMenu(CTopPanelDlg::kGoMenuId);
    if (menu) {
        // The dialog opens an address in one of the four ways; reading a page for its streams is the strip's.
        const QList<QAction*> items = menu->actions();
        // `items` is a copy of the action list, so removing from the menu does not shift the
        // indexes. The separator just before the entry goes with it.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (int(GetActionCommandId(items[i])) == CTopPanelDlg::ID_DISCOVER) {
                menu->removeAction(items[i]);
                if (i > 0 && items[i - 1]->isSeparator())
                    menu->removeAction(items[i - 1]);
            }
        }
    }
    // The dialog's own window is passed along with the menu; WindowProc is where the chosen
    // command is handled.
    m_openAs->AttachMenu(std::move(menu), GetSafeHwnd());
    m_address->LoadHistory(CURLComboBox::kHistoryCount);
    const QString offered = AddressFromClipboard(CClipboard::GetText());
    if (!offered.isEmpty())
        m_address->setEditText(offered);
    return true;
}

void CGoURLDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kLabelId, QStringLiteral("IDC_STATIC_URL"), true);
    SetWindowText(lang, this, QStringLiteral("ID_OPEN_AS"));
    SetDlgItemText(lang, this, kOpenAsId, QStringLiteral("ID_OPEN_AS"));
}

// The kind is set before accept runs, because accept tests it: ID_GO_WEBSITE skips the question.
// The address joins the history first, so it stays there even when the question is then cancelled.
void CGoURLDlg::OnKind(int kind)
{
    m_addressText = m_address->currentText().trimmed();
    m_kind = kind;
    m_address->AddAddress(m_addressText);
    accept();
}

void CGoURLDlg::accept()
{
    // Read here as well as in OnKind, since OK and Enter do not pass through OnKind.
    m_addressText = m_address->currentText().trimmed();
    if (CURLComboBox::LooksLikeWebPage(m_addressText) && m_kind != CTopPanelDlg::ID_GO_WEBSITE) {
        // Yes changes the kind to a web site, No closes with the kind as it was (0 after a plain
        // OK), and any other answer returns with the dialog still open.
        switch (AskUser(QString(), GetLangManager().GetString(QString::fromLatin1(L_MESS_GO_STATION_ANYWAY)),
                        EQuestionButtons::YesNoCancel)) {
        case kAnswerYes: m_kind = CTopPanelDlg::ID_GO_WEBSITE; break;
        case kAnswerNo: break;
        default: return;
        }
    }
    CBaseDlg::accept();
}

// With an existing folder in the box, the folder button starts in that folder itself, while the
// playlist button starts in the folder part of its path. Text that is not an existing folder is
// cut to its folder part for both.
QString CGoURLDlg::StartFolder(bool forFolder) const
{
    QString start = m_address->currentText().trimmed();
    if (start.isEmpty())
        start = streams::StreamSettings().GetRecordingPath();
    if (forFolder && QFileInfo(start).isDir())
        return start;
    return CPathSplitter(start).GetFolder();
}

void CGoURLDlg::OnPlaylistFile()
{
    QFileDialog dialog(this, QString(), StartFolder(false), QString::fromLatin1(frame::kPlaylistFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancel leaves the box as it was. A picked file only replaces the text; opening still needs
    // OK or a kind.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_address->setEditText(dialog.selectedFiles().first());
}

void CGoURLDlg::OnFolder()
{
    CUIBrowseForFolder browser;
    if (browser.Browse(StartFolder(true)))
        m_address->setEditText(browser.GetFolderPath());
}

win::LRESULT CGoURLDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == win::WM_COMMAND) {
        // The low 16 bits of wParam hold the command id. The four kinds are answered here with 0;
        // other commands go on to the base class.
        switch (int(msg.wParam & 0xFFFF)) {
        case CTopPanelDlg::ID_GO_RADIO_STATION:
        case CTopPanelDlg::ID_GO_WEBSITE:
        case CTopPanelDlg::ID_GO_PLAYLIST:
        case CTopPanelDlg::ID_GO_FOLDER: OnKind(int(msg.wParam & 0xFFFF)); return 0;
        default: break;
        }
    }
    return CBaseDlg::WindowProc(msg);
}
