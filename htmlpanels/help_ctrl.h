// The help: the introduction page of the program's HTML folder, in the language of the language file when a page
// for it exists ("Introduction_german.html" for "german.lng"), else the English one. The main panel opens it in
// the desktop's browser when the person chose their own browser for pages, else in the program's browser panel
// (the page opener): a desktop without a browser would show nothing, and say nothing either.
#pragma once

#include <functional>

#include <QtCore/QString>

#include "uiframework/browser/html_ctrl.h"

class CHelpCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    explicit CHelpCtrl(QWidget* parent = nullptr);
    ~CHelpCtrl() override;

    // The page for the language file (a file name without folder) among `folders` (the user's first).
    static QString ChoosePage(const QStringList& folders, const QString& languageFile);
    // Mode 3 opens the page always, mode 0 only when it is not the page shown last; any other mode nothing.
    // `external`: the desktop's browser, else the page opener (this control while none is set). Answers whether a
    // page was opened.
    bool ShowHelp(int mode, bool external);
    // Who shows the page inside the program; gets the page's file address.
    void SetPageOpener(std::function<void(const QString& url)> opener) { m_opener = std::move(opener); }
    QString GetLastPage() const { return m_lastPage; }

private:
    QString m_lastPage;
    std::function<void(const QString&)> m_opener;
};
