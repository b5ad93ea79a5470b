// The list dialog of the wish list, the exclude list, the custom tag formats and the schedules: a report list on
// the left, New, Edit, Delete and History (hidden until a derived dialog shows it) at the right, OK and Cancel at
// the bottom right. The derived dialogs fill the list and handle the buttons; this base lays them out, keeps them
// in place when the dialog is resized and gives the buttons their language texts. A derived dialog with a list
// control of its own puts it in the report list's place (SetListControl); GetList is null then.
#pragma once

#include "uiframework/base_dlg.h"

class QPushButton;
class QTreeWidget;

class CBaseListDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 206;
    static constexpr int kListId = 1093;
    static constexpr int kNewId = 1094;
    static constexpr int kEditId = 1095;
    static constexpr int kDeleteId = 1096;
    static constexpr int kHistoryId = 1221;

    explicit CBaseListDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    QTreeWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int controlId) const;

protected:
    // The control takes the report list's place, size and control id; the report list goes.
    void SetListControl(QWidget* control);

private:
    QTreeWidget* m_list;
    QWidget* m_listControl;
};
