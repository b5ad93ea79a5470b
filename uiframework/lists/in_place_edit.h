// The edit box that edits a list cell (or a filter text over the header) where it stands. It shows the initial
// text selected, widens while the text outgrows it (up to the list's right edge), and ends when it loses the
// focus: Enter or a click elsewhere reports its text, Escape reports none. It then deletes itself.
#pragma once

#include <functional>

#include <QtWidgets/QLineEdit>

class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    // text: the edited text, or null when the edit was cancelled.
    using EndHandler = std::function<void(int item, int column, const QString* text)>;

    CInPlaceEdit(int item, int column, const QString& initialText, QWidget* parent, EndHandler onEnd);

    int GetItem() const { return m_item; }
    int GetColumn() const { return m_column; }
    bool IsCancelled() const { return m_cancelled; }
    // The widest the box may grow: the right edge of this area (in the parent's coordinates).
    void SetGrowLimit(int right) { m_growLimit = right; }
    static constexpr int kTextSlack = 5;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Widen();
    void End();

    int m_item;
    int m_column;
    QString m_initialText;
    bool m_cancelled = false;
    bool m_ended = false;
    int m_growLimit = 0;
    EndHandler m_onEnd;
};
