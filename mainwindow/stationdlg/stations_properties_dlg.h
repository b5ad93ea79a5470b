// The location of the station databases: one box holding the folder. The caller fills it, runs the dialog and
// decides what a new location means (it counts from the next start). UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;
class QLineEdit;

class CStationsPropertiesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 256;
    static constexpr int kLocationId = 1204;
    static constexpr int kLabelId = 1227;

    explicit CStationsPropertiesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    QLineEdit* GetLocationBox() const { return m_location; }
    QString m_locationText;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_location = nullptr;
};
