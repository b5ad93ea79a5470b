// Controls the radio and the TV station dialogs both build: a combo box that reads its list as it first opens,
// labels kept by control id (their colour marks a field) and plain edit boxes. UI thread only.
#pragma once

#include <functional>
#include <map>

#include <QtWidgets/QComboBox>

class COXStatic;
class QLineEdit;

// A combo box whose list is read when it first drops down: `m_beforeDrop` runs before every opening.
class CFillOnDropCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override;

    std::function<void()> m_beforeDrop;
};

namespace stationdlg {

// A label of `dialog` with control id `id`, showing `text`, kept in `labels` under its id.
COXStatic* AddLabel(QWidget* dialog, std::map<int, COXStatic*>& labels, int id, const QString& text);
// An edit box of `dialog` with control id `id`.
QLineEdit* AddEdit(QWidget* dialog, int id);

} // namespace stationdlg
