// The New Toolbar dialog: a name for a tool bar of the user's own (edit 1835 under label 1334), OK and Cancel. The
// caption comes from "L_TITLE_NEW_TOOLBAR" unless the caller gives one of its own. UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;
class QLineEdit;

class CNewToolBarDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 293;
    static constexpr int kLabelId = 1334;
    static constexpr int kNameId = 1835;

    explicit CNewToolBarDlg(QWidget* parent = nullptr);
    ~CNewToolBarDlg() override;

    void SetCaption(const QString& caption) { m_caption = caption; }
    QString GetName() const;
    QLineEdit* GetNameEdit() const { return m_name; }

    void ApplyLanguage() override;

private:
    QString m_caption;
    QLabel* m_label;
    QLineEdit* m_name;
};
