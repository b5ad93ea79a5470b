// A window for a long message (a database error with its reason, for instance): the text in bold red, OK to close.
#pragma once

#include "uiframework/base_dlg.h"

class COXStatic;

class CMessageDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CMessageDlg(QWidget* parent = nullptr);
    ~CMessageDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    COXStatic* GetMessageStatic() const { return m_static; }

    QString m_message;

private:
    COXStatic* m_static = nullptr;
};
