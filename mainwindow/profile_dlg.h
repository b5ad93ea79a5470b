// The settings profiles' dialogs: a profile name chosen from the settings' profiles or typed (editable combo 1345
// under label 1522), OK and Cancel. OK closes the dialog only with a name. The open dialog preselects the current
// profile; the save dialog starts with nothing chosen. What the name then does (open or save) is the caller's.
// UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class CProfiles;
class QComboBox;
class QLabel;

class CProfileDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 356;
    static constexpr int kLabelId = 1522;
    static constexpr int kNameId = 1345;

    // `profiles` lists the names offered; null: the program's settings' profiles, read anew.
    explicit CProfileDlg(const CProfiles* profiles = nullptr, QWidget* parent = nullptr);
    ~CProfileDlg() override;

    void ApplyLanguage() override;
    void accept() override;
    // The names in the box (sorted), the current profile's selected with `select`.
    virtual void FillProfiles(bool select);

    QString GetName() const { return m_name; }
    QComboBox* GetNameBox() const { return m_box; }

protected:
    const CProfiles* m_profiles;
    QString m_name;
    QLabel* m_label;
    QComboBox* m_box;
};

class COpenProfileDlg : public CProfileDlg
{
    Q_OBJECT
public:
    explicit COpenProfileDlg(const CProfiles* profiles = nullptr, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void ApplyLanguage() override;
};

class CSaveProfileDlg : public CProfileDlg
{
    Q_OBJECT
public:
    explicit CSaveProfileDlg(const CProfiles* profiles = nullptr, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void ApplyLanguage() override;
};
