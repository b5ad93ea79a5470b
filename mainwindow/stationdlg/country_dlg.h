// Adds a country to the country field of the station dialogs: lists, with their flags, the countries of the
// country list that the caller's box does not hold yet (compared as whole texts, case ignored), and answers the
// chosen one. The answer is the country's display name, as the caller's box shows names; the caller turns it into
// the stored key when it saves. A typed name is answered as typed. UI thread only.
#pragma once

#include <vector>

#include "uiframework/base_dlg.h"

class QComboBox;
class QLabel;
class CUIODComboBox;
namespace COUNTRIES {
class CCountryCodesFile;
}

class CCountryDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 345;
    static constexpr int kCountryId = 1089;
    static constexpr int kLabelId = 1157;
    static constexpr int kDuplicateTipMs = 2000;

    // `callerBox`: the box the country goes into (not owned). `countries`: the program's country list when null.
    CCountryDlg(QComboBox* callerBox, QWidget* parent = nullptr, COUNTRIES::CCountryCodesFile* countries = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // Whether the box holds an item of that whole text, case ignored.
    static bool BoxHolds(const QComboBox& box, const QString& text);

    CUIODComboBox* GetCountryBox() const { return m_country; }
    // After OK: the chosen country's display name, or the typed text.
    QString m_result;

private:
    void Fill();

    QComboBox* m_callerBox;
    COUNTRIES::CCountryCodesFile* m_countries;
    QLabel* m_label = nullptr;
    CUIODComboBox* m_country = nullptr;
};
