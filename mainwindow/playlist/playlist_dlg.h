// A small window that shows a text of many lines, read-only: the current stream's playlist file as downloaded.
#pragma once

#include "uiframework/base_dlg.h"

class QPlainTextEdit;

class CPlaylistDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 254;
    static constexpr int kTextId = 1196;

    explicit CPlaylistDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Keeps the text; shown from the next set-up on, with every line end in the system's form.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    QString m_text;
    QPlainTextEdit* m_edit;
};
