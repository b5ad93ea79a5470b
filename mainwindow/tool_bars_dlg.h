// The user tool bars dialog: the names of the user's tool bars (list 1403); Delete (1367) moves the selected one
// from the list to the dialog's marked names, in the order they were marked. The dialog itself changes nothing:
// its caller removes the marked tool bars when it ends with OK. UI thread only.
#pragma once

#include <QtCore/QStringList>

#include "uiframework/base_dlg.h"

class QListWidget;
class QPushButton;

class CToolBarsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 317;
    static constexpr int kListId = 1403;
    static constexpr int kDeleteId = 1367;

    explicit CToolBarsDlg(const QStringList& names, QWidget* parent = nullptr);
    ~CToolBarsDlg() override;

    // Marks the selected tool bar; false without a selection.
    bool DeleteSelected();
    const QStringList& GetMarked() const { return m_marked; }
    QListWidget* GetList() const { return m_list; }

    void ApplyLanguage() override;

private:
    QListWidget* m_list;
    QPushButton* m_delete;
    QStringList m_marked;
};
