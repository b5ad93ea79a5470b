#include "mainwindow/single_doc_template.h"

#include <algorithm>

#include <QtGui/QScreen>

#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_frame.h"

CSingleDocTemplate::CSingleDocTemplate(const QString& templateString)
    : m_templateString(templateString)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    CloseAllDocuments();
}

QString CSingleDocTemplate::GetDocString(DocStringIndex index) const
{
    return m_templateString.section(u'\n', int(index), int(index));
}

bool CSingleDocTemplate::OpenNewDocument()
{
    if (m_document)
        return m_document->OnNewDocument();
    auto document = std::make_unique<CKvStreamerDoc>(GetDocString(windowTitle));
    auto frame = std::make_unique<CMainFrame>(document.get());
    if (!frame->LoadFrame())
        return false;
    auto* view = new CKvStreamerView(document.get(), frame.get());
    frame->setCentralWidget(view);
    if (!view->Create())
        return false;
    // Without a stored place (a first start) the window opens at the size that shows the whole panel. The tool
    // bar's buttons alone ask for more than a small screen's width, and a window wider than its screen hides the
    // status bar's clock and recording panes past the edge: the width stays within the screen, where the panel
    // still fits.
    if (!frame->testAttribute(Qt::WA_Resized)) {
        const QSize wanted = frame->sizeHint();
        QSize size = wanted;
        if (const QScreen* screen = frame->screen())
            size.setWidth(
                std::max(std::min(wanted.width(), screen->availableGeometry().width()), view->sizeHint().width()));
        frame->resize(size);
    }
    document->SetView(view);
    document->SetFrame(frame.get());
    m_document = std::move(document);
    m_frame = frame.release();
    m_view = view;
    return m_document->OnNewDocument();
}

void CSingleDocTemplate::CloseAllDocuments()
{
    if (m_document) {
        m_document->SetView(nullptr);
        m_document->SetFrame(nullptr);
    }
    delete m_frame.data(); // the view with it
    m_frame = nullptr;
    m_view = nullptr;
    m_document.reset();
}

CMainFrame* CSingleDocTemplate::GetFrame() const
{
    return m_frame.data();
}

CKvStreamerView* CSingleDocTemplate::GetView() const
{
    return m_view.data();
}
