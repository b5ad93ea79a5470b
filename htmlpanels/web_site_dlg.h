// One web site's name and address; OK only with both filled in.
#pragma once

#include <QtCore/QString>

#include "uiframework/base_dlg.h"

class QLineEdit;

class CWebSiteDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 297;
    static constexpr int kNameId = 1363;
    static constexpr int kAddressId = 1050;
    static constexpr int kNameLabelId = 1243;
    static constexpr int kAddressLabelId = 1160;

    explicit CWebSiteDlg(QWidget* parent = nullptr);
    ~CWebSiteDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK();

    QString m_name;
    QString m_address;
    // The caption says "New Website..." rather than "Web Site".
    bool m_newSite = false;

private:
    QLineEdit* m_nameEdit;
    QLineEdit* m_addressEdit;
};
