/*
 * Turns a page address into the list of stream links found on that page. Discover starts a new
 * CINet client under a new tag; the client's done message comes back through WindowProc, which
 * accepts it only when its lParam equals the current m_tag and then reads the error or the page
 * text from that same client. m_fetch and m_tag therefore have to change together. The text box is
 * the sole store of the outcome, and GetText reads it back.
 */
#include "mainwindow/stationdlg/url_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "audio/playlist_text.h"
#include "core/lang/lang_manager.h"
#include "core/net/core_messages.h"
#include "core/net/inet.h"
#include "uiframework/widget_ids.h"

CURLDlg::CURLDlg(CUIModelessDialog** ownerPointer, QWidget* parent)
    : CUIModelessDialog(ownerPointer, parent)
{
    setWindowTitle(QStringLiteral("Discover"));
    m_links = new QPlainTextEdit(this);
    m_links->setReadOnly(true);
    SetControlId(m_links, kLinksId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_links, 1);
    layout->addWidget(buttons);
    resize(420, 220);
}

CURLDlg::~CURLDlg() = default;

QString CURLDlg::GetText() const
{
    return m_links->toPlainText();
}

void CURLDlg::Discover(const QString& address)
{
    m_links->setPlainText(GetLangManager().GetString(QStringLiteral("L_MESS_DOWNLOADING")));
    // A client still fetching an older page is let go; its answer carries an older tag and is dropped.
    m_fetch = std::make_unique<CINet>();
    // The client learns its window before the fetch begins, so a quick answer already has
    // somewhere to go.
    m_fetch->SetNotifyWindow(GetSafeHwnd());
    ++m_tag;
    // A fetch refused at the start shows its error here, without waiting for WindowProc.
    if (!m_fetch->FetchPage(address, QString(), m_tag, 1))
        m_links->setPlainText(m_fetch->GetLastErrorText());
}

win::LRESULT CURLDlg::WindowProc(const win::Message& msg)
{
    if (msg.message != core::UM_INET_REQUEST_DONE || !m_fetch || msg.lParam != m_tag)
        return 0;
    if (msg.wParam != 0) {
        const QString error = m_fetch->GetLastErrorText();
        m_links->setPlainText(error.isEmpty() ? GetLangManager().GetString(QStringLiteral("L_MENU_NOTHING_FOUND"))
                                              : error);
        return 0;
    }
    m_links->setPlainText(QStringLiteral("Parsing..."));
    QStringList links;
    FindStreamLinks(m_fetch->GetPageText(), links);
    // The first of several equal links is kept, so the page's order stands.
    links.removeDuplicates();
    if (links.isEmpty()) {
        m_links->setPlainText(GetLangManager().GetString(QStringLiteral("L_MENU_NOTHING_FOUND")));
        return 0;
    }
    QString text;
    for (const QString& link : links)
        text += link + QStringLiteral("\r\n");
    m_links->setPlainText(text);
    return 0;
}
