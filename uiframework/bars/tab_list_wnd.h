// The Ctrl+Tab switcher: while Ctrl is held, the captions (and icons) of a tab strip in a list centred in the
// frame, starting at the tab after the current one (wrapping); Tab and Shift+Tab move the selection, wrapping;
// releasing Ctrl commits (Committed, and 0x8BBF with the index posted to a parent that is a message target); Esc
// or losing the focus closes without committing. Rows are 24 pixels high, the list as wide as the widest caption
// plus 34. UI thread only.
#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include "platform/win/win_types.h"

// The tabs the list shows.
class ITabStrip
{
public:
    virtual ~ITabStrip() = default;
    virtual int GetTabCount() const = 0;
    virtual int GetCurrentTab() const = 0;
    virtual QString GetTabCaption(int index) const = 0;
    virtual QIcon GetTabIcon(int index) const = 0;
};

class CTabListWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr win::UINT UM_TAB_SELECTED = 0x8BBF;
    static constexpr int kRowHeight = 24;
    static constexpr int kExtraWidth = 34;
    static constexpr int kTextLeft = 26;

    explicit CTabListWnd(QWidget* frame);

    // Fills the list and shows it over the frame; nothing without tabs.
    void ShowList(const ITabStrip* tabs);
    int GetSelected() const { return m_selected; }

signals:
    void Committed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab moves the selection, never the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Close(bool commit);

    const ITabStrip* m_tabs = nullptr;
    int m_selected = 0;
    int m_count = 0;
    bool m_open = false;
};
