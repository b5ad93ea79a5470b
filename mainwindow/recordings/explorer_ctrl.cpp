/*
 * Puts an address bar over a folder view and ties the two together with window messages. A click
 * or Return in the bar becomes a WM_COMMAND to the parent control, whose OnCommand moves the view;
 * UM_FOLDER_CHANGED then brings the new path back into the address box. Play in the item menu
 * bypasses both and goes to the panel's handle. GetSelectedSong loads the selected file into the
 * one song the control holds.
 */
#include "mainwindow/recordings/explorer_ctrl.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPlayCommand = 1063;
constexpr char kUpKey[] = "IDC_EXPLORER_UP";
constexpr char kGoKey[] = "IDC_EXPLORER_GO";
constexpr char kRecordingFolderKey[] = "IDC_EXPLORER_RECORDING_FOLDER";
constexpr char kPlayKey[] = "ID_FILE_PLAY";

QToolButton* MakeButton(QWidget* parent, int id, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    SetControlId(button, id);
    return button;
}

} // namespace

CExplorerView::CExplorerView(QWidget* parent)
    : CIEShellExplorerListView(parent)
{
    SetEmbeddedMode(true);
}

CExplorerBar::CExplorerBar(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_up(MakeButton(this, ID_UP, QStyle::SP_FileDialogToParent))
    , m_address(new QLineEdit(this))
    , m_go(MakeButton(this, ID_GO, QStyle::SP_ArrowRight))
    , m_recordingFolder(MakeButton(this, ID_RECORDING_FOLDER, QStyle::SP_DirHomeIcon))
{
    // A dialog is a window of its own by default; the plain widget flag makes the bar a child
    // placed inside its parent.
    setWindowFlags(Qt::Widget);
    SetControlId(m_address, ID_ADDRESS);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_up);
    layout->addWidget(m_address, 1);
    layout->addWidget(m_go);
    layout->addWidget(m_recordingFolder);
    connect(m_up, &QToolButton::clicked, this, [this] { SendCommand(ID_UP); });
    connect(m_go, &QToolButton::clicked, this, [this] { SendCommand(ID_GO); });
    connect(m_address, &QLineEdit::returnPressed, this, [this] { SendCommand(ID_GO); });
    connect(m_recordingFolder, &QToolButton::clicked, this, [this] { SendCommand(ID_RECORDING_FOLDER); });
}

void CExplorerBar::SendCommand(int id)
{
    // The id fills the low word of wParam, where WindowProc looks for it. A parent that is no
    // message target gets nothing, and the click has no effect.
    if (auto* parent = dynamic_cast<win::CMessageTarget*>(parentWidget()))
        win::SendMessage(parent->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(id), 0);
}

QString CExplorerBar::GetAddressText() const
{
    return m_address->text();
}

void CExplorerBar::SetAddressText(const QString& text)
{
    m_address->setText(text);
}

void CExplorerBar::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    m_up->setToolTip(lang.GetString(QString::fromLatin1(kUpKey)));
    m_go->setToolTip(lang.GetString(QString::fromLatin1(kGoKey)));
    m_recordingFolder->setToolTip(lang.GetString(QString::fromLatin1(kRecordingFolderKey)));
}

CExplorerCtrl::CExplorerCtrl(QWidget* parent, win::HWND panel)
    : QWidget(parent)
    , m_view(new CExplorerView(this))
    , m_bar(new CExplorerBar(this))
    , m_panel(panel)
{
    // The bar is not run as a dialog here, so its initialisation is called by hand.
    m_bar->OnInitDialog();
    m_bar->show();
    m_view->SetOwnerMenuItems([this](QMenu& menu) {
        auto* play = menu.addAction(GetLangManager().GetString(QString::fromLatin1(kPlayKey)).trimmed());
        SetActionCommandId(play, kPlayCommand);
        connect(play, &QAction::triggered, this, [this] {
            // Without a panel handle the item is still in the menu, but choosing it does nothing.
            if (m_panel)
                win::SendMessage(m_panel, win::WM_COMMAND, kPlayCommand, 0);
        });
        menu.addSeparator();
    });
    m_view->Create();
    m_view->BrowseToPath(streams::StreamSettings().GetRecordingPath());
}

CExplorerCtrl::~CExplorerCtrl()
{
    // This has to happen in this destructor: once the base destructors run, a virtual call no
    // longer reaches this class's WindowProc.
    DestroyTarget();
}

void CExplorerCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    // A control 300 pixels high gives the bar 24 and the view 276; one lower than the bar gives
    // the view height 0 instead of a negative one.
    m_view->setGeometry(0, kBarHeight, width(), std::max(0, height() - kBarHeight));
}

void CExplorerCtrl::OnCommand(int id)
{
    switch (id) {
    case CExplorerBar::ID_UP: m_view->GoUp(); break;
    case CExplorerBar::ID_GO: m_view->BrowseToPath(m_bar->GetAddressText()); break;
    case CExplorerBar::ID_RECORDING_FOLDER: m_view->BrowseToPath(streams::StreamSettings().GetRecordingPath()); break;
    default: break;
    }
}

win::LRESULT CExplorerCtrl::WindowProc(const win::Message& msg)
{
    if (msg.message == win::WM_COMMAND) {
        // In WM_COMMAND only the low word is the command id; the high word can hold a notification
        // code.
        OnCommand(int(msg.wParam & 0xFFFF));
        return 0;
    }
    if (msg.message == shellui::UM_FOLDER_CHANGED) {
        // The pointer form of any_cast answers null for another type instead of throwing, so a
        // message without a QString leaves the address box alone.
        if (const QString* path = std::any_cast<QString>(&msg.data))
            m_bar->SetAddressText(*path);
        return 0;
    }
    return 0;
}

CSong* CExplorerCtrl::GetSelectedSong()
{
    QString path;
    bool folder = false;
    // A null answer leaves m_song untouched, so a song handed out earlier keeps its contents until
    // the next file is read.
    if (!m_view->GetSelectedPath(path, &folder) || path.isEmpty() || folder)
        return nullptr;
    // Emptied first, so that a file lacking some tags does not show those of the file before it.
    m_song.Clear();
    m_song.SetFilePath(path);
    m_tags.ReadTags(m_song);
    if (m_song.HasPicture())
        m_tags.ReadPicture(m_song);
    return &m_song;
}
