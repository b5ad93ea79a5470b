/*
 * Keeps a page pointer and a picture index in the data of each tab and shows one page at a time
 * below the bar. A click arrives through OnCurrentChanged and goes on to SelectTab, which moves
 * the bar, has ShowPage swap the pages and then tells the owner. The m_selecting flag marks
 * changes the control makes to the bar itself, so that they are not taken for clicks.
 */
#include "uiframework/shell/tab_page_ctrl.h"

#include <QtWidgets/QTabBar>

#include "platform/win/message_target.h"
#include "uiframework/shell/ui_document.h"
#include "uiframework/ui_functions.h"

namespace {

// What a tab carries beside its text.
struct CTabPage
{
    // Turns null by itself when the page is destroyed elsewhere; the tab stays and then counts as
    // one without a page.
    QPointer<QWidget> page;
    int image = -1;
};

} // namespace

Q_DECLARE_METATYPE(CTabPage)

CTabPageCtrl::CTabPageCtrl(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    m_bar->setDrawBase(true);
    m_bar->setExpanding(false);
    // A tab the person clicks is selected as SelectTab selects it, and the window above hears of it.
    connect(m_bar, &QTabBar::currentChanged, this, &CTabPageCtrl::OnCurrentChanged);
}

CTabPageCtrl::~CTabPageCtrl() = default;

// Inserting the first tab does not show its page: the page stays hidden until SelectTab or
// ShowPage is called for it.
int CTabPageCtrl::InsertTab(int index, const QString& text, int image, QWidget* page)
{
    if (page) {
        page->setParent(this);
        page->hide();
    }
    const bool first = m_bar->count() == 0;
    // The bar makes its first tab current as it is added; that is not a selection of its page.
    m_selecting = true;
    const int at = m_bar->insertTab(index < 0 || index > m_bar->count() ? m_bar->count() : index, text);
    m_selecting = false;
    // The data can be set only now, once the tab exists, so a selection handled during insertTab
    // would find no page.
    m_bar->setTabData(at, QVariant::fromValue(CTabPage{page, image}));
    if (first)
        m_bar->setCurrentIndex(at);
    return at;
}

int CTabPageCtrl::GetTabCount() const
{
    return m_bar->count();
}

QWidget* CTabPageCtrl::GetPageWindow(int index) const
{
    if (index < 0 || index >= m_bar->count())
        return nullptr;
    return m_bar->tabData(index).value<CTabPage>().page;
}

int CTabPageCtrl::GetTabImage(int index) const
{
    if (index < 0 || index >= m_bar->count())
        return -1;
    return m_bar->tabData(index).value<CTabPage>().image;
}

QString CTabPageCtrl::GetTabText(int index) const
{
    // Cuts the text to 259 characters, leaving room for the terminator in the count of 260.
    return m_bar->tabText(index).left(kTabTextBuffer - 1);
}

int CTabPageCtrl::FindPage(const QWidget* window) const
{
    if (!window)
        return -1;
    for (int i = 0; i < m_bar->count(); ++i) {
        const QWidget* page = GetPageWindow(i);
        if (!page)
            continue;
        if (page == window)
            return i;
        // Lets a caller find the tab by the window inside a wrapper page; deeper descendants and
        // later children do not match.
        const QWidget* firstChild = page->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (firstChild == window)
            return i;
    }
    return -1;
}

QString CTabPageCtrl::GetPageTitle(const QWidget* window) const
{
    const int index = FindPage(window);
    return index < 0 ? QString() : GetTabText(index);
}

// Answers null and leaves the bar alone when the index is out of range or the tab has no living
// page. With notify set, the owner is told even if the page was already showing, since ShowPage
// returning early does not stop the rest.
QWidget* CTabPageCtrl::SelectTab(int index, bool notify)
{
    QWidget* page = GetPageWindow(index);
    if (!page)
        return nullptr;
    m_selecting = true;
    m_bar->setCurrentIndex(index);
    m_selecting = false;
    ShowPage(page);
    if (notify) {
        if (const win::HWND owner = HwndOf(parentWidget()))
            win::SendMessage(owner, kTabPageSelected, win::WPARAM(index), 0, QPointer<QWidget>(page));
        emit pageSelected(index, page);
    }
    return page;
}

// Works on the window alone and does not move the bar, so the selected tab can differ from the
// page shown when this is called directly.
void CTabPageCtrl::ShowPage(QWidget* window)
{
    if (!window || window == m_current)
        return;
    if (m_current)
        m_current->hide();
    m_current = window;
    window->show();
    FitPage();
    window->raise();
    // A document view becomes the active view of the frame the tabs sit in, which tells it so.
    if (auto* view = qobject_cast<CUIView*>(window))
        SetActiveView(this->window(), view, true);
    // Activating the view runs its handlers, which may have switched to another page; focus must
    // not be pulled back to this one.
    if (m_current == window)
        window->setFocus();
}

// With a control of 400 by 300 and a bar 30 high, the page gets position 0, 30 and size 400 by
// 270; a hidden bar leaves it the full 300. Minimized or empty sizes are ignored, so the page
// keeps its last geometry.
void CTabPageCtrl::ResizePage(int sizeType, int width, int height)
{
    if (sizeType == kSizeMinimized || width <= 0 || height <= 0)
        return;
    // The display area: below the tabs, to the control's own right and bottom edges.
    const int left = 0;
    const int top = m_bar->isHidden() ? 0 : m_bar->sizeHint().height();
    if (m_current && m_current->parentWidget() == this)
        m_current->setGeometry(left, top, width - left, height - top);
}

void CTabPageCtrl::FitPage()
{
    ResizePage(kSizeRestored, width(), height());
}

void CTabPageCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    ResizePage(window()->isMinimized() ? kSizeMinimized : kSizeRestored, width(), height());
}

void CTabPageCtrl::OnCurrentChanged(int index)
{
    // The bar reports -1 when it has no current tab left.
    if (m_selecting || index < 0)
        return;
    SelectTab(index, true);
}
