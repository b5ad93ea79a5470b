// The Enter Date dialog: one date and time picker (1425) with its label 1426, OK and Cancel. The caller sets the
// proposed date before showing it and reads the chosen one after OK. UI thread only.
#pragma once

#include <QtCore/QDateTime>

#include "uiframework/base_dlg.h"

class QDateTimeEdit;
class QLabel;

class CDateFromDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 331;
    static constexpr int kDateId = 1425;
    static constexpr int kDateLabelId = 1426;

    explicit CDateFromDlg(QWidget* parent = nullptr);
    ~CDateFromDlg() override;

    void SetDate(const QDateTime& date);
    QDateTime GetDate() const;
    QDateTimeEdit* GetDateEdit() const { return m_date; }

    void ApplyLanguage() override;

private:
    QLabel* m_label;
    QDateTimeEdit* m_date;
};
