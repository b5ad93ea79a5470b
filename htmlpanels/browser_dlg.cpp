/*
 * A dialog that shows a page or a piece of HTML in an embedded view and, in choose mode, lets the
 * user pick an image from it. The constructor only lays out a placeholder and the buttons;
 * OnInitDialog puts the view in and loads the content, so address, HTML and mode must be set
 * before it runs. The view then reports back through window messages.
 */
#include "htmlpanels/browser_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/images_html_view.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

CBrowserDlg::CBrowserDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Browser"));
    resize(660, 580);
    // The id is what OnInitDialog passes to CreateFromStatic, so the two must stay the same.
    auto* placeholder = new QLabel(this);
    SetControlId(placeholder, kViewId);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Save Image"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    SetControlId(m_ok, 1);
    SetControlId(close, 2);
    // Goes to OnOK rather than straight to accept, so the dialog can stay open while no image is
    // chosen.
    connect(m_ok, &QPushButton::clicked, this, &CBrowserDlg::OnOK);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addWidget(buttons);
}

CBrowserDlg::~CBrowserDlg() = default;

bool CBrowserDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    setWindowIcon(LoadResourceIcon(12283));
    m_view = new CImagesHtmlView;
    if (!m_view->CreateFromStatic(kViewId, this)) {
        // The dialog still opens without a view; m_view is reset to null because the later
        // handlers test it before use.
        delete m_view;
        m_view = nullptr;
        return true;
    }
    // An address takes precedence over HTML text; with neither, nothing is loaded.
    if (!m_url.isEmpty())
        m_view->Navigate2(m_url);
    else if (!m_html.isEmpty())
        m_view->StartHtmlFromStream(m_html);
    m_ok->setVisible(m_chooseMode);
    m_view->setFocus();
    return true;
}

void CBrowserDlg::OnOK()
{
    // The choice is read from the page's own element "idHidden". An empty text, or no view, counts
    // as no choice and brings up the hint instead of closing.
    m_chosen = m_view ? m_view->GetElementText(QStringLiteral("idHidden")) : QString();
    if (!m_chosen.isEmpty()) {
        accept();
        return;
    }
    ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MESS_CLICK_IMAGE_FIRST")),
                       EMessageBoxIcon::Information);
}

win::LRESULT CBrowserDlg::WindowProc(const win::Message& msg)
{
    // wParam carries a pointer to the title and lParam the sender's handle. Titles from another
    // view and empty ones are dropped, yet the message still counts as handled.
    if (msg.message == browser::WM_UIHTML_TITLE) {
        const auto* title = reinterpret_cast<const QString*>(msg.wParam);
        if (m_view && msg.lParam == reinterpret_cast<win::LPARAM>(m_view->GetSafeHwnd()) && title && !title->isEmpty())
            setWindowTitle(*title);
        return 0;
    }
    if (msg.message == browser::WM_UIHTML_DOCUMENTCOMPLETE) {
        if (m_chooseMode && m_view && msg.lParam == reinterpret_cast<win::LPARAM>(m_view->GetSafeHwnd()))
            m_view->CollectImages();
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}
