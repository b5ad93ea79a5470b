#include "mainwindow/main_frame.h"

#include <algorithm>

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>

#include "audio/stream_services.h"
#include "core/records/user_toolbars.h"
#include "core/settings/app_settings.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/new_tool_bar_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/tool_bars_dlg.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/ui_app.h"

CMainFrame::CMainFrame(CKvStreamerDoc* document, QWidget* parent)
    : CUIFrameWnd(parent)
    , m_document(document)
    , m_nextUserBandId(toolbars::kFirstUserBandId)
{
    SetCommandHandler(toolbars::ID_NEW_TOOLBAR, [this] { OnNewToolbar(); });
    SetCommandHandler(toolbars::ID_DELETE_TOOLBAR, [this] { OnDeleteToolbar(); });
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar()
{
    CUIFrameWnd::CreateStatusBar();
    for (const int pane : {app::kPaneRecording, app::kPaneStreamType, app::kPaneClock, app::kPanePlugin,
                           app::kPaneSchedule, app::kPaneScrobble, app::kPaneEqualizer, app::kPaneSleepTimer})
        AddPane(pane);
}

void CMainFrame::HideToTray()
{
    showMinimized();
}

void CMainFrame::OnCopyDataText(const QString& text)
{
    m_receivedArguments.append(text);
    if (CUIApp* app = GetUIApp())
        app->LogInfo("Argument not acted on yet: %s", qUtf8Printable(text));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const bool ctrlHeld = QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (m_document && !m_document->CanCloseFrame(ctrlHeld)) {
        event->ignore();
        return;
    }
    CUIFrameWnd::closeEvent(event);
    if (event->isAccepted() && m_closed)
        m_closed();
}

namespace {

// The user's tool bars in the settings' order, which is also the order the next start finds them in.
QStringList UserToolBarNames()
{
    QStringList names;
    for (const CXmlSettingsObject* record : streams::StreamSettings().GetUserToolbars().GetRecords())
        if (const auto* toolbar = dynamic_cast<const CUserToolbar*>(record))
            names << toolbar->m_name;
    return names;
}

} // namespace

QString CMainFrame::UserToolBarSection(const QString& name)
{
    // By the place in the settings' order, not in the order the bands were made: a tool bar made this run under a
    // name that sorts before the others would otherwise take another's state at the next start.
    const qsizetype place = UserToolBarNames().indexOf(name);
    return place < 0 ? QString() : QString::fromLatin1(toolbars::kUserToolbarSectionFormat).arg(place + 1);
}

CToolBarMain* CMainFrame::FindUserToolBar(const QString& name) const
{
    for (const CUserBand& band : m_userBands)
        if (band.name == name)
            return band.bar;
    return nullptr;
}

CToolBarMain* CMainFrame::CreateUserToolBar(const QString& name, bool customize)
{
    CSizableReBar* rebar = GetReBar();
    if (!rebar || name.isEmpty() || FindUserToolBar(name))
        return nullptr;
    auto* bar = new CToolBarMain(this);
    const int bandId = m_nextUserBandId++;
    bar->setObjectName(QStringLiteral("UserToolbar%1").arg(bandId));
    bar->setWindowTitle(name);
    bar->SetImageSizes(m_smallImageSize, m_largeImageSize);
    bar->SetBitmaps(m_smallBitmaps[0], m_smallBitmaps[1], m_smallBitmaps[2], m_largeBitmaps[0], m_largeBitmaps[1],
                    m_largeBitmaps[2], m_iconOption, m_skinFolder);
    // The main tool bar's buttons are there to be picked; the band itself starts empty.
    bar->SetButtonIds(m_toolBarButtons);
    bar->SetShownButtons({});
    if (!rebar->AddBar(bar, bandId, name, false, true)) {
        delete bar;
        return nullptr;
    }
    insertToolBarBreak(bar);
    m_userBands.push_back({name, bar, bandId});
    if (customize)
        bar->OnCommand(bars::ID_TB_CUSTOMIZE);
    return bar;
}

bool CMainFrame::RemoveUserToolBar(const QString& name)
{
    auto it = std::find_if(m_userBands.begin(), m_userBands.end(),
                           [&name](const CUserBand& band) { return band.name == name; });
    if (it != m_userBands.end()) {
        if (CSizableReBar* rebar = GetReBar())
            rebar->RemoveBar(it->bandId);
        delete it->bar;
        m_userBands.erase(it);
    }
    const bool known = streams::StreamSettings().GetUserToolbars().Find(name) != nullptr;
    if (known)
        streams::StreamSettings().UserToolbarRemove(name, true);
    return known;
}

void CMainFrame::OnNewToolbar()
{
    CNewToolBarDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.GetName().isEmpty())
        return;
    const QString name = dialog.GetName();
    // A name in use gets the settings' message and no band.
    if (!streams::StreamSettings().UserToolbarAdd(name,
                                                  name + QString::fromLatin1(toolbars::kUserToolbarDescriptionSuffix)))
        return;
    CreateUserToolBar(name, true);
}

void CMainFrame::OnDeleteToolbar()
{
    CToolBarsDlg dialog(UserToolBarNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& name : dialog.GetMarked())
        RemoveUserToolBar(name);
}

void CMainFrame::SetUpToolBar(QToolBar* toolbar)
{
    CUIFrameWnd::SetUpToolBar(toolbar);
    m_nextUserBandId = toolbars::kFirstUserBandId;
    for (const QString& name : UserToolBarNames())
        CreateUserToolBar(name, false);
}

void CMainFrame::SaveBarState()
{
    CUIFrameWnd::SaveBarState();
    for (const CUserBand& band : m_userBands)
        if (const QString section = UserToolBarSection(band.name); !section.isEmpty())
            band.bar->SaveState(section);
}

void CMainFrame::LoadBarState()
{
    CUIFrameWnd::LoadBarState();
    for (const CUserBand& band : m_userBands)
        if (const QString section = UserToolBarSection(band.name); !section.isEmpty())
            band.bar->RestoreState(section);
}
