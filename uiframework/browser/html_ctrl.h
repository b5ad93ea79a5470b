// The browser view as a control of a dialog or panel: it takes the place (geometry, layout slot and control id) of
// a placeholder widget, and turns links that begin with "app:" (in any case) into OnAppCommand calls instead of
// navigations, after the owners were asked and whatever they answered. Every HTML window of the program is one.
//
// Ownership: the control is a member of its dialog or panel, or deleted by it; closing the window does not
// delete it.
#pragma once

#include "uiframework/browser/ui_html_view.h"

class CHtmlCtrl : public CUIHtmlView
{
    Q_OBJECT
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr);
    ~CHtmlCtrl() override;

    // Replaces the child of `parent` with control id `placeholderId` (0: none; the control then starts empty at
    // the parent's origin). False when there is no such child (the placeholder stays) or creation fails.
    virtual bool CreateFromStatic(int placeholderId, QWidget* parent);

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;

    // The command of an "app:" link: everything after the prefix, possibly empty.
    virtual void OnAppCommand(const QString&) { }
};
