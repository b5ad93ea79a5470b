/*
 * Links documents to their views and remembers which view is active in each frame. SetDocument
 * keeps both sides of the link in step, and UpdateAllViews sends a change to the linked views,
 * either called directly or through a UM_VIEW_UPDATE message to one of them. The active view sits
 * in a small named child object of the frame, created on the first SetActiveView. Documents do not
 * own their views; each side unlinks itself when destroyed.
 */
#include "uiframework/shell/ui_document.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>

#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"

namespace {

const QString kActiveViewHolder = QStringLiteral("kvActiveView");

// Lives as a child of its frame, so the frame's active view goes with the frame; found by its name.
class CActiveViewHolder : public QObject
{
public:
    explicit CActiveViewHolder(QObject* frame)
        : QObject(frame)
    {
        setObjectName(kActiveViewHolder);
    }
    // Becomes null when the view is destroyed, so GetActiveView then answers null rather than a
    // stale pointer.
    QPointer<CUIView> m_view;
};

// The static_cast rests on the name alone, so no other direct child of a frame may be called
// kvActiveView.
CActiveViewHolder* HolderOf(const QWidget* frame)
{
    QObject* holder = frame ? frame->findChild<QObject*>(kActiveViewHolder, Qt::FindDirectChildrenOnly) : nullptr;
    return static_cast<CActiveViewHolder*>(holder);
}

} // namespace

CUIView* GetActiveView(const QWidget* frame)
{
    const CActiveViewHolder* holder = HolderOf(frame);
    return holder ? holder->m_view.data() : nullptr;
}

void SetActiveView(QWidget* frame, CUIView* view, bool notify)
{
    if (!frame)
        return;
    CActiveViewHolder* holder = HolderOf(frame);
    if (!holder)
        holder = new CActiveViewHolder(frame);
    CUIView* old = holder->m_view;
    if (old == view)
        return;
    // Stored before the views are told, so a handler that calls GetActiveView already gets the new
    // view.
    holder->m_view = view;
    if (!notify)
        return;
    // The view that loses the activation hears of it first, as a frame tells its views.
    QPointer<CUIView> gaining(view);
    if (old)
        old->OnActivateView(false, view, old);
    // The handler of the losing view may have destroyed the gaining one; the QPointer is null in
    // that case and the call is skipped.
    if (gaining)
        gaining->OnActivateView(true, gaining, old);
}

CUIDocument::~CUIDocument()
{
    // Walks a copy, because SetDocument(nullptr) calls RemoveView, which erases from m_views
    // during the loop.
    for (CUIView* view : std::vector<CUIView*>(m_views))
        view->SetDocument(nullptr);
}

// Null and repeated views are ignored. This fills just the document's side of the link;
// SetDocument on the view sets both.
void CUIDocument::AddView(CUIView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CUIDocument::RemoveView(CUIView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CUIDocument::UpdateAllViews(CUIView* sender, win::WPARAM hint, void* object)
{
    // A view may leave the document while it is updated: walk a copy, skipping views gone meanwhile.
    const std::vector<CUIView*> views = m_views;
    for (CUIView* view : views) {
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, object);
    }
}

CUIView::CUIView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CUIView::~CUIView()
{
    DestroyTarget();
    // Takes the view off the document's list, which would otherwise keep a pointer to a destroyed
    // object.
    SetDocument(nullptr);
}

// OnCreate is not run again once it has succeeded; after a failure the next call tries again.
bool CUIView::Create()
{
    if (!m_created)
        m_created = OnCreate();
    return m_created;
}

void CUIView::SetDocument(CUIDocument* document)
{
    if (m_document == document)
        return;
    if (m_document)
        m_document->RemoveView(this);
    m_document = document;
    if (m_document)
        m_document->AddView(this);
}

win::LRESULT CUIView::SendToFrame(const win::Message& msg) const
{
    const win::HWND frame = HwndOf(GetParentFrame());
    // Answers 0 when there is no frame window, and also when the frame is this view itself, which
    // would otherwise send the message back to itself.
    return frame && frame != GetSafeHwnd() ? win::SendMessage(frame, msg.message, msg.wParam, msg.lParam, msg.data) : 0;
}

void CUIView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CUIView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The view takes focus on behalf of its content, so keystrokes reach the inner widget.
    if (m_content)
        m_content->setFocus();
}

// Answers 1 for an update request and 0 for other messages. The sender is passed as null, so this
// view is updated along with the rest; lParam carries an object pointer that must stay valid
// during the call.
win::LRESULT CUIView::WindowProc(const win::Message& msg)
{
    if (msg.message != ui::UM_VIEW_UPDATE)
        return 0;
    if (m_document)
        m_document->UpdateAllViews(nullptr, msg.wParam, reinterpret_cast<void*>(msg.lParam));
    return 1;
}

// Does nothing by default, so a view that shows document data has to override it.
void CUIView::OnUpdate(CUIView*, win::WPARAM, void*)
{
}

void CUIView::OnActivateView(bool, CUIView*, CUIView*)
{
}
