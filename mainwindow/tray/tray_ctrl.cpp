/*
 * Supplies the content windows of tray pop-ups: a plain widget, a text label, a rich-text label
 * and several HTML pages behind one interface. Each control makes its window in its constructor or
 * in Create, then takes its text through SetContent. Size comes in two ways: MeasureContent
 * answers at once when it can, while MeasureLoaded asks the loaded page by script and reports
 * later through a callback. The HTML controls share m_measured between the two, and the info
 * control also runs its page scripts at these moments.
 */
#include "mainwindow/tray/tray_ctrl.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

namespace TRAY_MESSAGE {

// Surrounding blanks and letter case do not matter. Other protocols do not count, so such a text
// is shown as HTML source.
bool IsPageAddress(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
}

CTrayCtrl::~CTrayCtrl()
{
    delete m_window.data();
}

// Takes ownership and deletes the window held before, so it must not be given the window it
// already holds.
void CTrayCtrl::SetWindow(QWidget* window)
{
    delete m_window.data();
    m_window = window;
}

// Leaves size untouched and reports success: the size the caller passed in stands.
bool CTrayCtrl::MeasureContent(const QString&, QSize&)
{
    return true;
}

// False tells the caller that no measurement was started and the callback will not run.
bool CTrayCtrl::MeasureLoaded(std::function<void(const QSize&)>)
{
    return false;
}

bool CTrayCtrl::Create(const QRect& rect, QWidget* parent)
{
    if (!m_window)
        SetWindow(new QWidget);
    // setParent hides a widget, so show() has to come after it.
    m_window->setParent(parent);
    m_window->setGeometry(rect);
    m_window->show();
    return true;
}

void CTrayCtrl::SetContent(const QString& text)
{
    if (m_window)
        m_window->setWindowTitle(text);
}

CTrayStaticCtrl::CTrayStaticCtrl()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    SetWindow(label);
}

// Null when the window is gone or is no label; callers test for it.
QLabel* CTrayStaticCtrl::Label() const
{
    return qobject_cast<QLabel*>(m_window.data());
}

void CTrayStaticCtrl::SetContent(const QString& text)
{
    if (QLabel* label = Label())
        label->setText(text);
}

CTrayPPHtmlStaticCtrl::CTrayPPHtmlStaticCtrl()
{
    if (QLabel* label = Label())
        label->setTextFormat(Qt::RichText);
}

// Keeps a given width and finds the height for it: with 200 x 0 and text that needs 48 pixels at
// that width, size becomes 200 x 48. A width of 0 or less takes the label's hint instead.
bool CTrayPPHtmlStaticCtrl::MeasureContent(const QString& text, QSize& size)
{
    QLabel* label = Label();
    if (!label)
        return false;
    if (label->text() != text)
        label->setText(text);
    const int width = size.width() > 0 ? size.width() : label->sizeHint().width();
    // heightForWidth gives -1 when the height does not depend on the width; the hint's height is
    // used then.
    size = QSize(width, label->heightForWidth(width) > 0 ? label->heightForWidth(width) : label->sizeHint().height());
    return true;
}

namespace {

void SetUpPopupHtml(CHtmlCtrl* html)
{
    html->ShowAddressBar(false);
    html->SetScrollMode(0);
    html->SetClientEdge(false);
}

// The notification's page: the recordings' item menu (220) over its picture, at the mouse, its commands sent to
// the page itself, and no menu anywhere else (not the browser engine's own).
class CHtmlToolTipCtrl : public CHtmlCtrl
{
public:
    CHtmlToolTipCtrl() { EnableCustomSite(true); }

    // Returning S_OK without a menu is what keeps the engine's own menu away.
    HRESULT HostShowContextMenu(int, int x, int y) override
    {
        browser::CContextRequest request;
        if (!GetContextRequest(request) || !request.image)
            return S_OK;
        CRecordingsListCtrl::RegisterMenus();
        // popup() returns at once, so the menu must outlive this call and deletes itself on
        // closing. The bar is local and takes its items with it, hence the copies of text and
        // command id.
        auto* popup = new QMenu(this);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        QMenu bar;
        if (QMenu* items = ::LoadMenuResource(CRecordingsListCtrl::kItemMenu, bar) ? GetSubMenu(bar, 0) : nullptr) {
            for (QAction* action : items->actions()) {
                QAction* copy = popup->addAction(action->text());
                SetActionCommandId(copy, GetActionCommandId(action));
            }
        }
        const win::HWND target = GetSafeHwnd();
        for (QAction* action : popup->actions()) {
            const win::UINT id = GetActionCommandId(action);
            connect(action, &QAction::triggered, popup,
                    [target, id] { win::PostMessage(target, win::WM_COMMAND, win::WPARAM(id), 0); });
        }
        popup->popup(QPoint(x, y));
        return S_OK;
    }
};

} // namespace

CTrayHtmlCtrl::CTrayHtmlCtrl()
{
    auto* html = new CHtmlCtrl;
    SetUpPopupHtml(html);
    SetWindow(html);
}

CTrayHtmlToolTipCtrl::CTrayHtmlToolTipCtrl()
{
    auto* html = new CHtmlToolTipCtrl;
    SetUpPopupHtml(html);
    SetWindow(html);
}

CHtmlCtrl* CTrayHtmlCtrl::GetHtml() const
{
    return qobject_cast<CHtmlCtrl*>(m_window.data());
}

// The page creates its own window, so the base class's Create is not used. False when there is no
// page.
bool CTrayHtmlCtrl::Create(const QRect& rect, QWidget* parent)
{
    CHtmlCtrl* html = GetHtml();
    return html && html->Create(parent, rect, -1);
}

