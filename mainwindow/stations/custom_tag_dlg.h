// The Custom Tag dialog: one station's tag format (combo box 1344 with an edit field, offering "<Artist>-<Song>"
// and "<Next: > <Artist>-<Song>"), its label 1230, the help text 1231, OK and Cancel. The caller fills the record
// before showing it and reads it after OK; only the format is edited. UI thread only.
#pragma once

#include "stations/station_extra.h"
#include "uiframework/base_dlg.h"

class QComboBox;
class QLabel;

class CCustomTagDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 261;
    static constexpr int kFormatId = 1344;
    static constexpr int kFormatLabelId = 1230;
    static constexpr int kInfoId = 1231;

    explicit CCustomTagDlg(QWidget* parent = nullptr);
    ~CCustomTagDlg() override;

    void SetExtra(const CStationExtra& extra);
    // The record with the format as typed.
    CStationExtra GetExtra() const;
    QComboBox* GetFormatBox() const { return m_format; }

    void ApplyLanguage() override;

private:
    CStationExtra m_extra;
    QLabel* m_formatLabel;
    QComboBox* m_format;
    QLabel* m_info;
};
