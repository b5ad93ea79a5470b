/*
 * Builds labels and edit boxes under a control id, and lets a combo box fill its list just before
 * it drops down.
 */
#include "mainwindow/stationdlg/station_dlg_controls.h"

#include <QtWidgets/QLineEdit>

#include "uiframework/controls/ox_static.h"
#include "uiframework/widget_ids.h"

void CFillOnDropCombo::showPopup()
{
    // An unset callback is skipped, because calling an empty std::function throws.
    if (m_beforeDrop)
        m_beforeDrop();
    QComboBox::showPopup();
}

namespace stationdlg {

COXStatic* AddLabel(QWidget* dialog, std::map<int, COXStatic*>& labels, int id, const QString& text)
{
    auto* label = new COXStatic(dialog);
    label->setText(text);
    SetControlId(label, id);
    labels[id] = label;
    return label;
}

QLineEdit* AddEdit(QWidget* dialog, int id)
{
    auto* edit = new QLineEdit(dialog);
    SetControlId(edit, id);
    return edit;
}

} // namespace stationdlg
