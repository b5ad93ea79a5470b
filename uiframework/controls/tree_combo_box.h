// A combo box whose drop-down is a tree. Clicking the field or Alt+Down opens the tree under the field; a click on
// an item (not on its expand button) or Enter commits it, Escape or a click elsewhere closes without a change. The
// arrow keys in the closed field commit the next or previous visible item at once. The owner learns of a commit
// only as the field's new text: the tree sends WM_APP+1 (data: the item's text, lParam: its user data) to the
// combo box, which takes the text and answers 1; the combo box's own drop-down and selection signals are not used.
// A derived class fills the tree in FillDropDownTree.
#pragma once

#include <QtWidgets/QComboBox>

#include "platform/win/message_target.h"
#include "uiframework/lists/ui_tree_ctrl.h"

class CTreeComboBox;

class CDropDownTreeCtrl : public CUITreeCtrl
{
    Q_OBJECT
public:
    explicit CDropDownTreeCtrl(QWidget* parent);

    void SetOwnerCombo(CTreeComboBox* combo);
    virtual void ShowDropDownAt(int x, int y, int width, int height);
    virtual void CloseAndCommit();
    virtual void CommitSelection();
    // The next (or previous) visible item after the selected one becomes the selection and is committed.
    void SelectNextOrPrevious(bool next);
    HTREEITEM GetNextVisibleItem(HTREEITEM item, bool next = true) const;
    bool IsOnExpandButton(const QPoint& viewportPoint) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CTreeComboBox* m_owner = nullptr;
};

class CTreeComboBox : public QComboBox, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kFirstDropDownHeight = 300;
    static constexpr int kDefaultDropDownHeight = 100;
    static constexpr win::UINT UM_TREE_COMMIT = win::WM_APP + 1;

    explicit CTreeComboBox(QWidget* parent = nullptr);
    ~CTreeComboBox() override;

    virtual void CreateDropDownTree(int width, int height);
    virtual void FillDropDownTree(CDropDownTreeCtrl& tree) = 0;
    void ShowDropDown();
    bool IsDropDownShown() const;

    CDropDownTreeCtrl* GetDropDownTree() const { return m_tree; }
    int GetDropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width) { m_dropDownWidth = width; }
    int GetDropDownHeight() const { return m_dropDownHeight; }
    void SetDropDownHeight(int height) { m_dropDownHeight = height; }
    QString GetWindowText() const { return m_text; }
    void SetWindowText(const QString& text);

    void showPopup() override { ShowDropDown(); }
    void hidePopup() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_imageWidth = 16;
    int m_dropDownHeight = kDefaultDropDownHeight;
    int m_dropDownWidth = 0;
    CDropDownTreeCtrl* m_tree = nullptr; // a child window: Qt deletes it with the combo box
    QString m_text;
};
