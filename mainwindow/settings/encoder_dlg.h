// The "Encoders" page of the settings dialog (below "Recording"): the default encoder, its parameter set (picked,
// or typed and then offered next time) and the stream types recorded in their own format instead of through the
// encoder. The page refuses an encoder whose program is not installed (lame, oggenc, looked up on PATH), naming
// the program; the built-in WMA writer needs none.
#pragma once

#include "uiframework/base_settings_page.h"

class CEncoder;
class QComboBox;
class QLabel;
class QListWidget;

class CEncoderDlg : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CEncoderDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    bool Validate() override;
    void OnOK() override;
    // The selected encoder's help text, stream types and parameter sets.
    void OnEncoderChanged();

    // The encoder of the settings copy the list selects; null without one.
    CEncoder* GetSelectedEncoder() const;
    QComboBox* GetEncoderList() const { return m_encoderList; }
    QComboBox* GetParamBox() const { return m_paramBox; }
    QListWidget* GetTypeList() const { return m_typeList; }

private:
    QComboBox* m_encoderList;
    QComboBox* m_paramBox;
    QListWidget* m_typeList;
    QLabel* m_help;
};
