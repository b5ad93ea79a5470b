// The drop-down list that edits a list cell from choices, or, as a check list, ticks the values of a column for
// "Filter By Value". The check list stays open while entries are ticked: each click (or Space) turns an entry's
// check over and sends UM_CHECK_LIST_TOGGLED (control id, entry) to the parent at once. The edit ends when the
// focus leaves the drop-down; Escape first puts the initial text back. It then deletes itself.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

struct CInPlaceChoice;

class CInPlaceList : public QComboBox
{
    Q_OBJECT
public:
    // text: the combo's text at the end; lastKey: the key that ended the edit (0: none).
    using EndHandler = std::function<void(int item, int column, const QString& text, int lastKey)>;

    CInPlaceList(bool checkList, QWidget* parent, const QRect& rect, int controlId, int item, int column,
                 const std::vector<CInPlaceChoice>& choices, const QString& initialText, EndHandler onEnd);

    bool IsCheckList() const { return m_checkList; }
    int GetControlId() const { return m_controlId; }
    int GetItem() const { return m_item; }
    int GetColumn() const { return m_column; }
    int GetLastKey() const { return m_lastKey; }
    // The texts of the ticked entries, in list order.
    QStringList GetTickedTexts() const;
    bool IsTicked(int entry) const;
    // Turns an entry's check over and tells the parent.
    void ToggleEntry(int entry);
    // The widest entry (list font; of the kMeasuredEntries longest by characters) + a scroll bar + "0", times 1.5,
    // at most 400 pixels.
    int GetDroppedWidth() const;
    void EndEdit();

    static constexpr int kVisibleRows = 4;
    static constexpr int kMaxDroppedWidth = 400;
    static constexpr size_t kMeasuredEntries = 200;

    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void BackToParent(int key);

    bool m_checkList;
    int m_controlId;
    int m_item;
    int m_column;
    QString m_initialText;
    int m_lastKey = 0;
    bool m_ended = false;
    EndHandler m_onEnd;
};
