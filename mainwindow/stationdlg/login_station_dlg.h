// A stream's log-in (user name and password). For one station it asks only the log-in; for many stations at once
// it also asks a search (a text and the field to look in) that picks the stations the log-in is given to. The
// password is typed hidden and only handed back to the caller, which keeps it in the secret store. UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CLoginStationDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 324;
    static constexpr int kUserId = 1257;
    static constexpr int kPasswordId = 1258;
    static constexpr int kSearchTextId = 1416;
    static constexpr int kFieldId = 1008;
    static constexpr int kUserLabelId = 1239;
    static constexpr int kPasswordLabelId = 1240;
    static constexpr int kSearchLabelId = 1248;
    static constexpr int kFieldLabelId = 1247;
    static constexpr int kSearchGroupId = 1333;
    static constexpr int kPopupMs = 2000;

    explicit CLoginStationDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    QString m_userName;
    QString m_password;
    QString m_searchText;
    // The search's field code (2 name, 1 genre, 4 network, 5 region, 6 country, 3 URL).
    int m_searchField = 2;
    // One station: the search boxes are disabled and empty fields are accepted.
    bool m_loginOnly = false;

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_field = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLabel* m_fieldLabel = nullptr;
    QGroupBox* m_group = nullptr;
};
