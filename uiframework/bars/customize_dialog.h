// The customise dialog of a CToolBarEx: the buttons that can be added (list 201: "Separator" first, then every
// button of the bar's table that is not shown, in table order) and the buttons on the bar (list 203), each drawn
// with the bar's picture at its current icon size (items 6 pixels taller than the picture) and its label. Add,
// Remove, Move Up, Move Down and Reset change the bar at once, as the user watches; Close ends the customisation,
// refreshes the bar and asks the owner to save the bar state (0x9B5E with 0). There is no Help button. UI thread.
#pragma once

#include <QtWidgets/QDialog>

class CToolBarEx;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CCustomizeDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kAvailableListId = 201;
    static constexpr int kCurrentListId = 203;

    explicit CCustomizeDialog(CToolBarEx* bar, QWidget* parent = nullptr);
    ~CCustomizeDialog() override;

    // The dialog of the customisation that runs now; null when none runs.
    static CCustomizeDialog* GetActive();

    // The operations of the dialog's buttons, on the selected items.
    // Adds the available item at that row before the current row `before` (-1: at the end).
    bool AddButton(int availableRow, int before = -1);
    bool RemoveButton(int currentRow);
    bool MoveButton(int currentRow, int offset);
    void Reset();

    QListWidget* GetAvailableList() const { return m_available; }
    QListWidget* GetCurrentList() const { return m_current; }
    CToolBarEx* GetBar() const { return m_bar; }

protected:
    void done(int result) override;

private:
    void FillLists();
    QListWidgetItem* MakeItem(int tableIndex) const;
    void ApplyCurrentToBar();

    CToolBarEx* m_bar;
    QListWidget* m_available = nullptr;
    QListWidget* m_current = nullptr;
    bool m_ended = false;
};
