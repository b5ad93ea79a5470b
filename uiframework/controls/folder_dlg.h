// The program's one-line name prompt: a "Name:" edit under an optional prompt text. Callers set the name (the
// edit's first text), a title (used when not empty, else "L_TITLE_NEW_FOLDER") and the prompt before exec(), and
// read the name after it answered Accepted. OK with an empty name shows "L_MESS_NAME_CANNOT_EMPTY" at the cursor
// for two seconds and still closes with OK: callers ignore an empty name. `CNewFolderDlg` and `CRenameFolderDlg`
// only give the title (the rename prompt puts the caret at the end of the name). UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;
class QLineEdit;

class CFolderDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CFolderDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    QLineEdit* GetNameEdit() const { return m_nameEdit; }

    QString m_name;
    QString m_title;
    QString m_prompt;

protected:
    // The language key of the title used when the caller gave none.
    virtual const char* TitleKey() const;

private:
    QLineEdit* m_nameEdit;
    QLabel* m_promptLabel;
};

class CNewFolderDlg : public CFolderDlg
{
    Q_OBJECT
public:
    using CFolderDlg::CFolderDlg;
};

class CRenameFolderDlg : public CFolderDlg
{
    Q_OBJECT
public:
    using CFolderDlg::CFolderDlg;

    bool OnInitDialog() override;

protected:
    const char* TitleKey() const override;
};
