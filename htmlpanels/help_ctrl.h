// The help: the introduction page of the program's HTML folder, in the language of the language file when a page
// for it exists ("Introduction_german.html" for "german.lng"), else the English one. The main panel opens it in
// the desktop's browser (the page is the program's own local file).
#pragma once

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
    // `external`: the desktop's browser, else this control. Answers whether a page was opened.
    bool ShowHelp(int mode, bool external);
    QString GetLastPage() const { return m_lastPage; }

private:
    QString m_lastPage;
};