void CTrayHtmlCtrl::SetContent(const QString& text)
{
    CHtmlCtrl* html = GetHtml();
    if (!html)
        return;
    // Neither waits: new songs refresh an open pop-up, and a wait would let the next song re-enter it. A text page
    // shown before is written over in place: a new load for every song costs the page's process several times more.
    if (IsPageAddress(text))
        html->Navigate2(text);
    else if (!html->RewriteHtml(text))
        html->StartHtmlFromStream(text);
}

// The text is not looked at: the answer is the size MeasureLoaded last stored, and false until
// there is one.
bool CTrayHtmlCtrl::MeasureContent(const QString&, QSize& size)
{
    if (!m_measured.isValid())
        return false;
    size = m_measured;
    return true;
}

// True means the script was sent, not that a size is known. The callback is skipped if the script
// fails or gives no positive size.
bool CTrayHtmlCtrl::MeasureLoaded(std::function<void(const QSize&)> done)
{
    CHtmlCtrl* html = GetHtml();
    if (!html || !html->HasCurrentDocument())
        return false;
    // Also stands guard for this: the control's destructor deletes its window, so a late answer
    // finds the pointer null and touches no member.
    QPointer<CHtmlCtrl> alive(html);
    html->ExecScriptAsync(
        // The extent of the body's content, not the body's scroll size: without a doctype the body is at least as
        // tall as the view, which is still growing with the opening animation.
        QStringLiteral(
            "(function(){var b=document.body;if(!b)return null;var r=document.createRange();"
            "r.selectNodeContents(b);var q=r.getBoundingClientRect();var s=getComputedStyle(b);"
            "return [Math.ceil(q.right+window.scrollX+parseFloat(s.paddingRight)+parseFloat(s.marginRight)),"
            "Math.ceil(q.bottom+window.scrollY+parseFloat(s.paddingBottom)+parseFloat(s.marginBottom))];})()"),
        [this, alive, done](bool ok, const QVariant& result) {
            const QVariantList values = result.toList();
            // A page without a body returns null, which becomes an empty list and ends here.
            if (!alive || !ok || values.size() != 2 || values[0].toInt() <= 0 || values[1].toInt() <= 0)
                return;
            m_measured = QSize(values[0].toInt(), values[1].toInt());
            if (done)
                done(m_measured);
        });
    return true;
}

namespace {

// A text as a script string literal: the page's functions take our texts, never code.
QString ScriptString(const QString& text)
{
    // Wraps the text in single quotes and escapes what would end or break the literal: a'b becomes
    // 'a\'b'.
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': quoted += QLatin1String("\\\\"); break;
        case '\'': quoted += QLatin1String("\\'"); break;
        case '\n': quoted += QLatin1String("\\n"); break;
        case '\r': quoted += QLatin1String("\\r"); break;
        // Written as an escape so that no tag can appear in the script's source; a<b becomes
        // 'a\x3cb'.
        case '<': quoted += QLatin1String("\\x3c"); break;
        case 0x2028: quoted += QLatin1String("\\u2028"); break;
        case 0x2029: quoted += QLatin1String("\\u2029"); break;
        default: quoted += c; break;
        }
    }
    return quoted + QLatin1Char('\'');
}

} // namespace

// Each script has a single placeholder filled once, so a "%1" inside a text is not replaced again.
QStringList CTrayHtmlInfoCtrl::PageStepScripts(const QString& toggleText, const QString& statusText)
{
    return {QStringLiteral("SetToggleExpand(%1)").arg(ScriptString(toggleText)),
            QStringLiteral("SetStatusText(%1)").arg(ScriptString(statusText))};
}

// The page step and the return of activation to the main frame happen whether or not a size was
// known.
bool CTrayHtmlInfoCtrl::MeasureContent(const QString& text, QSize& size)
{
    const bool measured = CTrayHtmlCtrl::MeasureContent(text, size);
    RunPageStep();
    if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainFrame())
        app->GetMainFrame()->activateWindow();
    return measured;
}

// Wraps the callback so that the page step runs once the page has answered, before the caller
// learns the size.
bool CTrayHtmlInfoCtrl::MeasureLoaded(std::function<void(const QSize&)> done)
{
    return CTrayHtmlCtrl::MeasureLoaded([this, done](const QSize& size) {
        RunPageStep();
        if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainFrame())
            app->GetMainFrame()->activateWindow();
        if (done)
            done(size);
    });
}

// Does nothing until a document is loaded and idle, because the scripts call functions the page
// itself defines. Their results are not awaited.
void CTrayHtmlInfoCtrl::RunPageStep()
{
    CHtmlCtrl* html = GetHtml();
    if (!html || !html->HasCurrentDocument() || html->IsBusy())
        return;
    const CLangManager& lang = GetLangManager();
    for (const QString& script : PageStepScripts(lang.GetString(QStringLiteral("L_MESS_TOGGLE_EXPAND")),
                                                 lang.GetString(QStringLiteral("L_MESS_PLAYING"))))
        html->ExecScriptAsync(script, nullptr);
}

// Goes past the HTML measuring to the base class, so the caller's size is accepted at once and no
// page answer is needed.
bool CTrayHtmlToolTipCtrl::MeasureContent(const QString& text, QSize& size)
{
    return CTrayCtrl::MeasureContent(text, size);
}

bool CTrayHtmlCurrentlyPlayingCtrl::MeasureContent(const QString& text, QSize& size)
{
    return CTrayCtrl::MeasureContent(text, size);
}

} // namespace TRAY_MESSAGE
