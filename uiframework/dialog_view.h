// A view whose area a dialog fills, and the mix-in that switches a view's area between several child windows.
#pragma once

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/win/message_target.h"

class QDialog;

class CDynamicView
{
public:
    virtual ~CDynamicView() = default;

    // Shows `window` in the place of the shown one (its rectangle in `view`), sending UM_VIEW_DEACTIVATED to the
    // old and UM_VIEW_ACTIVATED to the new window; answers the latter's reply. The shown window again: nothing.
    virtual win::LRESULT SwitchView(QWidget* window, QWidget* view);
    virtual void Layout(int type, int cx, int cy);

    QWidget* GetShownWindow() const { return m_shownWindow; }
    void SetShownWindow(QWidget* window) { m_shownWindow = window; }

protected:
    QPointer<QWidget> m_shownWindow;
};

class CDialogView : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CDialogView(QWidget* parent = nullptr);
    ~CDialogView() override;

    // Makes the dialog and shows it as the view's only child; false when there is none.
    bool Create();
    QDialog* GetDialog() const { return m_dialog; }

protected:
    virtual QDialog* CreateDialogs();
    virtual void PrepareMainPanel() { }
    // The view's part of a document update (UM_VIEW_UPDATE): hint and hint value.
    virtual void OnUpdate(win::WPARAM, win::LPARAM) { }

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    win::LRESULT WindowProc(const win::Message& msg) override;

    QDialog* m_dialog = nullptr; // owned as a child widget
};
