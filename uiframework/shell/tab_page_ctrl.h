// A tab bar that switches pages in one place: each tab carries its page (a child window, or none), and selecting a
// tab hides the current page, shows the tab's page in the area below the tabs, sized to it, and gives it the focus;
// a page that is a document view (CUIView) becomes the active view of the tabs' frame, which tells it so.
// A tab without a page cannot be selected through SelectTab. The window above is told of a selection it asked to
// hear of by message kTabPageSelected (wParam the tab index, the page in the message data) and by the signal.
//
// No window of the program creates one: it stands ready for a frame that keeps its views on tabs.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/win/win_types.h"

class QTabBar;

class CTabPageCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr win::UINT kTabPageSelected = 0x8BB9;
    // Size types of ResizePage, as a window's resize reports them.
    static constexpr int kSizeRestored = 0;
    static constexpr int kSizeMinimized = 1;
    // A tab's text is read into this many characters, its terminator included.
    static constexpr int kTabTextBuffer = 260;

    explicit CTabPageCtrl(QWidget* parent = nullptr);
    ~CTabPageCtrl() override;

    // Adds a tab at `index` (at the end when out of range) with its text, picture index and page; the page becomes
    // a hidden child of this control. Answers the tab's index.
    int InsertTab(int index, const QString& text, int image, QWidget* page);
    int GetTabCount() const;
    QTabBar* GetTabBar() const { return m_bar; }

    QWidget* GetPageWindow(int index) const;
    int GetTabImage(int index) const;
    QString GetTabText(int index) const;
    // The first tab whose page is `window` or whose page's first child is; -1 when none.
    int FindPage(const QWidget* window) const;
    QString GetPageTitle(const QWidget* window) const;
    QWidget* GetCurrentPage() const { return m_current; }

    QWidget* SelectTab(int index, bool notify);
    void ShowPage(QWidget* window);
    void ResizePage(int sizeType, int width, int height);
    void FitPage();

signals:
    void pageSelected(int index, QWidget* page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCurrentChanged(int index);

    QTabBar* m_bar = nullptr;
    QPointer<QWidget> m_current;
    bool m_selecting = false;
};
