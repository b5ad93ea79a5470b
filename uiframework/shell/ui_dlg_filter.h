// The small dialog in which a person edits a shell list's file-name filter ("*.mp3;*.ogg") and its title.
#pragma once

#include "uiframework/base_dlg.h"

class QLineEdit;

class CUIDlgFilter : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 11020;
    static constexpr int kFilterId = 11021;
    static constexpr int kTitleId = 12262;
    static constexpr int kFilterLabelId = 11022;
    static constexpr int kTitleLabelId = 12263;

    explicit CUIDlgFilter(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    QString m_filter;
    QString m_title;

private:
    QLineEdit* m_filterEdit;
    QLineEdit* m_titleEdit;
};
