// The tree-of-pages preferences dialog: a tree of pages (16 x 16 pictures, every item expanded) beside the page
// shown, with OK and Cancel below. A page becomes a child of the dialog, and so gets its window, only the first
// time it is shown; pages the person never opened keep whatever their owner put into them.
//
// OK runs three phases over the pages that have a window, each in page order: the data exchange from the controls
// (a refusing page is selected and the dialog stays open), the pages' checks (the same), then their own OK steps;
// only then does the dialog end with OK. Cancel ends it at once. The dialog does not own its pages: whoever adds
// them destroys them (before or after the dialog). UI thread only.
#pragma once

#include <vector>

#include <QtCore/QPointer>

#include "uiframework/base_dlg.h"
#include "uiframework/sa_prefs_sub_dlg.h"

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CSAPrefsDialog : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTreeId = 1000;
    static constexpr int kPageAreaId = 1001;
    static constexpr int kIconSize = 16;

    explicit CSAPrefsDialog(int templateId, QWidget* parent = nullptr);
    ~CSAPrefsDialog() override;

    // Adds a page below `parentPage` (null: at the top) with its tree text; false for a null page or a parent that
    // was not added before.
    bool AddPage(CSAPrefsSubDlg* page, const QString& text, CSAPrefsSubDlg* parentPage = nullptr);
    // The tree picture of the page at `index` (in the order the pages were added).
    void SetPageIcon(int index, const QIcon& icon);
    // Shows the page (making it a child of the dialog at its first show); false for an index out of range.
    bool SelectPage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    CSAPrefsSubDlg* GetPage(int index) const;
    int GetCurrentPageIndex() const { return m_current; }
    int IndexOfPage(const CSAPrefsSubDlg* page) const;
    QTreeWidget* GetTree() const { return m_tree; }
    // Whether the page has been shown, so that OK reads it.
    bool PageHasWindow(int index) const;

    bool OnInitDialog() override;
    // OK: the three phases above; the dialog stays open when a page refuses.
    void accept() override;

private:
    struct CPageEntry
    {
        QPointer<CSAPrefsSubDlg> page;
        QTreeWidgetItem* item = nullptr;
        bool added = false;
    };

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::vector<CPageEntry> m_pages;
    int m_current = -1;
};
