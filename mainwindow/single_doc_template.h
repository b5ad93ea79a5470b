// The main window's one document template: the template string (window title, file type names) and the
// document, frame and view it makes. A new document makes all three at once, the frame with the view filling it;
// when any of them cannot be made, none is left. The frame and the view are windows, so this belongs to the UI
// thread.
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QString>

class CKvStreamerDoc;
class CKvStreamerView;
class CMainFrame;

class CSingleDocTemplate
{
public:
    // The parts of the template string, in their order.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    explicit CSingleDocTemplate(const QString& templateString);
    ~CSingleDocTemplate();

    QString GetDocString(DocStringIndex index) const;

    // The new, empty document with its frame and view; false (and nothing made) when one of them fails.
    bool OpenNewDocument();
    // The document, the frame and the view go, the frame's window first.
    void CloseAllDocuments();

    CKvStreamerDoc* GetDocument() const { return m_document.get(); }
    CMainFrame* GetFrame() const;
    CKvStreamerView* GetView() const;

private:
    QString m_templateString;
    std::unique_ptr<CKvStreamerDoc> m_document;
    // Top-level window: deleted here, or by Qt when it was destroyed as a window.
    QPointer<CMainFrame> m_frame;
    QPointer<CKvStreamerView> m_view;
};
