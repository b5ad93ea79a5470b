// The controls of the settings pages, made with their control ids and template texts (the language texts replace
// these as the page opens), and the one way every page fills and reads a list by item data.
#pragma once

#include <initializer_list>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "uiframework/controls/button_tt.h"
#include "uiframework/widget_ids.h"

namespace settingsui {

template <class TControl>
TControl* MakeControl(QWidget* parent, int controlId, const char* text = nullptr)
{
    auto* control = new TControl(parent);
    SetControlId(control, controlId);
    if (text)
        SetControlText(control, QString::fromUtf8(text));
    return control;
}

inline CAppCheckBox* AddCheck(QBoxLayout* layout, QWidget* parent, int controlId, const char* text)
{
    auto* check = MakeControl<CAppCheckBox>(parent, controlId, text);
    layout->addWidget(check);
    return check;
}

// A row of controls, left-aligned.
inline QHBoxLayout* AddRow(QBoxLayout* layout, std::initializer_list<QWidget*> controls)
{
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addStretch();
    layout->addLayout(row);
    return row;
}

// Selects the first item whose data equals `value`, else the first item; answers the index selected.
inline int SelectByData(QComboBox* combo, int value)
{
    const int found = combo->findData(value);
    combo->setCurrentIndex(found >= 0 ? found : (combo->count() > 0 ? 0 : -1));
    return combo->currentIndex();
}

} // namespace settingsui
