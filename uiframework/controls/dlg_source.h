// A long text (a web page's source, for instance) shown read-only in a resizable window with a Close button.
// The caller sets m_text and shows the dialog modally.
#pragma once

#include "uiframework/resizable_dialog.h"

class QPlainTextEdit;

class CDlgSource : public CResizableDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 12255;
    static constexpr int kTextId = 12293;

    explicit CDlgSource(QWidget* parent = nullptr);
    ~CDlgSource() override;

    bool OnInitDialog() override;
    QPlainTextEdit* GetTextControl() const { return m_edit; }

    QString m_text;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_edit = nullptr;
    bool m_initialised = false;
};
